/*
 * Draws letters of a real font on white pages, both as cached bitmaps and as filled outlines, and
 * compares the two by the amount and position of their ink. The fixture loads the font file afresh
 * for each test and makes it at two sizes. Both sizes use the renderer's base matrix, so the
 * glyphs come out upright.
 */
#include <gtest/gtest.h>

#include <string>

#include "canvas_test_support.h"
#include "engine/canvas/renderer/canvas_renderer_settings.h"
#include "engine/render/fontengine/engine/raster_font_engine.h"
#include "engine/render/fontengine/font/raster_font.h"

namespace {

class NumberID : public RasterFontFileID {
 public:
  // Any two objects of this class match, so they all stand for the same font file.
  bool matches(const RasterFontFileID& other) const override { return dynamic_cast<const NumberID*>(&other); }
  int getRefNum() const override { return 1; }
};

struct CanvasGlyphText : ::testing::Test {
  RasterFontEngine engine{true, false, true};
  std::shared_ptr<RasterFont> font;
  std::shared_ptr<RasterFont> smallFont;  // small enough for quarter-pixel positions

  void SetUp() override {
    std::unique_ptr<RasterFontFileID> fid = std::make_unique<NumberID>();
    GString path(std::string_view{VELTO_ENGINE_RESOURCES});
    path.append("/Fonts/Helvetica.ttf");
    // Maps character codes to glyph names. Only H and O are named, so a test that draws another
    // letter must add its name here.
    std::vector<std::string> names(256);
    names['H'] = "H";
    names['O'] = "O";
    auto file =
        engine.loadTrueTypeFont(fid, path, 0, false, engine.makeUnicodeCodeToGIDMap(path, 0, false, nullptr, names));
    // A fatal failure in SetUp() makes the framework skip the test body, so the tests can use the
    // fonts without checking them.
    ASSERT_NE(file, nullptr);
    // The canvas device makes its fonts under the renderer's base matrix, a y flip.
    CanvasRenderer base(1, 1, 2, nullptr, false, 0, true);
    font = engine.getFont(file, {40, 0, 0, 40}, base.state().matrix);
    smallFont = engine.getFont(file, {16, 0, 0, 16}, base.state().matrix);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(smallFont, nullptr);
  }

  // Each fully black pixel adds 255 and each grey one its share, so antialiased edges count in
  // proportion.
  static long ink(CanvasRenderer& r) {
    long total = 0;
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x) total += 255 - qRed(pixelAt(r, x, y));
    return total;
  }
};

}  // namespace

TEST_F(CanvasGlyphText, BitmapAndOutlineGlyphsCoverTheSameInk) {
  auto bitmap = whitePage(80, 60);
  EXPECT_EQ(bitmap->fillChar('H', 10, 45, *font), canvasOk);
  auto outline = whitePage(80, 60);
  EXPECT_EQ(outline->drawGlyphOutline(*font, 'H', 0, 10, 45), canvasOk);
  const long a = ink(*bitmap), b = ink(*outline);
  // At least 50 black pixels' worth of ink, so the ratio below is not taken from an empty page.
  EXPECT_GT(a, 50 * 255);
  EXPECT_NEAR(static_cast<double>(b) / a, 1.0, 0.1);
  // The glyph stands above its baseline.
  EXPECT_LT(qRed(pixelAt(*outline, 13, 30)), 128);
  EXPECT_EQ(pixelAt(*outline, 13, 50), qRgb(255, 255, 255));
}

TEST_F(CanvasGlyphText, AutomaticFillRuleKeepsTheHoleOfAnO) {
  CanvasRendererSettings::global().autoGlyphFillMode = true;
  auto r = whitePage(80, 60);
  r->drawGlyphOutline(*font, 'O', 0, 10, 45);
  // Switched off again before the checks, since the setting is global and would carry over to
  // other tests.
  CanvasRendererSettings::global().autoGlyphFillMode = false;
  // Column 25, row 31 is near the middle of the letter, about half its height above the baseline.
  EXPECT_EQ(pixelAt(*r, 10 + 15, 45 - 14), qRgb(255, 255, 255));  // the counter stays open
  long total = 0;
  for (int x = 0; x < 80; ++x) total += qRed(pixelAt(*r, x, 45 - 14)) < 128;
  EXPECT_GE(total, 4);  // the two sides of the ring
}

// Glyphs keep their fraction of a pixel, from bitmaps (to a quarter pixel) and as outlines: drawn half a pixel
// further right, their ink moves half a pixel.
TEST_F(CanvasGlyphText, GlyphsKeepTheirFractionOfAPixel) {
  // The mean column weighted by darkness, which shows shifts smaller than a pixel. The page must
  // hold some ink, or the division is by zero.
  auto inkCentre = [](CanvasRenderer& r) {
    double sum = 0, weight = 0;
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x) {
        const double w = 255 - qRed(pixelAt(r, x, y));
        sum += w * x;
        weight += w;
      }
    return sum / weight;
  };
  auto whole = whitePage(80, 60);
  whole->fillChar('H', 10, 45, *smallFont);
  auto half = whitePage(80, 60);
  half->fillChar('H', 10.5, 45, *smallFont);
  // A glyph snapped to whole pixels would move by 0 or 1, and both lie outside the tolerance.
  EXPECT_NEAR(inkCentre(*half) - inkCentre(*whole), 0.5, 0.15);

  auto outline = whitePage(80, 60);
  outline->drawGlyphOutline(*font, 'H', 0, 10, 45);
  auto outlineHalf = whitePage(80, 60);
  outlineHalf->drawGlyphOutline(*font, 'H', 0, 10.5, 45);
  EXPECT_NEAR(inkCentre(*outlineHalf) - inkCentre(*outline), 0.5, 0.15);
}
