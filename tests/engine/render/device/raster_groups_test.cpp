#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/function/function.h"
#include "raster_page_fixture.h"
#include "support/builder_table.h"

namespace {

using BBox = OutputDev::BBox;

const BBox kWholePage = {0, 0, 40, 40};

std::shared_ptr<GfxColorSpace> rgbSpace() { return GfxColorSpace::create(GfxColorSpaceMode::DeviceRGB, nullptr); }

// Two black squares at opacity 0.5 overlapping in 20..25 x 20..25.
void twoHalfBlackSquares(RasterPage& page) {
  page.setFillRGB(0, 0, 0);
  page.setFillOpacity(0.5);
  page.fillRect(10, 10, 25, 25);
  page.fillRect(20, 20, 35, 35);
  page.setFillOpacity(1);
}

// Device pixels: the page is 40 points high, so user (x, y) is device (x, 40 - y).
int grey(const RasterPage& page, int ux, int uy) { return page.pixel(ux, 40 - uy)[0]; }

TEST(RasterGroups, IsolatedKnockoutAndPlainGroupsGiveTheirOwnOverlaps) {
  struct Case {
    const char* name;
    bool group, knockout;
    int single, overlap;  // grey of one square alone and of the overlap
  };
  // Alpha 0.5 is 128; two of them unite to 192. Over white: 255·(255 − a)/255 rounded, 127 and 63. Under knockout
  // the second square replaces the first.
  const Case cases[] = {
      {"no group", false, false, 127, 63},
      {"isolated", true, false, 127, 63},
      {"knockout", true, true, 127, 127},
  };
  for (const Case& c : cases) {
    RasterPage page(40, 40);
    if (c.group) page.dev.beginTransparencyGroup(&page.state, kWholePage, nullptr, true, c.knockout, false);
    twoHalfBlackSquares(page);
    if (c.group) {
      page.dev.endTransparencyGroup(&page.state);
      page.dev.paintTransparencyGroup(&page.state, kWholePage);
    }
    EXPECT_EQ(grey(page, 12, 12), c.single) << c.name;
    EXPECT_EQ(grey(page, 22, 22), c.overlap) << c.name;
    EXPECT_EQ(grey(page, 32, 32), c.single) << c.name;
    EXPECT_EQ(grey(page, 5, 35), 255) << c.name;
  }
}

// The page starts as nothing over its paper: a blend mode on the page blends with what was painted, never with the
// paper, whether it comes first or over a translucent square. The page ends opaque.
TEST(RasterGroups, PageBlendsWithWhatWasPaintedNotWithThePaper) {
  struct Case {
    const char* name;
    int blendMode;  // 0 normal, 2 screen, 3 overlay, 10 difference
    bool translucentFirst;
    int grey;
  };
  const Case cases[] = {
      {"normal", 0, false, 0},
      {"screen", 2, false, 0},
      {"overlay", 3, false, 0},
      {"difference", 10, false, 0},
      {"normal over half", 0, true, 0},
      {"screen over half", 2, true, 0},
      {"translucent alone", -1, true, 127},
  };
  for (const Case& c : cases) {
    RasterPage page(40, 40);
    page.setFillRGB(0, 0, 0);
    if (c.translucentFirst) {
      page.setFillOpacity(0.5);
      page.fillRect(10, 10, 30, 30);
      page.setFillOpacity(1);
    }
    if (c.blendMode >= 0) {
      page.state.setBlendMode(c.blendMode);
      page.dev.updateBlendMode(&page.state);
      page.fillRect(10, 10, 30, 30);
    }
    EXPECT_EQ(grey(page, 20, 20), c.grey) << c.name;
    EXPECT_EQ(grey(page, 5, 5), 255) << c.name;
    page.dev.endPage();
    const RasterBitmap& bm = *page.dev.getBitmap();
    RasterColor ended{};
    bm.getPixel(20, 20, ended);
    EXPECT_EQ(ended[0], c.grey) << c.name;
    EXPECT_EQ(page.alpha(20, 20), 255) << c.name;
    EXPECT_EQ(page.alpha(5, 5), 255) << c.name;
  }
}

// Multiply inside a non-isolated group blends with the page below; inside an isolated one it blends with nothing.
TEST(RasterGroups, NonIsolatedGroupsBlendWithTheBackdrop) {
  for (const bool isolated : {false, true}) {
    RasterPage page(40, 40);
    page.setFillRGB(1, 0, 0);
    page.fillRect(0, 0, 40, 40);
    page.dev.beginTransparencyGroup(&page.state, kWholePage, rgbSpace().get(), isolated, false, false);
    page.state.setBlendMode(1);
    page.dev.updateBlendMode(&page.state);
    page.setFillRGB(128 / 255.0, 128 / 255.0, 128 / 255.0);
    page.fillRect(10, 10, 30, 30);
    page.dev.endTransparencyGroup(&page.state);
    page.dev.paintTransparencyGroup(&page.state, kWholePage);
    // 255 · 128 / 255 for red; green and blue come from the page only without isolation.
    const RasterColor want = isolated ? RasterColor{128, 128, 128} : RasterColor{128, 0, 0};
    EXPECT_EQ(colorText(page.pixel(20, 20)), colorText(want)) << (isolated ? "isolated" : "non-isolated");
    EXPECT_EQ(colorText(page.pixel(2, 2)), colorText(RasterColor{255, 0, 0}));
  }
}

// A group whose soft mask is set; the test then fills the whole page black under it.
void fillBlackUnderMask(RasterPage& page) {
  page.setFillRGB(0, 0, 0);
  page.fillRect(0, 0, 40, 40);
}

TEST(RasterGroups, LuminositySoftMaskTakesTheBackdropOutsideItsBox) {
  RasterPage page(40, 40);
  const BBox box = {10, 10, 20, 20};
  page.dev.beginTransparencyGroup(&page.state, box, rgbSpace().get(), true, false, true);
  page.dev.endTransparencyGroup(&page.state);
  GfxColor red;
  red.c[0] = gfxColorComp1;
  page.dev.setSoftMask(&page.state, box, false, nullptr, red);
  fillBlackUnderMask(page);
  // The mask is Lum(red) = (77·255 + 255) >> 8 = 77 inside the box and, from the backdrop, outside it too.
  const int shown = 255 - 77;
  EXPECT_EQ(grey(page, 15, 15), shown);
  EXPECT_EQ(grey(page, 35, 35), shown);
}

TEST(RasterGroups, AlphaSoftMaskOutsideItsBoxGoesThroughTheTransfer) {
  for (const bool inverted : {false, true}) {
    RasterPage page(40, 40);
    const BBox box = {10, 10, 30, 30};
    page.dev.beginTransparencyGroup(&page.state, box, nullptr, true, false, true);
    page.setFillRGB(0, 0, 0);
    page.setFillOpacity(0.5);
    page.fillRect(12, 12, 20, 20);
    page.dev.endTransparencyGroup(&page.state);
    std::shared_ptr<Function> invert =
        Function::parse(parseValue("<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>"), nullptr, nullptr);
    page.dev.setSoftMask(&page.state, box, true, inverted ? invert.get() : nullptr, GfxColor{});
    page.setFillOpacity(1);
    fillBlackUnderMask(page);
    // Alpha 128 in the square; the inverse maps it to 127 and the empty rest of the box and the outside to 255.
    EXPECT_EQ(grey(page, 15, 15), inverted ? 128 : 127) << inverted;
    EXPECT_EQ(grey(page, 25, 25), inverted ? 0 : 255) << inverted;
    EXPECT_EQ(grey(page, 35, 35), inverted ? 0 : 255) << inverted;
  }
}

TEST(RasterGroups, LuminosityGroupWithoutBlendingSpaceSeesBlackBehindIt) {
  RasterPage page(40, 40);
  // A non-isolated mask group starts from the page's white pixels; composited over black they count as empty.
  page.dev.beginTransparencyGroup(&page.state, kWholePage, nullptr, false, false, true);
  page.setFillRGB(1, 1, 1);
  page.fillRect(5, 5, 15, 15);
  page.dev.endTransparencyGroup(&page.state);
  page.dev.setSoftMask(&page.state, kWholePage, false, nullptr, GfxColor{});
  fillBlackUnderMask(page);
  EXPECT_EQ(grey(page, 10, 10), 0);    // white in the group: fully shown
  EXPECT_EQ(grey(page, 30, 30), 255);  // nothing drawn: hidden
}

// A soft-mask group that cannot show is still rendered, so that its backdrop decides what the mask hides.
TEST(RasterGroups, InvisibleSoftMaskGroupTakesItsBackdropEverywhere) {
  for (const bool white : {false, true}) {
    RasterPage page(40, 40);
    page.dev.saveState(&page.state);
    page.state.moveTo(0, 0);
    page.state.lineTo(20, 0);
    page.state.lineTo(20, 40);
    page.state.lineTo(0, 40);
    page.state.closePath();
    page.state.clip();
    page.dev.clip(&page.state);
    page.state.resetPath();
    EXPECT_FALSE(page.dev.setEmptySoftMask(&page.state));
    const BBox box = {25, 5, 35, 35};  // right of the clip
    page.dev.beginTransparencyGroup(&page.state, box, rgbSpace().get(), true, false, true);
    page.setFillRGB(1, 1, 1);
    page.fillRect(25, 5, 35, 35);
    page.dev.endTransparencyGroup(&page.state);
    GfxColor backdrop;
    for (int i = 0; i < 3; ++i) backdrop.c[static_cast<std::size_t>(i)] = white ? gfxColorComp1 : 0;
    page.dev.setSoftMask(&page.state, box, false, nullptr, backdrop);
    fillBlackUnderMask(page);
    EXPECT_EQ(grey(page, 10, 20), white ? 0 : 255) << white;
    page.dev.restoreState(&page.state);
    fillBlackUnderMask(page);
    EXPECT_EQ(grey(page, 10, 20), 0) << white;
  }
}

// A soft-masked image leaves the graphics state's own soft mask in force, and both masks hide what they hide.
TEST(RasterGroups, SoftMaskedImageKeepsTheSoftMaskInForce) {
  ImageDocument doc;
  const std::string size = "/Width 32 /Height 32 /BitsPerComponent 8 /ColorSpace /DeviceGray";
  const int image = doc.image("/Subtype /Image " + size, std::string(32 * 32, '\0'));
  std::string maskRows;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) maskRows.push_back(x < 16 ? '\xff' : '\0');
  const int mask = doc.image("/Subtype /Image " + size, maskRows);
  XRef* xref = doc.open();
  ASSERT_NE(xref, nullptr);

  RasterPage page(40, 40, xref);
  // The state's mask shows the lower half of the page only.
  page.dev.beginTransparencyGroup(&page.state, kWholePage, nullptr, true, false, true);
  page.setFillRGB(0, 0, 0);
  page.fillRect(0, 0, 40, 20);
  page.dev.endTransparencyGroup(&page.state);
  page.dev.setSoftMask(&page.state, kWholePage, true, nullptr, GfxColor{});

  // No save brackets the image, as for an inline image: the device itself puts back the mask it replaced.
  const std::array<double, 6> pageCTM = page.state.getCTM();
  page.concat({40, 0, 0, 40, 0, 0});
  GfxImageColorMap map(8, Object::null(), GfxColorSpace::create(GfxColorSpaceMode::DeviceGray, nullptr));
  page.dev.drawSoftMaskedImage(&page.state, Object::ref(image, 0), 32, 32, map, Object::ref(mask, 0), 32, 32, map, {});
  page.setCTM(pageCTM);
  EXPECT_EQ(grey(page, 5, 5), 0);     // both masks show the black image
  EXPECT_EQ(grey(page, 35, 5), 255);  // the image's mask hides it
  EXPECT_EQ(grey(page, 5, 35), 255);  // the state's mask hides it

  fillBlackUnderMask(page);
  EXPECT_EQ(grey(page, 35, 5), 0);
  EXPECT_EQ(grey(page, 35, 35), 255);
}

// An image blended with its Matte colour is un-blended once also under a soft mask of the state, which still hides
// what it hides: black at alpha 1/2 over a white matte was stored as 128 and shows as 127.
TEST(RasterGroups, MattedImageUnderASoftMaskKeepsBothMasks) {
  ImageDocument doc;
  const std::string size = "/Width 32 /Height 32 /BitsPerComponent 8 /ColorSpace /DeviceGray";
  const int image = doc.image("/Subtype /Image " + size, std::string(32 * 32, '\x80'));
  const int mask = doc.image("/Subtype /Image " + size, std::string(32 * 32, '\x80'));
  XRef* xref = doc.open();
  ASSERT_NE(xref, nullptr);

  RasterPage page(40, 40, xref);
  page.dev.beginTransparencyGroup(&page.state, kWholePage, nullptr, true, false, true);
  page.setFillRGB(0, 0, 0);
  page.fillRect(0, 0, 40, 20);
  page.dev.endTransparencyGroup(&page.state);
  page.dev.setSoftMask(&page.state, kWholePage, true, nullptr, GfxColor{});

  page.concat({40, 0, 0, 40, 0, 0});
  GfxImageColorMap map(8, Object::null(), GfxColorSpace::create(GfxColorSpaceMode::DeviceGray, nullptr));
  const double matte[1] = {1};
  page.dev.drawSoftMaskedImage(&page.state, Object::ref(image, 0), 32, 32, map, Object::ref(mask, 0), 32, 32, map,
                               matte);
  EXPECT_NEAR(grey(page, 5, 5), 127, 1);  // both masks let half of the black through
  EXPECT_EQ(grey(page, 5, 35), 255);      // the state's mask hides it
}

}  // namespace
