#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/filter/jbig2/jbig2_test_writer.h"
#include "engine/graphics/font/engine_settings.h"
#include "engine/graphics/gfx/gfx_fixture.h"
#include "engine/render/device/raster_output_dev.h"
#include "support/error_recorder.h"

namespace {

RasterColor pixelAt(const RasterOutputDev& dev, int x, int y) {
  RasterColor c = {1, 2, 3};
  dev.getBitmap()->getPixel(x, y, c);
  return c;
}

// The page of doc drawn at 72 dpi.
std::unique_ptr<RasterOutputDev> drawPage(gfxtest::GfxDoc& doc) {
  auto dev = std::make_unique<RasterOutputDev>(rasterModeRGB8, RasterColor{255, 255, 255}, true, true);
  dev->startDoc(doc.doc().getXRef());
  doc.display(*dev);
  return dev;
}

// The number of pixels of the 612 x 792 page darker than light gray.
int inkCount(const RasterOutputDev& dev) {
  int n = 0;
  for (int y = 0; y < 792; ++y)
    for (int x = 0; x < 612; ++x) {
      const RasterColor c = pixelAt(dev, x, y);
      n += std::min({c[0], c[1], c[2]}) < 160;
    }
  return n;
}

std::string textOf(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// JBIG2 images whose data declares 2^30 symbols, or a region of 100,000 x 100,000 pixels, fail alone with a report
// (drawing their white page), and the rest of the page is drawn.
TEST(RasterPageContent, DamagedJbig2ImagesFailAloneAndTheRestOfThePageIsDrawn) {
  using namespace jbig2test;
  const std::vector<std::uint8_t> page = segment(0, 48, {}, pageInfo(16, 16));
  std::vector<std::uint8_t> symbols{0x00, 0x00, 3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE};
  putUnsigned(symbols, 1u << 30, 4);
  putUnsigned(symbols, 1u << 30, 4);
  std::vector<std::uint8_t> region = regionInfo(100000, 100000, 0, 0);
  region.insert(region.end(), {0x00, 3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE, 0x00, 0x00});
  const std::string image =
      "/Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode";
  gfxtest::GfxDoc doc("/XObject << /Im0 10 0 R /Im1 11 0 R >>",
                      "0 0 1 rg 0 0 100 100 re f q 40 0 0 40 10 10 cm /Im0 Do Q q 40 0 0 40 50 10 cm /Im1 Do Q",
                      {"stream:" + image + "|" + textOf(page) + textOf(segment(1, 0, {}, symbols)),
                       "stream:" + image + "|" + textOf(page) + textOf(segment(1, 38, {}, region))});
  ASSERT_TRUE(doc.doc().isOk());
  ErrorRecorder errors;
  RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
  dev.startDoc(doc.doc().getXRef());
  doc.display(dev);
  auto at = [&](int x, int y) { return pixelAt(dev, x, 791 - y); };
  EXPECT_EQ(at(5, 5), (RasterColor{0, 0, 255}));
  EXPECT_EQ(at(95, 95), (RasterColor{0, 0, 255}));
  EXPECT_EQ(at(30, 30), (RasterColor{255, 255, 255}));
  EXPECT_EQ(at(70, 30), (RasterColor{255, 255, 255}));
  EXPECT_THAT(errors.messages(), testing::IsSupersetOf({"Too many symbols in JBIG2 symbol dictionary",
                                                        "JBIG2 region exceeds the size of its page"}));
}

// Images whose one row would take more than the memory of one image (an image, an image mask, an image's soft
// mask, an inline image) are each left out with a report, before anything is sized by their width; the rest of the
// page is drawn, the inline image's data passed over.
TEST(RasterPageContent, ImagesWithRowsBeyondTheImageBudgetFailAlone) {
  const std::string wide = "/Subtype /Image /Width 2147483647 /Height 2 /BitsPerComponent 8";
  gfxtest::GfxDoc doc("/XObject << /Im0 10 0 R /Im1 11 0 R /Im2 12 0 R >>",
                      "q 40 0 0 40 10 10 cm /Im0 Do /Im1 Do /Im2 Do Q "
                      "q 40 0 0 40 50 10 cm BI /W 2147483647 /H 1 /CS /G /BPC 8 ID \x01\x02 EI Q "
                      "0 0 1 rg 0 0 100 5 re f",
                      {"stream:" + wide + " /ColorSpace /DeviceRGB|abcdef",
                       "stream:/Subtype /Image /Width 2147483647 /Height 2 /ImageMask true|ab",
                       "stream:/Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                       "/SMask 13 0 R|abcd",
                       "stream:" + wide + " /ColorSpace /DeviceGray|ab"});
  ASSERT_TRUE(doc.doc().isOk());
  ErrorRecorder errors;
  const auto dev = drawPage(doc);
  EXPECT_EQ(pixelAt(*dev, 50, 789), (RasterColor{0, 0, 255}));
  EXPECT_EQ(pixelAt(*dev, 30, 760), (RasterColor{255, 255, 255}));
  const std::vector<std::string> messages = errors.messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Image rows of 2147483647 samples are too large to draw"), 3);
  EXPECT_THAT(messages, testing::Contains("Image rows of 6442450941 samples are too large to draw"));
}

// Pattern fills and shadings of real page content reach the device's own tiling and shading.
TEST(RasterPageContent, TilingPatternsAndShadingsOfAPageAreDrawn) {
  gfxtest::GfxDoc doc(
      "/Pattern << /P0 10 0 R >> /Shading << /Sh0 11 0 R >>",
      "/Pattern cs /P0 scn 0 0 100 100 re f q 200 0 100 100 re W n /Sh0 sh Q",
      {"stream:/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
       "/Resources << >>|1 0 0 rg 0 0 5 5 re f",
       "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [200 0 300 0] /Function << /FunctionType 2 /Domain [0 1] "
       "/C0 [0] /C1 [1] /N 1 >> >>"});
  ASSERT_TRUE(doc.doc().isOk());
  RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
  dev.startDoc(doc.doc().getXRef());
  doc.display(dev);
  ASSERT_EQ(dev.getBitmap()->getHeight(), 792);
  auto at = [&](int x, int y) { return pixelAt(dev, x, 791 - y); };  // user (x, y) with y up
  EXPECT_EQ(at(2, 2), (RasterColor{255, 0, 0}));
  EXPECT_EQ(at(52, 92), (RasterColor{255, 0, 0}));
  EXPECT_EQ(at(7, 2), (RasterColor{255, 255, 255}));
  EXPECT_EQ(at(2, 7), (RasterColor{255, 255, 255}));
  EXPECT_EQ(at(150, 50), (RasterColor{255, 255, 255}));
  EXPECT_NEAR(at(250, 50)[0], 127, 12);
  EXPECT_LT(at(205, 50)[0], 30);
  EXPECT_GT(at(295, 50)[0], 225);
}

// Images of page content reach the device with their masks: a plain one, a stencil, and one whose soft mask has a
// Matte, blended black at alpha 1/2 over white.
TEST(RasterPageContent, ImagesAndTheirMasksOfAPageAreDrawn) {
  const std::string rgb = std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12);
  gfxtest::GfxDoc doc(
      "/XObject << /Im0 10 0 R /Im1 11 0 R /Im2 12 0 R >>",
      "q 40 0 0 40 10 10 cm /Im0 Do Q q 40 0 0 40 60 10 cm /Im1 Do Q 0 0 1 rg q 40 0 0 40 110 10 cm /Im2 Do Q",
      {"stream:/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8|" + rgb,
       "stream:/Subtype /Image /Width 32 /Height 32 /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 13 0 R|" +
           std::string(32 * 32, '\x80'),
       "stream:/Subtype /Image /Width 2 /Height 2 /ImageMask true|" + std::string("\x40\x80", 2),
       "stream:/Subtype /Image /Width 32 /Height 32 /ColorSpace /DeviceGray /BitsPerComponent 8 /Matte [1]|" +
           std::string(32 * 32, '\x80')});
  ASSERT_TRUE(doc.doc().isOk());
  RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
  dev.startDoc(doc.doc().getXRef());
  doc.display(dev);
  auto at = [&](int x, int y) { return pixelAt(dev, x, 791 - y); };
  EXPECT_EQ(at(20, 40), (RasterColor{255, 0, 0}));  // top-left sample
  EXPECT_EQ(at(40, 20), (RasterColor{255, 255, 255}));
  EXPECT_NEAR(at(80, 30)[0], 127, 3);
  EXPECT_EQ(at(120, 40), (RasterColor{0, 0, 255}));  // stencil sample 0 paints
  EXPECT_EQ(at(140, 40), (RasterColor{255, 255, 255}));
}

// A group painted at opacity 1/2 whose content leaves a clip's q open: the open q belongs to the group's own surface,
// so the page's state around the group, opacity included, is intact when the group is painted. Knocked out or not,
// isolated or not, the square shows at half strength.
TEST(RasterPageContent, AGroupLeavingAQOpenIsPaintedAtItsOpacity) {
  for (const char* attributes : {"/K true", "/K false", "/I true", "/I true /K true"}) {
    SCOPED_TRACE(attributes);
    gfxtest::GfxDoc doc("/XObject << /G 10 0 R >> /ExtGState << /Half << /ca 0.5 /CA 0.5 >> >>",
                        "1 1 1 rg 0 0 612 792 re f q /Half gs /G Do Q",
                        {std::string("stream:/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S "
                                     "/Transparency /CS /DeviceRGB ") +
                         attributes + " >>|q 0 0 100 100 re W n 0 0 0 rg 10 10 80 80 re f"});
    ASSERT_TRUE(doc.doc().isOk());
    for (const int recordingLevel : {-1, 1}) {
      RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
      dev.startDoc(doc.doc().getXRef());
      doc.page().display(&dev, 0, false, true, 1, recordingLevel, nullptr, 72, 72);
      EXPECT_NEAR(pixelAt(dev, 50, 791 - 50)[0], 127, 2) << recordingLevel;
      EXPECT_EQ(pixelAt(dev, 5, 791 - 5), (RasterColor{255, 255, 255}));
    }
  }
}

// The same for a Type 3 glyph drawn into a bitmap of its own: the page's clip around the text still holds after it.
TEST(RasterPageContent, AType3GlyphLeavingAQOpenKeepsThePageStateAroundIt) {
  gfxtest::GfxDoc doc("/Font << /T3 10 0 R >>",
                      "q 0 0 50 50 re W n BT /T3 20 Tf 10 10 Td (a) Tj ET 0 0 1 rg 0 0 100 100 re f Q",
                      {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                       "/CharProcs << /a 11 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 "
                       "/LastChar 97 /Widths [1000] /Resources << >> >>",
                       "stream:|1000 0 0 0 1000 1000 d1 q 0 0 1000 1000 re f"});
  ASSERT_TRUE(doc.doc().isOk());
  RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
  dev.startDoc(doc.doc().getXRef());
  doc.display(dev);
  EXPECT_EQ(pixelAt(dev, 40, 791 - 5), (RasterColor{0, 0, 255}));
  EXPECT_EQ(pixelAt(dev, 75, 791 - 75), (RasterColor{255, 255, 255}));
}

// A path filled and stroked under a translucent stroke is one knockout group: where the stroke covers the fill,
// inside the path as outside it, the stroke alone shows over the page.
TEST(RasterPageContent, AFilledAndStrokedPathKnocksItsFillOutUnderItsStroke) {
  for (const char* paint : {"B", "b", "B*", "b*"}) {
    SCOPED_TRACE(paint);
    gfxtest::GfxDoc doc("/ExtGState << /Half << /ca 0.5 /CA 0.5 >> >>",
                        std::string("/Half gs 1 0 0 rg 0 0 1 RG 10 w 50 50 100 100 re ") + paint);
    ASSERT_TRUE(doc.doc().isOk());
    const auto dev = drawPage(doc);
    auto at = [&](int x, int y) { return pixelAt(*dev, x, 791 - y); };
    const RasterColor fill = at(100, 100), strokeInside = at(52, 100), strokeOutside = at(47, 100);
    EXPECT_NEAR(fill[0], 255, 2);
    EXPECT_NEAR(fill[1], 127, 2);
    for (const RasterColor& c : {strokeInside, strokeOutside}) {
      EXPECT_NEAR(c[0], 127, 2);
      EXPECT_NEAR(c[1], 127, 2);
      EXPECT_NEAR(c[2], 255, 2);
    }
    EXPECT_EQ(at(30, 30), (RasterColor{255, 255, 255}));
  }
}

// Under two opacities the stroke knocks the fill out only as far as it covers a pixel: across the stroke's inner
// edge, which falls inside a pixel, every pixel lies between the fill and the stroke, without a lighter fringe.
TEST(RasterPageContent, AStrokeOverItsFillUnderTwoOpacitiesHasNoLightFringe) {
  for (const char* paint : {"B", "b", "B*", "b*"}) {
    SCOPED_TRACE(paint);
    gfxtest::GfxDoc doc("/ExtGState << /Two << /ca 0.8 /CA 0.4 >> >>",
                        std::string("/Two gs 0 0 1 rg 1 0 0 RG 10 w 50.3 50.3 100 100 re ") + paint);
    ASSERT_TRUE(doc.doc().isOk());
    const auto dev = drawPage(doc);
    auto at = [&](int x, int y) { return pixelAt(*dev, x, 791 - y); };
    // The fill alone is (51, 51, 255) over white, the stroke alone (255, 153, 153).
    EXPECT_NEAR(at(100, 100)[1], 51, 2);
    EXPECT_NEAR(at(50, 100)[1], 153, 2);
    for (int x = 50; x <= 60; ++x) {
      const RasterColor c = at(x, 100);
      EXPECT_GE(c[1], 49) << x;
      EXPECT_LE(c[1], 155) << x;
      EXPECT_GE(c[2], 151) << x;
    }
  }
}

// A pattern whose steps are 0 draws its cell once, at the pattern's origin.
TEST(RasterPageContent, ATilingPatternWithoutStepsDrawsItsCellOnce) {
  gfxtest::GfxDoc doc("/Pattern << /P 10 0 R >>", "/Pattern cs /P scn 0 0 200 200 re f",
                      {"stream:/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 0 /YStep 0 "
                       "/Matrix [1 0 0 1 50 50] /Resources << >>|1 0 0 rg 0 0 10 10 re f"});
  ASSERT_TRUE(doc.doc().isOk());
  const auto dev = drawPage(doc);
  auto at = [&](int x, int y) { return pixelAt(*dev, x, 791 - y); };
  EXPECT_EQ(at(55, 55), (RasterColor{255, 0, 0}));
  for (const auto& [x, y] : {std::pair{65, 55}, {55, 65}, {45, 55}, {55, 45}, {150, 150}})
    EXPECT_EQ(at(x, y), (RasterColor{255, 255, 255})) << x << "," << y;
}

// An embedded program that does not load gives way to the installed substitute its descriptor asks for: the
// text is drawn, not lost.
TEST(RasterPageContent, TextInAFontWhoseEmbeddedProgramIsDamagedIsDrawnWithASubstitute) {
  const auto settings = fonttest::startupSettings();
  // Programs cut off after their first bytes: TrueType, Type 1 and CFF.
  struct Case {
    const char* file;
    std::string subtype, program;
  };
  for (const Case& c : {Case{"/FontFile2", "", std::string("\0\1\0\0\0\x0c\0\x80", 8)},
                        Case{"/FontFile", "", "%!PS-AdobeFont-1.0: Damaged 001\n/FontName /Damaged def\n"},
                        Case{"/FontFile3", "/Subtype /Type1C", std::string("\1\0\4\4\0\1\1", 7)}}) {
    SCOPED_TRACE(c.file);
    const std::string file = c.file, subtype = c.subtype, kTruncatedProgram = c.program;
    gfxtest::GfxDoc doc(
        "/Font << /F 10 0 R >>", "BT /F 40 Tf 50 700 Td (HHHH) Tj ET",
        {"<< /Type /Font /Subtype /TrueType /BaseFont /Damaged /FirstChar 72 /LastChar 72 /Widths [722] "
         "/Encoding /WinAnsiEncoding /FontDescriptor 11 0 R >>",
         std::string("<< /Type /FontDescriptor /FontName /Damaged /Flags 32 /FontBBox [0 0 1000 1000] ") + file +
             " 12 0 R >>",
         "stream:" + subtype + "|" + kTruncatedProgram});
    ASSERT_TRUE(doc.doc().isOk());
    EXPECT_GT(inkCount(*drawPage(doc)), 300);
  }
}

// A Type 3 glyph is placed by the FontMatrix, its offset included, and by the text rise.
TEST(RasterPageContent, AType3GlyphIsPlacedByItsFontMatrixAndTheRise) {
  struct Case {
    const char* matrix;
    const char* rise;
    int x, y;  // the square's lower left corner
  };
  for (const Case& c : {Case{"[0.01 0 0 0.01 0 0]", "0", 50, 50}, Case{"[0.01 0 0 0.01 0.5 1]", "0", 60, 70},
                        Case{"[0.01 0 0 0.01 0 0]", "30", 50, 80}}) {
    SCOPED_TRACE(c.matrix + std::string(" rise ") + c.rise);
    gfxtest::GfxDoc doc("/Font << /T3 10 0 R >>", std::string("BT /T3 20 Tf 50 50 Td ") + c.rise + " Ts (a) Tj ET",
                        {std::string("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 100 100] /FontMatrix ") + c.matrix +
                             " /CharProcs << /a 11 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> "
                             "/FirstChar 97 /LastChar 97 /Widths [100] >>",
                         "stream:|100 0 0 0 100 100 d1 0 0 100 100 re f"});
    ASSERT_TRUE(doc.doc().isOk());
    const auto dev = drawPage(doc);
    auto at = [&](int x, int y) { return pixelAt(*dev, x, 791 - y); };
    EXPECT_EQ(at(c.x + 2, c.y + 2), (RasterColor{0, 0, 0}));
    EXPECT_EQ(at(c.x + 18, c.y + 18), (RasterColor{0, 0, 0}));
    EXPECT_EQ(at(c.x - 3, c.y + 10), (RasterColor{255, 255, 255}));
    EXPECT_EQ(at(c.x + 10, c.y - 3), (RasterColor{255, 255, 255}));
    EXPECT_EQ(at(c.x + 23, c.y + 10), (RasterColor{255, 255, 255}));
  }
}

// A Type 3 font whose glyph a is a square filling its 10 x 10 box, advancing 12.5 points at size 10.
const std::vector<std::string> kSquareType3 = {
    "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
    "/CharProcs << /a 11 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 /LastChar 97 "
    "/Widths [1250] >>",
    "stream:|1250 0 0 0 1000 1000 d1 0 0 1000 1000 re f"};

// The text position lives in the text matrices alone (ISO 32000-1, 9.4): a path built and stroked between two
// strings of one text object leaves the second string right after the first, not where the path ended.
TEST(RasterPageContent, APathInsideATextObjectLeavesTheTextPositionAlone) {
  gfxtest::GfxDoc doc("/Font << /T3 10 0 R >>",
                      "BT /T3 10 Tf 50 50 Td (a) Tj 1 0 0 RG 4 w 300 300 m 400 300 l S 0 0 100 100 re n (a) Tj ET",
                      kSquareType3);
  ASSERT_TRUE(doc.doc().isOk());
  for (const int recordingLevel : {-1, 1}) {
    SCOPED_TRACE(recordingLevel);
    RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
    dev.startDoc(doc.doc().getXRef());
    doc.page().display(&dev, 0, false, true, 1, recordingLevel, nullptr, 72, 72);
    auto at = [&](int x, int y) { return pixelAt(dev, x, 791 - y); };
    EXPECT_EQ(at(55, 55), (RasterColor{0, 0, 0}));
    EXPECT_EQ(at(67, 55), (RasterColor{0, 0, 0}));      // the second square, 12.5 points on
    EXPECT_EQ(at(350, 300), (RasterColor{255, 0, 0}));  // the stroke itself is drawn
    // Not where the line or the rectangle's path ended.
    EXPECT_EQ(at(405, 305), (RasterColor{255, 255, 255}));
    EXPECT_EQ(at(5, 5), (RasterColor{255, 255, 255}));
  }
}

// A pattern is laid from the pattern space of the page, also when it fills a path that is filled and stroked under a
// translucent stroke, and so drawn on a group surface of its own placed somewhere on the page: its cells stay where
// the page puts them (ISO 32000-1, 8.7.2).
TEST(RasterPageContent, APatternFilledInAFillAndStrokeGroupKeepsItsPlace) {
  for (const char* opacities : {"/CA 0.5", "/CA 0.5 /ca 0.5"}) {
    SCOPED_TRACE(opacities);
    gfxtest::GfxDoc doc(std::string("/Pattern << /P 10 0 R >> /ExtGState << /G << ") + opacities + " >> >>",
                        "/G gs /Pattern cs /P scn 0 0 1 RG 2 w 100.3 100.3 100 100 re B",
                        {"stream:/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
                         "/Resources << >>|1 0 0 rg 0 0 10 10 re f"});
    ASSERT_TRUE(doc.doc().isOk());
    const auto dev = drawPage(doc);
    auto at = [&](int x, int y) { return pixelAt(*dev, x, 791 - y); };
    // Red where x and y are both below 10 modulo 20, as on the page outside any group.
    for (const auto& [x, y] : {std::pair{105, 105}, {125, 145}, {185, 165}}) {
      const RasterColor c = at(x, y);
      EXPECT_GT(c[0], 120) << x << "," << y;
      EXPECT_LT(c[1], 140) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{115, 105}, {105, 115}, {135, 135}, {195, 165}})
      EXPECT_EQ(at(x, y), (RasterColor{255, 255, 255})) << x << "," << y;
  }
}

}  // namespace

namespace {

// A page drawn on fresh paper carries no alpha plane unless it may need one; one that turns out to need one (a
// blend mode over what is unpainted) is drawn again with it, and blends with the page, not with the paper.
TEST(RasterPageContent, AlphaPlaneOnlyWhereThePageNeedsOne) {
  struct Case {
    const char* name;
    std::string resources, content, pageEntries;
    bool alpha;
    RasterColor at20;
  };
  const std::string difference = "/ExtGState << /G0 << /BM /Difference >> >>";
  for (const Case& c :
       {Case{"plain", "", "1 0 0 rg 0 762 50 30 re f", "", false, {255, 0, 0}},
        // Difference over nothing painted is the source: drawn against the paper it would be cyan.
        Case{"blend mode", difference, "/G0 gs 1 0 0 rg 0 762 50 30 re f", "", true, {255, 0, 0}},
        Case{"page group", "", "1 0 0 rg 0 762 50 30 re f", "/Group << /S /Transparency >>", true, {255, 0, 0}}}) {
    gfxtest::GfxDoc doc(c.resources, c.content, {}, c.pageEntries);
    const auto dev = drawPage(doc);
    EXPECT_EQ(dev->getBitmap()->alpha != nullptr, c.alpha) << c.name;
    EXPECT_EQ(pixelAt(*dev, 20, 20), c.at20) << c.name;
    EXPECT_EQ(pixelAt(*dev, 100, 100), (RasterColor{255, 255, 255})) << c.name;
    EXPECT_FALSE(dev->drawPageAgain()) << c.name;
  }
}

}  // namespace
