#include <gtest/gtest.h>

#include "device_test_support.h"
#include "engine/graphics/font/gfxfont/font_objects.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/render/imagecache/raster_image_cache.h"
#include "raster_page_fixture.h"

using devtest::DevicePage;

namespace {

// Plays the interpreter's part for Type 3 glyphs: each glyph's content is a function drawing in glyph space, which
// here is scaled by 10 so that the unit square is a 10-pixel square above and right of the origin.
struct Type3Test : ::testing::Test {
  std::shared_ptr<GfxFont> type3Font(const std::array<int, 4>& bbox) {
    using namespace fontobj;
    Object box = array(xref, {num(bbox[0]), num(bbox[1]), num(bbox[2]), num(bbox[3])});
    Object d = dict(xref, {{"Type", name("Font")}, {"Subtype", name("Type3")}, {"FontBBox", box}});
    d.dictAdd("FontMatrix", array(xref, {real(0.1), num(0), num(0), real(0.1), num(0), num(0)}));
    d.dictAdd("CharProcs", dict(xref, {}));
    const Ref ref = xref.add(d);
    return GfxFont::makeFont(&xref, "T3", ref, *d.getDict());
  }

  enum class Declare { D0, D1 };

  // Shows code at the device pixel (x, y) (the glyph origin, y from the top); body draws the glyph. Answers whether
  // the content ran.
  bool show(DevicePage& page, const std::shared_ptr<GfxFont>& font, std::uint32_t code, double x, double y,
            Declare declare, const std::function<void()>& body, double urx = 1, double ury = 1) {
    GfxState& st = *page.state;
    page.state->setFont(font, 1);
    page.dev.saveState(&st);
    auto saved = st.copy(true);
    st.setCTM(10, 0, 0, -10, x, y);
    page.dev.updateCTM(&st, 1, 0, 0, 1, 0, 0);
    bool ran = false;
    if (!page.dev.beginType3Char(&st, 0, 0, 1, 0, code, {})) {
      ran = true;
      declare == Declare::D1 ? page.dev.type3D1(&st, 1, 0, 0, 0, urx, ury) : page.dev.type3D0(&st, 1, 0);
      body();
      page.dev.endType3Char(&st);
    }
    st.setCTM(saved->getCTM()[0], saved->getCTM()[1], saved->getCTM()[2], saved->getCTM()[3], saved->getCTM()[4],
              saved->getCTM()[5]);
    page.dev.restoreState(&st);
    return ran;
  }

  // The glyph content: a unit square in glyph space, in red.
  std::function<void()> redSquare(DevicePage& page, double x0 = 0, double x1 = 1) { return square(page, 1, x0, x1); }
  std::function<void()> blackSquare(DevicePage& page) { return square(page, 0, 0, 1); }
  std::function<void()> square(DevicePage& page, double red, double x0, double x1) {
    return [&page, red, x0, x1] {
      page.setFillRGB(red, 0, 0);
      page.state->resetPath();
      page.state->moveTo(x0, 0);
      page.state->lineTo(x1, 0);
      page.state->lineTo(x1, 1);
      page.state->lineTo(x0, 1);
      page.state->closePath();
      page.dev.fill(page.state.get());
      page.state->resetPath();
    };
  }

  fontobj::Objects xref;
};

}  // namespace

TEST_F(Type3Test, D1GlyphsAreShapesInTheTextColourAndAreCached) {
  DevicePage page;
  const auto font = type3Font({0, 0, 1, 1});
  page.setFillRGB(0, 0, 1);
  EXPECT_TRUE(show(page, font, 'a', 20, 50, Declare::D1, blackSquare(page)));
  // The glyph's own black is ignored, rather than turned into no coverage: it paints in the blue of the text.
  EXPECT_EQ(page.pixel(25, 45), (RasterColor{0, 0, 255}));
  EXPECT_EQ(page.pixel(25, 55), (RasterColor{255, 255, 255}));
  // The text goes on in its colour afterwards.
  page.fillRect(80, 80, 90, 90);
  EXPECT_EQ(page.pixel(85, 85), (RasterColor{0, 0, 255}));

  // Shown again, the glyph comes from the cache, in the colour of its new text.
  page.setFillRGB(0, 1, 0);
  EXPECT_FALSE(show(page, font, 'a', 60, 50, Declare::D1, redSquare(page)));
  EXPECT_EQ(page.pixel(65, 45), (RasterColor{0, 255, 0}));
  EXPECT_EQ(page.pixel(25, 45), (RasterColor{0, 0, 255}));
}

// A d1 box of no area bounds nothing: the glyph is drawn whole, straight onto the page, in the colour of the text.
TEST_F(Type3Test, AD1BoxOfNoAreaDrawsTheWholeGlyphInTheTextColour) {
  DevicePage page;
  const auto font = type3Font({0, 0, 1, 1});
  page.setFillRGB(0, 0, 1);
  EXPECT_TRUE(show(page, font, 'z', 20, 50, Declare::D1, redSquare(page), 0, 0));
  EXPECT_EQ(page.pixel(25, 45), (RasterColor{0, 0, 255}));
  EXPECT_TRUE(show(page, font, 'z', 60, 50, Declare::D1, redSquare(page), 0, 0));
  EXPECT_EQ(page.pixel(65, 45), (RasterColor{0, 0, 255}));
}

TEST_F(Type3Test, D0GlyphsDrawInTheirOwnColoursAndAreNotCached) {
  DevicePage page;
  const auto font = type3Font({0, 0, 1, 1});
  EXPECT_TRUE(show(page, font, 'b', 20, 50, Declare::D0, redSquare(page)));
  EXPECT_EQ(page.pixel(25, 45), (RasterColor{255, 0, 0}));
  EXPECT_TRUE(show(page, font, 'b', 60, 50, Declare::D0, redSquare(page)));
  EXPECT_EQ(page.pixel(65, 45), (RasterColor{255, 0, 0}));
}

TEST_F(Type3Test, AZeroBoxNeverSkipsGlyphsAndStillCaches) {
  DevicePage page;
  const auto font = type3Font({0, 0, 0, 0});
  // The origin lies 30 pixels left of the page, so the box assumed for a zero-box font (25 pixels right of the
  // origin) is off the page; the glyph, 40 pixels wide, is not.
  const auto wide = redSquare(page, 0, 4);
  EXPECT_TRUE(show(page, font, 'c', -30, 95, Declare::D1, wide, 4));
  EXPECT_EQ(page.grey(5, 90), 0);
  EXPECT_FALSE(show(page, font, 'c', -30, 60, Declare::D1, wide, 4));
  EXPECT_EQ(page.grey(5, 55), 0);
}

TEST_F(Type3Test, GlyphsOutsideTheClipAreSkippedByTheFontBox) {
  DevicePage page;
  const auto font = type3Font({0, 0, 1, 1});
  EXPECT_FALSE(show(page, font, 'd', 500, 500, Declare::D1, redSquare(page)));
  EXPECT_EQ(page.inkTotal(), 0);
}

TEST_F(Type3Test, GlyphsNestedInAGlyphBeingDrawnFindNothingHalfDrawn) {
  DevicePage page;
  const auto font = type3Font({0, 0, 1, 1});
  const auto other = type3Font({0, 0, 1, 1});
  // The outer glyph shows, inside itself, itself once more, eight glyphs of the same font and transformation whose
  // codes share its set (enough to recycle every slot of the set), and a glyph of a second font. Nothing may find
  // the outer glyph half drawn or take its slot while it is being drawn.
  auto outer = [&] {
    redSquare(page, 0, 0.3)();
    const GfxState::Matrix m = page.state->getCTM();
    const double ox = m[4], oy = m[5];
    EXPECT_TRUE(show(page, font, 'a', ox + 4, oy, Declare::D1, redSquare(page, 0, 0.2)));
    for (int k = 1; k <= 8; ++k) show(page, font, 'a' + 8 * k, ox + 7, oy, Declare::D1, redSquare(page, 0, 0.1));
    EXPECT_TRUE(show(page, other, 'a', ox + 9, oy, Declare::D1, redSquare(page, 0, 0.3)));
    page.state->setFont(font, 1);
  };
  EXPECT_TRUE(show(page, font, 'a', 20, 50, Declare::D1, outer));
  const int firstInk = page.ink(18, 38, 34, 52);
  EXPECT_GT(firstInk, 20);
  // All three come back from the cache with the same pixels.
  EXPECT_FALSE(show(page, font, 'a', 20, 80, Declare::D1, outer));
  EXPECT_EQ(page.ink(18, 68, 34, 82), firstInk);
  EXPECT_FALSE(show(page, other, 'a', 60, 50, Declare::D1, redSquare(page)));
  DevicePage fresh;
  show(fresh, type3Font({0, 0, 1, 1}), 'a', 60, 50, Declare::D1, redSquare(fresh, 0, 0.3));
  EXPECT_EQ(page.ink(55, 35, 75, 55), fresh.ink(55, 35, 75, 55));
}

TEST_F(Type3Test, ANinthFontPushesOutTheLeastRecentlyUsedCache) {
  for (int others : {7, 8}) {
    SCOPED_TRACE(others);
    DevicePage page;
    const auto first = type3Font({0, 0, 1, 1});
    show(page, first, 'e', 20, 50, Declare::D1, redSquare(page));
    for (int i = 0; i < others; ++i) show(page, type3Font({0, 0, 1, 1}), 'e', 20, 50, Declare::D1, redSquare(page));
    EXPECT_EQ(show(page, first, 'e', 20, 50, Declare::D1, redSquare(page)), others == 8);
  }
}

TEST_F(Type3Test, AGlyphLeftOpenIsClosedWhenThePageEnds) {
  DevicePage page(40, 40);
  const auto font = type3Font({0, 0, 1, 1});
  page.state->setFont(font, 1);
  page.state->setCTM(10, 0, 0, -10, 10, 20);
  page.dev.updateCTM(page.state.get(), 1, 0, 0, 1, 0, 0);
  ASSERT_FALSE(page.dev.beginType3Char(page.state.get(), 0, 0, 1, 0, 'f', {}));
  page.dev.type3D1(page.state.get(), 1, 0, 0, 0, 1, 1);
  page.dev.endPage();
  std::unique_ptr<RasterBitmap> bitmap = page.dev.takeBitmap();
  EXPECT_EQ(bitmap->getWidth(), 40);
}

// An image mask inside a glyph is filled straight into the glyph's bitmap, in glyph mode, and never through the
// image cache, which would keep a picture made for the glyph's small bitmap; the same mask on the page is cached.
TEST_F(Type3Test, AnImageMaskInsideAGlyphBypassesTheImageCache) {
  ImageDocument doc;
  std::string leftHalf;
  for (int row = 0; row < 32; ++row) leftHalf += std::string("\x00\x00\xff\xff", 4);  // sample 0 paints
  const int mask = doc.image("/Subtype /Image /ImageMask true /Width 32 /Height 32", leftHalf);
  XRef* file = doc.open();
  ASSERT_NE(file, nullptr);
  DevicePage page(100, 100, rasterModeRGB8, file);
  auto cache = std::make_shared<RasterImageCache>(GString(::testing::TempDir()), 0);
  page.dev.setImageCache(cache);
  const auto font = type3Font({0, 0, 1, 1});
  page.setFillRGB(0, 0, 1);
  const auto drawMask = [&] { page.dev.drawImageMask(page.state.get(), Object::ref(mask, 0), 32, 32, false, false); };
  EXPECT_TRUE(show(page, font, 'm', 20, 50, Declare::D1, drawMask));
  EXPECT_EQ(page.pixel(22, 45), (RasterColor{0, 0, 255}));
  EXPECT_EQ(page.pixel(28, 45), (RasterColor{255, 255, 255}));
  EXPECT_EQ(cache->getNumEntries(), 0);
  // Shown again it comes from the glyph cache.
  EXPECT_FALSE(show(page, font, 'm', 60, 50, Declare::D1, drawMask));
  EXPECT_EQ(page.pixel(62, 45), (RasterColor{0, 0, 255}));

  page.state->setCTM(40, 0, 0, -40, 10, 95);
  page.dev.updateCTM(page.state.get(), 1, 0, 0, 1, 0, 0);
  drawMask();
  EXPECT_EQ(cache->getNumEntries(), 1);
  cache.reset();
}
