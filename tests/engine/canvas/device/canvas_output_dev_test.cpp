#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/canvas/device/canvas_page_fixture.h"
#include "engine/canvas/imagecache/canvas_tile_grid.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/graphics/font/engine_settings.h"

namespace {

using gfxtest::GfxDoc;

struct Probe {
  int x, y;
  Rgb expected;
};

struct AgreementCase {
  const char* name;
  std::string resources;
  std::string content;
  std::vector<std::string> objects;
  std::vector<Probe> probes;
};

const Rgb kRed = {255, 0, 0}, kWhite = {255, 255, 255}, kBlack = {0, 0, 0}, kBlue = {0, 0, 255};

// A red tiling cell of 10 x 10 points, as a pattern fill.
const std::string kRedPattern =
    "stream:/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
    "/Resources << >>|1 0 0 rg 0 0 10 10 re f";

// Masks and images whose transparency this device works out itself land where the raster device puts them.
TEST(CanvasOutputDev, MasksAndKeyedImagesAgreeWithTheRasterDevice) {
  const std::vector<AgreementCase> cases = {
      {"luminosity soft mask, white in its left half",
       "/ExtGState << /GS0 << /SMask << /S /Luminosity /G 10 0 R >> >> >>",
       "/GS0 gs 1 0 0 rg 0 0 200 200 re f",
       {"stream:/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency /CS /DeviceRGB >>|"
        "1 g 0 0 100 200 re f"},
       {{50, 100, kRed}, {150, 100, kWhite}, {300, 100, kWhite}}},
      {"alpha soft mask painted in black",
       "/ExtGState << /GS0 << /SMask << /S /Alpha /G 10 0 R >> >> >>",
       "/GS0 gs 1 0 0 rg 0 0 200 200 re f",
       {"stream:/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency >>|0 g 0 0 100 200 re f"},
       {{50, 100, kRed}, {150, 100, kWhite}}},
      {"grey image with an inverted Decode",
       "/XObject << /Im0 10 0 R >>",
       "q 200 0 0 100 0 0 cm /Im0 Do Q",
       {"stream:/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [1 0]|" +
        std::string("\x00\xff", 2)},
       {{50, 50, kWhite}, {150, 50, kBlack}}},
      {"1-bit image with an inverted Decode, kept as its bits",
       "/XObject << /Im0 10 0 R >>",
       "q 200 0 0 100 0 0 cm /Im0 Do Q",
       {"stream:/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0]|" +
        std::string("\x40", 1)},
       {{50, 50, kWhite}, {150, 50, kBlack}}},
      {"4-bit indexed image",
       "/XObject << /Im0 10 0 R >>",
       "q 200 0 0 100 0 0 cm /Im0 Do Q",
       {"stream:/Subtype /Image /Width 2 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 <ff00000000ff>] "
        "/BitsPerComponent 4|" +
        std::string("\x01", 1)},
       {{50, 50, kRed}, {150, 50, kBlue}}},
      {"indexed image with a colour key on its raw index",
       "/XObject << /Im0 10 0 R >>",
       "0 0 1 rg 0 0 300 100 re f q 200 0 0 100 0 0 cm /Im0 Do Q",
       {"stream:/Subtype /Image /Width 2 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 <ff0000ffffff>] "
        "/BitsPerComponent 8 /Mask [1 1]|" +
        std::string("\x00\x01", 2)},
       {{50, 50, kRed}, {150, 50, kBlue}}},
      {"soft-masked image whose mask has 4 bits and a Decode",
       "/XObject << /Im0 10 0 R >>",
       "q 200 0 0 100 0 0 cm /Im0 Do Q",
       {"stream:/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 11 0 R|" +
            std::string("\xff\x00\x00\xff\x00\x00", 6),
        "stream:/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 4 /Decode [1 0]|" +
            std::string("\x0f", 1)},
       {{50, 50, kRed}, {150, 50, kWhite}}},
      {"stencil mask filled with a pattern",
       "/Pattern << /P0 11 0 R >> /XObject << /Im0 10 0 R >>",
       "/Pattern cs /P0 scn q 200 0 0 100 0 0 cm /Im0 Do Q",
       {"stream:/Subtype /Image /Width 2 /Height 1 /ImageMask true|" + std::string("\x40", 1), kRedPattern},
       {{50, 50, kRed}, {150, 50, kWhite}, {250, 50, kWhite}}},
      {"blend mode over the paper, which the page's group does not blend with",
       "/ExtGState << /GS0 << /BM /SoftLight >> >>",
       "/GS0 gs 0 g 0 0 100 100 re f",
       {},
       {{50, 50, kBlack}, {150, 50, kWhite}}},
      {"blend mode under a soft mask, over marks and over the paper",
       "/ExtGState << /GS0 << /BM /Multiply /SMask << /S /Alpha /G 10 0 R >> >> >>",
       "0 g 20 20 60 20 re f /GS0 gs 1 1 0 rg 0 0 200 60 re f",
       {"stream:/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency >>|0 g 0 0 100 200 re f"},
       {{50, 30, kBlack}, {90, 50, {255, 255, 0}}, {150, 30, kWhite}}},
      {"non-isolated group over a translucent fill",
       "/ExtGState << /GS0 << /ca 0.5 >> >> /XObject << /Fm0 10 0 R >>",
       "q /GS0 gs 0 0 1 rg 0 0 100 100 re f Q /Fm0 Do",
       {"stream:/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency >>|"
        "1 0 0 rg 200 0 100 100 re f"},
       {{50, 50, {127, 127, 255}}, {250, 50, kRed}}},
      {"group drawn in the colours and line width in force where it is shown",
       "/XObject << /Fm0 10 0 R >>",
       "1 0 0 rg 0 0 1 RG 9 w /Fm0 Do",
       {"stream:/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency >>|"
        "0 0 100 100 re f 150 200 m 300 200 l S"},
       {{50, 50, kRed}, {200, 203, kBlue}, {200, 210, kWhite}}},
      {"tiling pattern at negative cell positions",
       "/Pattern << /P0 10 0 R >>",
       "/Pattern cs /P0 scn 0 0 100 100 re f",
       {"stream:/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
        "/Matrix [1 0 0 1 -3 -3] /Resources << >>|1 0 0 rg 0 0 5 5 re f"},
       {{9, 9, kRed}, {4, 4, kWhite}, {89, 89, kRed}}},
      {"upright image whose edges fall inside pixels covers every pixel it touches",
       "/XObject << /Im0 10 0 R >>",
       "q 48.8 0 0 48.8 10.6 10.6 cm /Im0 Do Q",
       {"stream:/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8|" +
        std::string("\x00", 1)},
       {{10, 30, kBlack}, {59, 30, kBlack}, {30, 10, kBlack}, {30, 59, kBlack}, {9, 30, kWhite}, {60, 30, kWhite}}},
      {"rectangle clip whose edges fall inside pixels keeps every pixel it touches",
       "",
       "10.6 10.6 48.8 48.8 re W n 0 g 0 0 100 100 re f",
       {},
       {{10, 30, kBlack}, {59, 30, kBlack}, {30, 10, kBlack}, {30, 59, kBlack}, {9, 30, kWhite}, {60, 30, kWhite}}},
      {"turned group filled past its box shows only the turned box",
       "/XObject << /Fm0 10 0 R >>",
       "/Fm0 Do",
       {"stream:/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [0.8 0.6 -0.6 0.8 100 100] "
        "/Group << /S /Transparency >>|1 0 0 rg -100 -100 400 400 re f"},
       {{110, 170, kRed}, {170, 110, kWhite}, {50, 230, kWhite}}},
      {"axial shading whose function swings back to the same colour within a step of the fill",
       "/Shading << /Sh0 10 0 R >>",
       "0 0 300 100 re W n /Sh0 sh",
       {"<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 300 0] /Function 11 0 R >>",
        "stream:/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [9] /BitsPerSample 8|" +
            std::string("\xff\x00\xff\x00\xff\x00\xff\x00\xff", 9)},
       {{37, 50, kBlack}, {75, 50, kWhite}, {112, 50, kBlack}}},
      {"turned soft mask shows its content through the turned box only",
       "/ExtGState << /GS0 << /SMask << /S /Luminosity /G 10 0 R >> >> >>",
       "q 0.8 0.6 -0.6 0.8 100 100 cm /GS0 gs 1 0 0 rg -100 -100 400 400 re f Q",
       {"stream:/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency /CS /DeviceRGB >>|"
        "1 g -100 -100 400 400 re f"},
       {{110, 170, kRed}, {170, 110, kWhite}, {50, 230, kWhite}}},
  };
  for (const AgreementCase& c : cases) {
    SCOPED_TRACE(c.name);
    GfxDoc doc(c.resources, c.content, c.objects);
    ASSERT_TRUE(doc.doc().isOk());
    TwoDevicePage page(doc);
    ASSERT_TRUE(page.ok());
    for (const Probe& p : c.probes) {
      EXPECT_TRUE(near(page.raster(p.x, p.y), p.expected, 12))
          << "raster at " << p.x << ", " << p.y << ": " << text(page.raster(p.x, p.y));
      EXPECT_TRUE(near(page.canvas(p.x, p.y), p.expected, 12))
          << "canvas at " << p.x << ", " << p.y << ": " << text(page.canvas(p.x, p.y));
    }
  }
}

// A yellow Multiply highlight over black marks leaves them black and turns the white paper yellow, whether the
// highlight is painted directly or inside its own (non-isolated) group, on screen and when printing.
// The pieces of a shading are narrower than two pixels; none of them may leave the paper showing between them.
TEST(CanvasOutputDev, ShadingPiecesLeaveNoSeams) {
  GfxDoc doc("/Shading << /Sh0 10 0 R >>", "0 0 300 100 re W n /Sh0 sh",
             {"<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 300 0] "
              "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0.8] /N 1 >> >>"});
  ASSERT_TRUE(doc.doc().isOk());
  TwoDevicePage page(doc);
  ASSERT_TRUE(page.ok());
  for (int x = 0; x < 300; ++x) {
    EXPECT_TRUE(near(page.canvas(x, 50), page.raster(x, 50), 12))
        << "at " << x << ": " << text(page.canvas(x, 50)) << " against " << text(page.raster(x, 50));
  }
}

// A glyph too tall for quarter-pixel positions goes to the pixel the raster device puts it on, not the one above.
TEST(CanvasOutputDev, TallGlyphsLandWhereTheRasterDevicePutsThem) {
  const auto settings = fonttest::startupSettings();
  // The baseline falls 0.9 of a pixel down a device row.
  GfxDoc doc("/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>",
             "BT /F1 100 Tf 1 0 0 1 20 100.1 Tm (-) Tj ET");
  ASSERT_TRUE(doc.doc().isOk());
  TwoDevicePage page(doc);
  ASSERT_TRUE(page.ok());
  int inked = 0, apart = 0;
  for (int y = 90; y < 160; ++y)
    for (int x = 10; x < 80; ++x) {
      inked += page.raster(x, y)[0] < 128;
      apart += !near(page.canvas(x, y), page.raster(x, y), 40);
    }
  EXPECT_GT(inked, 100);
  EXPECT_EQ(apart, 0);
}

TEST(CanvasOutputDev, MultiplyHighlightLeavesWhatItCoversLegible) {
  const std::string marks = "0 g 20 20 60 20 re f ";
  const std::vector<std::pair<const char*, std::string>> highlights = {
      {"direct", "/GS0 gs 1 1 0 rg 0 0 200 60 re f"},
      {"in a group", "/Fm0 Do"},
  };
  for (const auto& [name, highlight] : highlights) {
    SCOPED_TRACE(name);
    GfxDoc doc("/ExtGState << /GS0 << /BM /Multiply >> >> /XObject << /Fm0 10 0 R >>", marks + highlight,
               {"stream:/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency >> "
                "/Resources << /ExtGState << /GS0 << /BM /Multiply >> >> >>|/GS0 gs 1 1 0 rg 0 0 200 60 re f"});
    TwoDevicePage page(doc);
    ASSERT_TRUE(page.ok());
    EXPECT_TRUE(near(page.canvas(50, 30), kBlack, 20)) << text(page.canvas(50, 30));
    EXPECT_TRUE(near(page.canvas(150, 30), (Rgb{255, 255, 0}), 20)) << text(page.canvas(150, 30));
    const QImage printed = printPage(doc, CanvasTargetMode::printer);
    // A printer's page cannot be read back, so its blending is imitated: the marks keep a clear contrast.
    EXPECT_LT(qGray(printed.pixel(50, 791 - 30)) + 80, qGray(printed.pixel(150, 791 - 30)));
    // A PDF printer driver writes no blend modes: there too the highlight must not cover the marks.
    if (const QImage pdf = mutoolPage(printToPdf(doc, CanvasTargetMode::printer), "velto-canvas-highlight");
        !pdf.isNull()) {
      EXPECT_LT(qGray(pdf.pixel(50, 791 - 30)) + 80, qGray(pdf.pixel(150, 791 - 30)));
    }
  }
}

// An image under a blend mode on a printer's page is imitated once: drawn at 0.6 of its opacity, not less.
TEST(CanvasOutputDev, PrintedBlendedImageIsImitatedOnce) {
  GfxDoc doc("/ExtGState << /GS0 << /BM /Multiply >> >> /XObject << /Im0 10 0 R >>",
             "/GS0 gs q 100 0 0 100 0 0 cm /Im0 Do Q",
             {"stream:/Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 8|" +
              std::string(64, '\0')});
  const QImage printed = printPage(doc, CanvasTargetMode::printer);
  EXPECT_NEAR(qGray(printed.pixel(50, 791 - 50)), 102, 12);  // black at 0.6 over white
  if (const QImage pdf = mutoolPage(printToPdf(doc, CanvasTargetMode::printer), "velto-canvas-image"); !pdf.isNull()) {
    EXPECT_NEAR(qGray(pdf.pixel(50, 791 - 50)), 102, 12);
  }
}

// Transfer functions that change nothing, named or computed, leave colours as they are.
TEST(CanvasOutputDev, IdentityTransferFunctionsLeaveRedRed) {
  for (const std::string tr : {"/Identity", "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>",
                               "[/Identity /Identity /Identity /Identity]"}) {
    SCOPED_TRACE(tr);
    GfxDoc doc("/ExtGState << /GS0 << /TR " + tr + " >> >>", "/GS0 gs 1 0 0 rg 0 0 100 100 re f");
    TwoDevicePage page(doc);
    ASSERT_TRUE(page.ok());
    EXPECT_TRUE(near(page.canvas(50, 50), kRed, 2)) << text(page.canvas(50, 50));
  }
}

// In a vector pass, what needs transparency is left to the caller as rectangles of the page; a group's shift does
// not move them.
TEST(CanvasOutputDev, VectorPassDefersPatternsAndTranslucentShadingsInPageCoordinates) {
  const std::string shading =
      "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] "
      "/C0 [0] /C1 [1] /N 1 >> >>";
  struct Case {
    const char* name;
    std::string content;
    QRect expected;
  };
  const std::vector<Case> cases = {
      {"tiling pattern", "q 100 100 50 50 re W n /Pattern cs /P0 scn 0 0 612 792 re f Q", QRect(100, 642, 50, 50)},
      {"shading at opacity 0.5", "q /GS0 gs 100 100 50 50 re W n /Sh0 sh Q", QRect(100, 642, 50, 50)},
      {"image at opacity 0.5", "q /GS0 gs 50 0 0 50 100 100 cm /Im0 Do Q", QRect(100, 642, 50, 50)},
      {"shading inside a group", "q 1 0 0 1 200 300 cm /Fm0 Do Q", QRect(300, 342, 50, 50)},
      {"tiling pattern inside a group", "q 1 0 0 1 200 300 cm /Fm1 Do Q", QRect(300, 342, 50, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GfxDoc doc(
        "/Pattern << /P0 10 0 R >> /Shading << /Sh0 11 0 R >> /ExtGState << /GS0 << /ca 0.5 >> >> "
        "/XObject << /Fm0 12 0 R /Im0 13 0 R /Fm1 14 0 R >>",
        c.content,
        {kRedPattern, shading,
         "stream:/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group << /S /Transparency >> "
         "/Resources << /Shading << /Sh0 11 0 R >> /ExtGState << /GS0 << /ca 0.5 >> >> >>|"
         "/GS0 gs 100 100 50 50 re W n /Sh0 sh",
         "stream:/Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8|" +
             std::string(16, '\0'),
         "stream:/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group << /S /Transparency >> "
         "/Resources << /Pattern << /P0 10 0 R >> >>|100 100 50 50 re W n /Pattern cs /P0 scn 0 0 300 300 re f"});
    std::vector<QRect> rects;
    const QImage page = printPage(doc, CanvasTargetMode::vectorPass, &rects);
    ASSERT_FALSE(rects.empty());
    EXPECT_LE(std::abs(rects[0].x() - c.expected.x()), 1) << rects[0].x();
    EXPECT_LE(std::abs(rects[0].y() - c.expected.y()), 1) << rects[0].y();
    EXPECT_LE(std::abs(rects[0].width() - c.expected.width()), 2) << rects[0].width();
    EXPECT_EQ(page.pixel(c.expected.center()), qRgb(255, 255, 255));  // nothing drawn
  }
}

// Straight onto a printer's page a translucent shading is broken into fills and drawn, not left out.
TEST(CanvasOutputDev, PrinterDrawsTranslucentShadings) {
  GfxDoc doc("/ExtGState << /GS0 << /ca 0.5 >> >> /Shading << /Sh0 10 0 R >>", "q /GS0 gs 0 0 100 100 re W n /Sh0 sh Q",
             {"<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 "
              "/Domain [0 1] /C0 [0 0 1] /C1 [0 0 1] /N 1 >> >>"});
  std::vector<QRect> rects;
  const QImage page = printPage(doc, CanvasTargetMode::printer, &rects);
  EXPECT_TRUE(rects.empty());
  EXPECT_NEAR(qRed(page.pixel(50, 791 - 50)), 128, 16);  // blue at half opacity over white
  EXPECT_EQ(qBlue(page.pixel(50, 791 - 50)), 255);
}

// A glyph declared with d1 is a shape in the colour of the text, also when its procedure sets a colour and when
// it is drawn again from the cache.
TEST(CanvasOutputDev, D1Type3GlyphsTakeTheTextColour) {
  GfxDoc doc("/Font << /T3 10 0 R >>", "0 0 1 rg BT /T3 20 Tf 10 10 Td (AA) Tj ET",
             {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
              "/CharProcs << /A 11 0 R >> /Encoding << /Differences [65 /A] >> /FirstChar 65 /LastChar 65 "
              "/Widths [1000] >>",
              "stream:|1000 0 0 0 1000 1000 d1 1 0 0 rg 0 g 0 0 1000 1000 re f"});
  TwoDevicePage page(doc);
  ASSERT_TRUE(page.ok());
  EXPECT_TRUE(near(page.canvas(20, 20), kBlue, 30)) << text(page.canvas(20, 20));  // first A, drawn and stored
  EXPECT_TRUE(near(page.canvas(40, 20), kBlue, 30)) << text(page.canvas(40, 20));  // second A, from the cache
  EXPECT_TRUE(near(page.canvas(60, 20), kWhite, 0));
}

// A pattern whose cells are far finer than a pixel ends, and paints its colour.
TEST(CanvasOutputDev, MinutePatternCellsEnd) {
  GfxDoc doc("/Pattern << /P0 10 0 R >>", "/Pattern cs /P0 scn 0 0 200 200 re f",
             {"stream:/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 0.01 0.01] "
              "/XStep 0.001 /YStep 0.001 /Resources << >>|1 0 0 rg 0 0 0.01 0.01 re f"});
  TwoDevicePage page(doc);
  ASSERT_TRUE(page.ok());
  EXPECT_GT(page.canvas(100, 100)[0], 200);
}

TEST(CanvasTileGrid, LargePicturesAreCutRowsFirstWithinTheTileBudget) {
  struct Case {
    int width, height, bytesPerPixel, bitsPerPixel;
    int rows, columns;
  };
  const std::vector<Case> cases = {
      {1000, 1000, 3, 0, 1, 1},
      {4000, 3000, 3, 0, 3, 2},    // 36,000,000 bytes: rows 2, columns 2, rows 3
      {16, 4000000, 3, 1, 23, 1},  // columns a byte wide or less become one column
  };
  for (const Case& c : cases) {
    const CanvasTileGrid grid = canvasTileGrid(c.width, c.height, c.bytesPerPixel, c.bitsPerPixel);
    EXPECT_EQ(grid.rows, c.rows) << c.width << " x " << c.height;
    EXPECT_EQ(grid.columns, c.columns) << c.width << " x " << c.height;
  }
  // The tiles of 4000 x 3000 cover the picture without gaps or overlaps.
  const CanvasTileGrid grid = canvasTileGrid(4000, 3000, 3);
  std::int64_t covered = 0;
  for (int i = 0; i < grid.rows; ++i)
    for (int j = 0; j < grid.columns; ++j) {
      const QRect r = canvasTileRect(grid, 4000, 3000, i, j);
      covered += std::int64_t{r.width()} * r.height();
      EXPECT_LE(std::int64_t{r.width()} * r.height() * 3, CanvasTileGrid::kMaxTileBytes);
    }
  EXPECT_EQ(covered, std::int64_t{4000} * 3000);
}

// A large image is drawn from its tiles without seams.
TEST(CanvasOutputDev, TiledImagesHaveNoSeams) {
  std::string data;
  data.reserve(4000 * 3000 * 3);
  for (int i = 0; i < 4000 * 3000; ++i) data += std::string("\x00\x80\xff", 3);
  GfxDoc doc("/XObject << /Im0 10 0 R >>", "q 400 0 0 300 0 0 cm /Im0 Do Q",
             {"stream:/Subtype /Image /Width 4000 /Height 3000 /ColorSpace /DeviceRGB /BitsPerComponent 8|" + data});
  TwoDevicePage page(doc);
  ASSERT_TRUE(page.ok());
  // The tile bounds fall at 200 (columns) and 100 and 200 (rows) on the page.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{199, 50}, {200, 50}, {50, 100}, {50, 199}, {50, 200}}) {
    EXPECT_TRUE(near(page.canvas(x, y), (Rgb{0, 128, 255}), 8)) << x << ", " << y << ": " << text(page.canvas(x, y));
  }
}

// A page without transparency printed straight onto a PDF writer's painter comes back, read by mutool and by the
// engine, as the original page.
TEST(CanvasOutputDev, PrintedPdfShowsThePage) {
  // A green left half and a yellow right half, in blocks large enough for any compression the writer picks.
  std::string pixels;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) pixels += x < 8 ? std::string("\x00\xff\x00", 3) : std::string("\xff\xff\x00", 3);
  GfxDoc doc("/XObject << /Im0 10 0 R >>",
             "1 0 0 rg 50 50 200 100 re f 0 0 1 RG 6 w 300 300 m 500 500 l S q 100 0 0 100 300 50 cm /Im0 Do Q",
             {"stream:/Subtype /Image /Width 16 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8|" + pixels});
  const QByteArray bytes = printToPdf(doc, CanvasTargetMode::printer);
  ASSERT_GT(bytes.size(), 100);
  TwoDevicePage original(doc);
  const std::vector<std::pair<int, int>> probes = {{150, 100}, {400, 400}, {315, 100},
                                                   {385, 100}, {20, 20},   {400, 200}};
  if (const QImage drawn = mutoolPage(bytes, "velto-canvas-printed"); !drawn.isNull()) {
    ASSERT_EQ(drawn.height(), 792);
    for (const auto& [x, y] : probes) {
      const Rgb got = {qRed(drawn.pixel(x, 791 - y)), qGreen(drawn.pixel(x, 791 - y)), qBlue(drawn.pixel(x, 791 - y))};
      EXPECT_TRUE(near(got, original.raster(x, y), 16)) << "mutool at " << x << ", " << y << ": " << text(got);
    }
  }
  auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  PDFDoc printed(std::make_unique<MemStream>(data, 0, static_cast<std::int64_t>(data->size()), Object::null()));
  ASSERT_TRUE(printed.isOk());
  RasterOutputDev raster(rasterModeRGB8, {255, 255, 255}, true, true);
  raster.startDoc(printed.getXRef());
  printed.getCatalog()->getPage(1)->display(&raster, 0, false, true, 1, -1, nullptr, 72, 72);
  const std::unique_ptr<RasterBitmap> again = raster.takeBitmap();
  ASSERT_EQ(again->getHeight(), 792);
  for (const auto& [x, y] : probes) {
    RasterColor c{};
    again->getPixel(x, 791 - y, c);
    const Rgb got = {c[0], c[1], c[2]};
    EXPECT_TRUE(near(got, original.raster(x, y), 16)) << x << ", " << y << ": " << text(got);
  }
}

// A large stencil is kept in the cache as bits and paints where its samples say.
TEST(CanvasOutputDev, LargeStencilsAreCachedAsBits) {
  std::string rows;
  for (int y = 0; y < 320; ++y) rows += std::string(20, '\0') + std::string(20, '\xff');  // 0 paints
  GfxDoc doc("/XObject << /Im0 10 0 R >>", "1 0 0 rg q 200 0 0 200 0 0 cm /Im0 Do Q",
             {"stream:/Subtype /Image /Width 320 /Height 320 /ImageMask true|" + rows});
  CanvasOutputDev dev({255, 255, 255, 0});
  dev.startDoc(doc.doc().getXRef());
  doc.display(dev);
  const std::unique_ptr<CanvasImageHolder> page = dev.takeBitmap();
  ASSERT_TRUE(page && page->isValid());
  EXPECT_EQ(page->bitmap.pixel(50, 791 - 100), qRgb(255, 0, 0));
  EXPECT_EQ(page->bitmap.pixel(150, 791 - 100), qRgb(255, 255, 255));
  std::lock_guard lock(dev.getImageCache().lock());
  const CanvasImageCacheEntry* entry = dev.getImageCache().lookup("imgm-10");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->bitsPerPixel, 1);
}

// Paper given as all 255 leaves the page's bitmap as it was made: transparent, never whatever its memory held.
TEST(CanvasOutputDev, UnpaintedPaperIsTransparent) {
  GfxDoc doc("", "1 0 0 rg 0 0 10 10 re f");
  CanvasOutputDev dev({255, 255, 255, 255});
  dev.startDoc(doc.doc().getXRef());
  doc.display(dev);
  const std::unique_ptr<CanvasImageHolder> page = dev.takeBitmap();
  ASSERT_TRUE(page && page->isValid());
  EXPECT_EQ(page->bitmap.pixel(300, 300), 0u);
  EXPECT_EQ(page->bitmap.pixel(5, 786), qRgb(255, 0, 0));
}

TEST(CanvasOutputDev, LabelKeepsAtMost256Bytes) {
  CanvasOutputDev dev({255, 255, 255, 0});
  dev.setLabel(std::string(300, 'x'));
  EXPECT_EQ(dev.getLabel().size(), 256u);
  dev.setLabel(std::string("ab\0cd", 5));
  EXPECT_EQ(dev.getLabel(), "ab");
}

// A drawn image is kept under its object number until its stream is replaced; an inline image is never kept.
TEST(CanvasOutputDev, ImagesAreCachedByObjectNumberUntilTheirStreamIsReplaced) {
  GfxDoc doc("/XObject << /Im0 10 0 R >>",
             "q 100 0 0 100 0 0 cm /Im0 Do Q q 100 0 0 100 200 0 cm BI /W 2 /H 1 /CS /G /BPC 8 ID ab EI Q",
             {"stream:/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8|" +
              std::string("\x00\xff", 2)});
  CanvasOutputDev dev({255, 255, 255, 0});
  dev.startDoc(doc.doc().getXRef());
  doc.display(dev);
  CanvasImageCache& cache = dev.getImageCache();
  {
    std::lock_guard lock(cache.lock());
    const CanvasImageCacheEntry* entry = cache.lookup("img-10");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->bitsPerPixel, 8);  // its grey samples with a colour table, not expanded to RGB
    EXPECT_EQ(cache.lookup("img-0"), nullptr);
  }
  dev.dropCachedImages(10);
  std::lock_guard lock(cache.lock());
  EXPECT_EQ(cache.lookup("img-10"), nullptr);
}

// Four stamps of 20 points in a row, each with its own appearance and constant opacity: 0, 0.5 over two overlapping
// squares, 0.5 on a form that sets that opacity itself (as generated appearances do), and none.
TEST(CanvasOutputDev, AnAnnotationsConstantOpacityFadesItsWholeAppearanceOnce) {
  const fonttest::ScopedSettings settings("");
  std::vector<std::string> objects = {
      "stream:/Type /XObject /Subtype /Form /BBox [0 0 10 10]|1 0 0 rg 0 0 7 7 re f 3 3 7 7 re f",
      "stream:/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /ExtGState << /R0 << /CA 0.5 /ca 0.5 >> "
      ">> >>|/R0 gs 1 0 0 rg 0 0 10 10 re f"};
  const char* looks[] = {"/CA 0 /AP << /N 10 0 R >>", "/CA 0.5 /AP << /N 10 0 R >>", "/CA 0.5 /AP << /N 11 0 R >>",
                         "/AP << /N 10 0 R >>"};
  std::string annots;
  for (int i = 0; i < 4; ++i) {
    const int x = 10 + 30 * i;
    objects.push_back("<< /Type /Annot /Subtype /Stamp /F 4 /Rect [" + std::to_string(x) + " 10 " +
                      std::to_string(x + 20) + " 30] " + looks[i] + " >>");
    annots += std::to_string(12 + i) + " 0 R ";
  }
  GfxDoc doc("", "", objects, "/Annots [" + annots + "]");
  TwoDevicePage page(doc);
  ASSERT_TRUE(page.ok());
  const Rgb half = {255, 128, 128};
  for (const auto& [name, at] : std::vector<std::pair<const char*, std::function<Rgb(int, int)>>>{
           {"canvas", [&](int x, int y) { return page.canvas(x, y); }},
           {"raster", [&](int x, int y) { return page.raster(x, y); }}}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(near(at(20, 20), kWhite, 2)) << "an opacity of 0 draws nothing";
    // The second stamp's squares cover x 40 to 54 and 46 to 60, y 10 to 24 and 16 to 30.
    EXPECT_TRUE(near(at(43, 13), half, 8));
    EXPECT_TRUE(near(at(50, 20), half, 8)) << "where the squares overlap it is no darker";
    EXPECT_TRUE(near(at(80, 20), half, 8)) << "an appearance that sets the opacity itself is faded once";
    EXPECT_TRUE(near(at(110, 20), kRed, 2));
  }
}

}  // namespace
