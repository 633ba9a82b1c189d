#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/color/cmyk_to_rgb.h"
#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/function/function.h"
#include "engine/graphics/resources/gfx_xobject.h"
#include "engine/render/device/raster_image_keys.h"
#include "engine/render/imagecache/raster_image_cache.h"
#include "raster_page_fixture.h"
#include "support/builder_table.h"

namespace {

using Matrix = std::array<double, 6>;

constexpr int kPage = 80;

// The four quadrants of every test image, as the page should show them.
const RasterColor kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255}, kWhite = {255, 255, 255};

// An image of n x n samples made of four quadrants, and how to draw it.
struct ImageKind {
  const char* name;
  // Writes the image's objects; answers the image's object number.
  std::function<void(ImageDocument& doc, int n, int& image, int& mask)> write;
  std::function<void(RasterPage& page, int n, int image, int mask)> draw;
  std::array<RasterColor, 4> expected;  // top-left, top-right, bottom-left, bottom-right
};

int quadrant(int n, int x, int y) { return (y * 2 / n) * 2 + x * 2 / n; }

std::string samples(int n, int comps, const std::function<std::array<int, 4>(int q)>& value) {
  std::string data;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const std::array<int, 4> v = value(quadrant(n, x, y));
      for (int k = 0; k < comps; ++k) data.push_back(static_cast<char>(v[static_cast<std::size_t>(k)]));
    }
  return data;
}

// One-bit rows, set where on(quadrant) holds.
std::string bits(int n, const std::function<bool(int q)>& on) {
  std::string data;
  for (int y = 0; y < n; ++y) {
    std::string row(static_cast<std::size_t>((n + 7) / 8), '\0');
    for (int x = 0; x < n; ++x)
      if (on(quadrant(n, x, y))) row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    data += row;
  }
  return data;
}

std::string size(int n) { return "/Width " + std::to_string(n) + " /Height " + std::to_string(n); }

std::unique_ptr<GfxImageColorMap> colorMap(int bits, const char* space, const char* decode = nullptr) {
  Object decodeObj = decode ? parseValue(decode) : Object::null();
  auto cs = GfxColorSpace::parse(parseValue(space), nullptr, nullptr);
  return std::make_unique<GfxImageColorMap>(bits, decodeObj, cs);
}

RasterColor cmykAsRGB(int c, int m, int y, int k) {
  const std::uint8_t in[4] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(y),
                              static_cast<std::uint8_t>(k)};
  std::uint8_t out[3];
  convertCMYKRowToRGB(in, out, 1);
  return {out[0], out[1], out[2]};
}

std::vector<ImageKind> kinds() {
  const std::array<int, 4> rgb[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  auto drawPlain = [](const char* space, int bpc, int comps) {
    return [=](RasterPage& page, int n, int image, int) {
      (void)comps;
      auto map = colorMap(bpc, space);
      page.dev.drawImage(&page.state, Object::ref(image, 0), n, n, *map, {}, false);
    };
  };
  std::vector<ImageKind> k;
  k.push_back({"grey",
               [](ImageDocument& doc, int n, int& image, int&) {
                 image = doc.image("/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 " + size(n),
                                   samples(n, 1, [](int q) { return std::array<int, 4>{q * 85}; }));
               },
               drawPlain("/DeviceGray", 8, 1),
               {RasterColor{0, 0, 0}, RasterColor{85, 85, 85}, RasterColor{170, 170, 170}, kWhite}});
  k.push_back({"rgb",
               [=](ImageDocument& doc, int n, int& image, int&) {
                 image = doc.image("/Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 " + size(n),
                                   samples(n, 3, [&](int q) { return rgb[q]; }));
               },
               drawPlain("/DeviceRGB", 8, 3),
               {kRed, kGreen, kBlue, kWhite}});
  k.push_back({"cmyk",
               [](ImageDocument& doc, int n, int& image, int&) {
                 const std::array<int, 4> cmyk[4] = {{0, 255, 255, 0}, {255, 0, 255, 0}, {0, 0, 0, 255}, {0, 0, 0, 0}};
                 image = doc.image("/Subtype /Image /ColorSpace /DeviceCMYK /BitsPerComponent 8 " + size(n),
                                   samples(n, 4, [&](int q) { return cmyk[q]; }));
               },
               drawPlain("/DeviceCMYK", 8, 4),
               {cmykAsRGB(0, 255, 255, 0), cmykAsRGB(255, 0, 255, 0), cmykAsRGB(0, 0, 0, 255), kWhite}});
  k.push_back({"indexed",
               [](ImageDocument& doc, int n, int& image, int&) {
                 image = doc.image(
                     "/Subtype /Image /ColorSpace [/Indexed /DeviceRGB 3 <ff000000ff000000ffffffff>] "
                     "/BitsPerComponent 4 " +
                         size(n),
                     [&] {
                       // Two samples a byte.
                       std::string data;
                       for (int y = 0; y < n; ++y)
                         for (int x = 0; x < n; x += 2)
                           data.push_back(static_cast<char>(quadrant(n, x, y) << 4 | quadrant(n, x + 1, y)));
                       return data;
                     }());
               },
               [](RasterPage& page, int n, int image, int) {
                 auto map = colorMap(4, "[/Indexed /DeviceRGB 3 <ff000000ff000000ffffffff>]");
                 page.dev.drawImage(&page.state, Object::ref(image, 0), n, n, *map, {}, false);
               },
               {kRed, kGreen, kBlue, kWhite}});
  k.push_back({"stencil",
               [](ImageDocument& doc, int n, int& image, int&) {
                 image = doc.image("/Subtype /Image /ImageMask true " + size(n),
                                   bits(n, [](int q) { return q == 1 || q == 2; }));
               },
               [](RasterPage& page, int n, int image, int) {
                 page.setFillRGB(0, 0, 1);
                 page.dev.drawImageMask(&page.state, Object::ref(image, 0), n, n, false, false);
               },
               {kBlue, kWhite, kWhite, kBlue}});
  k.push_back({"colour-keyed",
               [=](ImageDocument& doc, int n, int& image, int&) {
                 image = doc.image("/Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 " + size(n),
                                   samples(n, 3, [&](int q) { return rgb[q]; }));
               },
               [](RasterPage& page, int n, int image, int) {
                 auto map = colorMap(8, "/DeviceRGB");
                 const int key[6] = {0, 10, 250, 255, 0, 10};  // green
                 page.dev.drawImage(&page.state, Object::ref(image, 0), n, n, *map, key, false);
               },
               {kRed, kWhite, kBlue, kWhite}});
  k.push_back({"masked",
               [=](ImageDocument& doc, int n, int& image, int& mask) {
                 image = doc.image("/Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 " + size(n),
                                   samples(n, 3, [&](int q) { return rgb[q]; }));
                 mask = doc.image("/Subtype /Image /ImageMask true " + size(n), bits(n, [](int q) { return q == 2; }));
               },
               [](RasterPage& page, int n, int image, int mask) {
                 auto map = colorMap(8, "/DeviceRGB");
                 page.dev.drawMaskedImage(&page.state, Object::ref(image, 0), n, n, *map, Object::ref(mask, 0), n, n,
                                          false);
               },
               {kRed, kGreen, kWhite, kWhite}});
  k.push_back({"soft-masked",
               [=](ImageDocument& doc, int n, int& image, int& mask) {
                 image = doc.image("/Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 " + size(n),
                                   samples(n, 3, [&](int q) { return rgb[q]; }));
                 // Decode [1 0]: sample 255 hides the top-right quadrant.
                 mask = doc.image("/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 " + size(n),
                                  samples(n, 1, [](int q) { return std::array<int, 4>{q == 1 ? 255 : 0}; }));
               },
               [](RasterPage& page, int n, int image, int mask) {
                 auto map = colorMap(8, "/DeviceRGB");
                 auto maskMap = colorMap(8, "/DeviceGray", "[1 0]");
                 page.dev.drawSoftMaskedImage(&page.state, Object::ref(image, 0), n, n, *map, Object::ref(mask, 0), n,
                                              n, *maskMap, {});
               },
               {kRed, kWhite, kBlue, kWhite}});
  return k;
}

struct Placement {
  const char* name;
  Matrix m;  // the image's unit square in user space
};

const Placement kPlacements[] = {
    {"upright", {40, 0, 0, 40, 20, 20}},
    {"flipped", {40, 0, 0, -40, 20, 60}},
    {"turned", {0, 40, -40, 0, 60, 20}},
    {"sheared", {40, 0, 15, 40, 12, 20}},
};

// Which quadrant the image puts under device pixel (px, py), or -1 near an edge between quadrants.
int quadrantUnder(const Matrix& m, int px, int py) {
  const double x = px + 0.5, y = kPage - (py + 0.5);
  const double det = m[0] * m[3] - m[1] * m[2];
  const double u = ((x - m[4]) * m[3] - (y - m[5]) * m[2]) / det;
  const double v = ((y - m[5]) * m[0] - (x - m[4]) * m[1]) / det;
  const double row = 1 - v;
  auto clear = [](double t) { return t > 0.08 && t < 0.92 && std::fabs(t - 0.5) > 0.08; };
  if (!clear(u) || !clear(row)) return -2;
  return (row < 0.5 ? 0 : 2) + (u < 0.5 ? 0 : 1);
}

// The mismatching pixels of one drawing, described; empty when every clear pixel is right.
std::string check(const RasterPage& page, const ImageKind& kind, const Matrix& m, int opacity = 255) {
  int bad = 0;
  std::string first;
  for (int py = 0; py < kPage; ++py)
    for (int px = 0; px < kPage; ++px) {
      const int q = quadrantUnder(m, px, py);
      if (q == -2) continue;
      RasterColor want = kind.expected[static_cast<std::size_t>(q)];
      for (auto& v : want) v = static_cast<std::uint8_t>(div255((255 - opacity) * 255 + opacity * v));
      if (!near(page.pixel(px, py), want, 2)) {
        if (bad++ == 0)
          first = " at (" + std::to_string(px) + ", " + std::to_string(py) + ") " + colorText(page.pixel(px, py)) +
                  " for " + colorText(want);
      }
    }
  // Well outside the image the page stays white.
  if (!near(page.pixel(2, 2), kWhite, 0)) first += " corner painted";
  return bad ? std::to_string(bad) + " wrong" + first : first;
}

// Every kind of image lands the right way up, mirrored, turned and sheared: small ones drawn directly, large ones
// through the decoded-image cache, and the large ones once more from the cache alone.
TEST(RasterImages, EveryKindLandsUprightFlippedTurnedAndSheared) {
  for (const ImageKind& kind : kinds()) {
    for (const int n : {2, 32}) {
      ImageDocument doc;
      int image = 0, mask = 0;
      kind.write(doc, n, image, mask);
      XRef* xref = doc.open();
      ASSERT_NE(xref, nullptr);
      auto cache = std::make_shared<RasterImageCache>(GString(::testing::TempDir()), 0);
      for (const Placement& place : kPlacements) {
        for (int pass = 0; pass < (n == 32 ? 2 : 1); ++pass) {
          RasterPage page(kPage, kPage, xref);
          page.dev.setImageCache(cache);
          page.concat(place.m);
          kind.draw(page, n, image, mask);
          EXPECT_EQ(check(page, kind, place.m), "")
              << kind.name << " " << n << "x" << n << " " << place.name << " pass " << pass;
        }
      }
      cache.reset();
    }
  }
}

// A second rendering decodes nothing: it draws from the cache even when the document's objects now hold other
// pictures. Opaque and translucent drawings store different layouts of one image, and neither is mistaken for the
// other.
TEST(RasterImages, SecondRenderingDecodesNothingInEitherLayout) {
  const Matrix place = kPlacements[3].m;
  for (const ImageKind& kind : kinds()) {
    ImageDocument first, other(true);
    int image = 0, mask = 0, image2 = 0, mask2 = 0;
    kind.write(first, 32, image, mask);
    kind.write(other, 32, image2, mask2);
    ASSERT_EQ(image, image2);
    XRef* firstRef = first.open();
    XRef* otherRef = other.open();
    ASSERT_TRUE(firstRef && otherRef);
    auto cache = std::make_shared<RasterImageCache>(GString(::testing::TempDir()), 0);
    struct Pass {
      XRef* xref;
      double opacity;
    };
    const Pass passes[] = {{firstRef, 1}, {firstRef, 0.5}, {otherRef, 1}, {otherRef, 0.5}};
    int n = 0;
    for (const Pass& pass : passes) {
      RasterPage page(kPage, kPage, pass.xref);
      page.dev.setImageCache(cache);
      page.setFillOpacity(pass.opacity);
      page.concat(place);
      kind.draw(page, 32, image, mask);
      EXPECT_EQ(check(page, kind, place, pass.opacity == 1 ? 255 : 128), "") << kind.name << " pass " << n;
      ++n;
    }
    cache.reset();
  }
}

}  // namespace

namespace {

GfxImageColorMap& grayMap(int bits, const char* decode = nullptr) {
  static std::vector<std::unique_ptr<GfxImageColorMap>> maps;
  maps.push_back(colorMap(bits, "/DeviceGray", decode));
  return *maps.back();
}

// A small image's soft mask of 2-bit samples takes its alpha through the mask's colour map: 0, 1/3, 2/3 and 1.
TEST(RasterImages, SmallSoftMaskOfFewBitsGoesThroughItsColourMap) {
  ImageDocument doc;
  const int image =
      doc.image("/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 /Width 2 /Height 2", std::string(4, '\0'));
  const int mask = doc.image("/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 2 /Width 2 /Height 2",
                             std::string("\x10\xb0", 2));  // 0 1 / 2 3
  XRef* xref = doc.open();
  ASSERT_NE(xref, nullptr);
  for (const bool inverted : {false, true}) {
    RasterPage page(kPage, kPage, xref);
    page.concat({40, 0, 0, 40, 20, 20});
    page.dev.drawSoftMaskedImage(&page.state, Object::ref(image, 0), 2, 2, grayMap(8), Object::ref(mask, 0), 2, 2,
                                 grayMap(2, inverted ? "[1 0]" : nullptr), {});
    const int want[4] = {255, 170, 85, 0};  // black over white at alpha 0, 85, 170, 255
    const int px[4][2] = {{30, 30}, {50, 30}, {30, 50}, {50, 50}};
    for (int q = 0; q < 4; ++q)
      EXPECT_NEAR(page.pixel(px[q][0], px[q][1])[0], want[inverted ? 3 - q : q], 1) << q << " " << inverted;
  }
}

// An image blended with its Matte colour comes out once un-blended: black at alpha 1/2 over a white matte was
// stored as 128, and over the white page shows as 127 rather than as a lighter 191.
TEST(RasterImages, MatteIsTakenOutOfSoftMaskedImages) {
  ImageDocument doc;
  const int image = doc.image("/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 /Width 32 /Height 32",
                              std::string(32 * 32, '\x80'));
  const int mask = doc.image("/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 /Width 32 /Height 32",
                             std::string(32 * 32, '\x80'));
  XRef* xref = doc.open();
  ASSERT_NE(xref, nullptr);
  RasterPage page(kPage, kPage, xref);
  page.concat({40, 0, 0, 40, 20, 20});
  const double matte[1] = {1};  // white, in the unit range
  page.dev.drawSoftMaskedImage(&page.state, Object::ref(image, 0), 32, 32, grayMap(8), Object::ref(mask, 0), 32, 32,
                               grayMap(8), matte);
  EXPECT_NEAR(page.pixel(40, 40)[0], 127, 2);
  EXPECT_EQ(page.pixel(5, 5)[0], 255);
}

// Rows stored with transfer functions baked in serve only renderings with the same functions.
TEST(RasterImages, BakedTransferFunctionsArePartOfTheCachedPicture) {
  ImageDocument doc;
  std::string red;
  for (int i = 0; i < 32 * 32; ++i) red += std::string("\xff\x00\x00", 3);
  const int image = doc.image("/Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 /Width 32 /Height 32", red);
  XRef* xref = doc.open();
  ASSERT_NE(xref, nullptr);
  auto cache = std::make_shared<RasterImageCache>(GString(::testing::TempDir()), 0);
  std::shared_ptr<Function> invert =
      Function::parse(parseValue("<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>"), nullptr, nullptr);
  for (const bool inverted : {true, false, true}) {
    RasterPage page(kPage, kPage, xref);
    page.dev.setImageCache(cache);
    if (inverted) {
      page.state.setTransfer({invert, nullptr, nullptr, nullptr});
      page.dev.updateTransfer(&page.state);
    }
    page.concat({40, 0, 0, 40, 20, 20});
    page.dev.drawImage(&page.state, Object::ref(image, 0), 32, 32, *colorMap(8, "/DeviceRGB"), {}, false);
    EXPECT_EQ(colorText(page.pixel(40, 40)), colorText(inverted ? RasterColor{0, 255, 255} : kRed)) << inverted;
  }
  cache.reset();
}

}  // namespace

namespace {

// An inline image's unread rows are read past, so the content goes on right behind its data, whether the image is
// partly visible or drawn as a mask.
TEST(RasterImages, InlineImagesLeaveTheContentBehindTheirData) {
  for (const bool mask : {false, true}) {
    const std::string data = mask ? std::string(8, '\x55') + "XYZ" : std::string(16, '\x40') + "XYZ";
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data.begin(), data.end());
    Object image =
        Object::stream(std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::dict()));
    RasterPage page(kPage, kPage);
    page.concat({40, 0, 0, 80, 20, -60});  // only the top two of eight rows land on the page
    if (mask) {
      page.dev.drawImageMask(&page.state, image, 8, 8, false, true);
    } else {
      page.dev.drawImage(&page.state, image, 2, 8, grayMap(8), {}, true);
    }
    EXPECT_EQ(image.getStream()->getChar(), 'X') << mask;
  }
}

// Images under 32 pixels in either direction bypass the cache; an antialiased clip keeps an entry of its own.
TEST(RasterImages, CacheHoldsOnlyLargeImagesOncePerClipKind) {
  ImageDocument doc;
  const int narrow = doc.image("/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 /Width 31 /Height 100",
                               std::string(31 * 100, '\x40'));
  const int wide = doc.image("/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 /Width 40 /Height 40",
                             std::string(40 * 40, '\x40'));
  XRef* xref = doc.open();
  ASSERT_NE(xref, nullptr);
  auto cache = std::make_shared<RasterImageCache>(GString(::testing::TempDir()), 0);
  for (const bool clipped : {false, true, false}) {
    RasterPage page(kPage, kPage, xref);
    page.dev.setImageCache(cache);
    if (clipped) {
      page.state.moveTo(10, 10);
      page.state.lineTo(70, 12);
      page.state.lineTo(40, 70);
      page.state.closePath();
      page.dev.clip(&page.state);
      page.state.resetPath();
    }
    page.concat({40, 0, 0, 40, 20, 20});
    page.dev.drawImage(&page.state, Object::ref(narrow, 0), 31, 100, grayMap(8), {}, false);
    page.dev.drawImage(&page.state, Object::ref(wide, 0), 40, 40, grayMap(8), {}, false);
    EXPECT_EQ(page.pixel(40, 40)[0], 0x40);
  }
  // The wide image opaque without a clip (packed samples), and with an antialiased clip (scaled rows).
  EXPECT_EQ(cache->getNumEntries(), 2);
  cache.reset();
}

// JPEG 2000 images of more than 100 MiB of samples are refused, also when only their soft mask is that large, and
// also at sizes whose sample count does not fit in 64 bits.
TEST(RasterImages, OversizedJpeg2000ImagesAreRefused) {
  struct Case {
    int width, height, comps;
    bool jpx, maskOnly, accepted;
  } cases[] = {
      {10240, 10240, 1, true, false, true},             // exactly 100 MiB
      {10241, 10240, 1, true, false, false},            //
      {10240, 10240, 3, false, false, true},            // other codecs are decoded at any size
      {2147483647, 2147483647, 3, true, false, false},  //
      {2147483647, 2147483647, 1, true, true, false},   // a soft mask that large refuses its image
  };
  RasterPage page(kPage, kPage);
  for (const Case& c : cases) {
    auto image = std::make_shared<GfxImageXObject>();
    image->width = c.width;
    image->height = c.height;
    image->filterKind = c.jpx ? GfxImageXObject::kJPX : GfxImageXObject::kDCT;
    image->colorMap = colorMap(8, c.comps == 3 ? "/DeviceRGB" : "/DeviceGray");
    if (c.maskOnly) {
      auto mask = image;
      image = std::make_shared<GfxImageXObject>();
      image->width = image->height = 16;
      image->colorMap = colorMap(8, "/DeviceGray");
      image->hasSMask = true;
      image->maskImage = mask;
    }
    EXPECT_EQ(page.dev.acceptImage(&page.state, image.get()), c.accepted) << c.width << " x " << c.height;
  }
}

}  // namespace

namespace {

// A cached way of drawing that fails after reading the image's rows leaves the next way a stream started again:
// here the packed samples do not fit the cache's memory and it has nowhere to spill them, so the device falls
// back to scaled rows and then to plain drawing, and the picture still comes out whole.
TEST(RasterImages, AWayThatFailsAfterReadingRowsLeavesTheNextAWholeImage) {
  constexpr int kSide = 4800;  // 22 MiB of samples, past the 20 MiB the cache keeps in memory
  std::string rows(static_cast<std::size_t>(kSide) * kSide, '\x20');
  std::fill(rows.begin() + static_cast<std::ptrdiff_t>(rows.size() / 2), rows.end(), '\xc0');
  ImageDocument doc;
  const int image = doc.image(
      "/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 /Width 4800 /Height 4800 "
      "/Filter /FlateDecode",
      PdfBuilder::deflate(rows));
  XRef* xref = doc.open();
  ASSERT_NE(xref, nullptr);
  RasterPage page(kPage, kPage, xref);
  page.dev.setImageCache(std::make_shared<RasterImageCache>(GString("/nonexistent/velto-spill"), 0));
  page.concat({80, 0, 0, 80, 10, 10});
  page.dev.drawImage(&page.state, Object::ref(image, 0), kSide, kSide, grayMap(8), {}, false);
  EXPECT_EQ(page.pixel(50, 20)[0], 0x20);  // the first rows, at the top
  EXPECT_EQ(page.pixel(50, 60)[0], 0xc0);
}

}  // namespace

namespace {

// A large soft mask or stencil mask drawn again at one size is drawn from its scaled copy: once its packed samples
// are blanked in the cache, draws of that size still show the mask, while a draw at a new size scales the blank
// samples.
TEST(RasterImages, RepeatedDrawsOfALargeMaskAtOneSizeReuseItsScaledCopy) {
  constexpr int kMask = 256;
  struct Kind {
    const char* name;
    RasterImageLayout packed;  // where the mask's own samples are kept
    bool soft;
    RasterColor top, blankTop;  // the top half from the mask, and from blank samples
  };
  const Kind kinds[] = {
      {"soft mask", RasterImageLayout::packedSamples, true, {0, 0, 0}, kWhite},
      {"stencil", RasterImageLayout::mask, false, kWhite, kBlue},
  };
  for (const Kind& kind : kinds) {
    ImageDocument doc;
    const int image = doc.image("/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 /Width 2 /Height 2",
                                std::string(4, '\0'));
    const std::string topHalfSet = bits(kMask, [](int q) { return q < 2; });
    const int mask = doc.image(std::string(kind.soft ? "/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 1 "
                                                     : "/Subtype /Image /ImageMask true ") +
                                   size(kMask),
                               topHalfSet);
    XRef* xref = doc.open();
    ASSERT_NE(xref, nullptr);
    auto cache = std::make_shared<RasterImageCache>(GString(::testing::TempDir()), 0);
    auto draw = [&](const Matrix& place) {
      RasterPage page(kPage, kPage, xref);
      page.dev.setImageCache(cache);
      page.setFillRGB(0, 0, 1);
      page.concat(place);
      if (kind.soft) {
        page.dev.drawSoftMaskedImage(&page.state, Object::ref(image, 0), 2, 2, grayMap(8), Object::ref(mask, 0), kMask,
                                     kMask, grayMap(1), {});
      } else {
        page.dev.drawImageMask(&page.state, Object::ref(mask, 0), kMask, kMask, false, false);
      }
      return std::array<RasterColor, 2>{page.pixel(40, 30), page.pixel(40, 50)};
    };
    const Matrix place = {40, 0, 0, 40, 20, 20};
    const std::array<RasterColor, 2> first = draw(place);
    EXPECT_EQ(colorText(first[0]), colorText(kind.top)) << kind.name;
    EXPECT_EQ(colorText(first[1]), colorText(kind.blankTop)) << kind.name;
    std::shared_ptr<RasterImageCacheEntry> packed = cache->lookup(rasterImageKey(mask, kind.packed), kMask, kMask, 1);
    ASSERT_TRUE(packed && packed->filled) << kind.name;
    packed->lockRows();
    const std::vector<std::uint8_t> blank(static_cast<std::size_t>(packed->storedBytes()), 0);
    ASSERT_TRUE(packed->store(1, kMask, blank.data(), kMask));
    packed->unlock();
    packed.reset();
    for (int again = 0; again < 3; ++again)
      EXPECT_EQ(colorText(draw(place)[0]), colorText(kind.top)) << kind.name << " draw " << again;
    EXPECT_EQ(cache->getNumEntries(), 2) << kind.name;  // the samples and one copy
    EXPECT_EQ(colorText(draw({30, 0, 0, 30, 20, 20})[0]), colorText(kind.blankTop)) << kind.name;
    cache.reset();
  }
}

}  // namespace
