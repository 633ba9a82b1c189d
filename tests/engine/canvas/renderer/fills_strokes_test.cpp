/*
 * Draws fills, dashed strokes, stroke clips and hand-made glyph bitmaps on small white pages and
 * checks single pixels against values worked out by hand. Two helpers that judge shapes, one for
 * thin rectangles and one for overlapping contours, are called directly. The bold test changes the
 * global renderer settings and puts them back to zero.
 */
#include <gtest/gtest.h>

#include "canvas_test_support.h"
#include "engine/canvas/renderer/canvas_renderer_settings.h"
#include "engine/canvas/renderer/canvas_shapes.h"
#include "engine/render/fontengine/glyph/raster_glyph_bitmap.h"

namespace {

// Counts over the half-open range from x0 up to but not including x1. Red alone is enough for
// black ink on white.
int darkInRow(CanvasRenderer& r, int y, int x0, int x1) {
  int n = 0;
  for (int x = x0; x < x1; ++x) n += qRed(pixelAt(r, x, y)) < 128;
  return n;
}

}  // namespace

TEST(CanvasFill, ThinRectangleIsOneCrispLine) {
  auto r = whitePage(320, 20);
  // The rectangle covers only 0.8 of row 10, which plain antialiasing would turn grey. The checks
  // want full black in exactly one row.
  r->fill({0, 0, 0}, rectPath(10, 10.1, 300, 0.8), false);
  int rowsTouched = 0;
  for (int y = 0; y < 20; ++y) {
    int touched = 0;
    for (int x = 0; x < 320; ++x) touched += pixelAt(*r, x, y) != qRgb(255, 255, 255);
    if (touched) {
      ++rowsTouched;
      EXPECT_EQ(darkInRow(*r, y, 0, 320), 300);
      EXPECT_EQ(pixelAt(*r, 100, y), qRgb(0, 0, 0));
    }
  }
  EXPECT_EQ(rowsTouched, 1);

  QRectF box;
  // At 1.6 wide the shape counts as thin and its box comes back unrounded. A 3 by 3 square does
  // not, and a null box pointer is accepted.
  EXPECT_TRUE(canvasThinRect(rectPath(0, 0, 1.6, 50), &box));
  EXPECT_EQ(box, QRectF(0, 0, 1.6, 50));
  EXPECT_FALSE(canvasThinRect(rectPath(0, 0, 3, 3), nullptr));
}

TEST(CanvasStroke, OddDashArrayRepeatsWholeWithPhase) {
  struct Case {
    std::vector<double> dash;
    double phase;
    std::vector<int> on;  // lit pixels of x 0 to 19
  };
  // [4 2 2] is [4 2 2 4 2 2]: on 4, off 2, on 2, off 4, on 2, off 2, ...
  const Case cases[] = {
      {{4, 2, 2}, 0, {1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1}},
      {{4, 2, 2}, 2, {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    auto r = whitePage(20, 5, false);
    r->state().lineWidth = 1;
    r->setLineDash(c.dash, c.phase);
    CanvasPath line;
    // A line of width 1 centred on y 2.5 fills row 2 exactly, so the unantialiased dashes can be
    // read as on or off.
    line.moveTo(0, 2.5);
    line.lineTo(20, 2.5);
    EXPECT_EQ(r->stroke(line), canvasOk);
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(qRed(pixelAt(*r, x, 2)) < 128, c.on[static_cast<std::size_t>(x)] == 1)
          << "x " << x << " phase " << c.phase;
  }
  auto r = whitePage(4, 4);
  EXPECT_EQ(r->stroke(CanvasPath()), canvasEmptyPath);
  EXPECT_EQ(r->fill({0, 0, 0}, CanvasPath(), false), canvasEmptyPath);
  EXPECT_EQ(r->clipToStrokePath(CanvasPath()), canvasEmptyPath);
}

TEST(CanvasStroke, StrokeClipLimitsLaterFills) {
  auto r = whitePage(30, 30, false);
  r->state().lineWidth = 4;
  CanvasPath line;
  line.moveTo(0, 15);
  line.lineTo(30, 15);
  r->clipToStrokePath(line);
  // Width 4 centred on y 15 reaches from 13 to 17, which is rows 13 to 16.
  EXPECT_EQ(r->clipBounds(), QRect(0, 13, 30, 4));
  r->fill({0, 0, 0}, rectPath(0, 0, 30, 30), false);
  EXPECT_EQ(pixelAt(*r, 10, 14), qRgb(0, 0, 0));
  EXPECT_EQ(pixelAt(*r, 10, 5), qRgb(255, 255, 255));
}

TEST(CanvasGlyphs, OverlapTestSeparatesCrossingFromNestedContours) {
  QPainterPath ring;
  ring.addRect(0, 0, 10, 10);
  ring.addRect(3, 3, 4, 4);  // an O: one contour inside the other
  EXPECT_FALSE(canvasHasOverlappingSubpaths(ring));
  QPainterPath cross;
  cross.addRect(0, 4, 10, 2);
  cross.addRect(4, 0, 2, 10);  // a plus sign drawn as two bars
  EXPECT_TRUE(canvasHasOverlappingSubpaths(cross));
}

TEST(CanvasGlyphs, BitmapGlyphTakesTheFillColourAndOpacity) {
  auto r = whitePage(10, 10);
  RasterGlyphBitmap glyph;
  glyph.x = 0;
  glyph.y = 2;
  glyph.w = 2;
  glyph.h = 2;
  glyph.aa = true;
  glyph.data = {255, 0, 128, 255};
  r->setFillColor({255, 0, 0});
  // The position is floored and the glyph's y is taken off: 4.7 gives column 4, and 6.2 gives 6 -
  // 2 = row 4.
  EXPECT_EQ(r->fillGlyph(glyph, 4.7, 6.2), canvasOk);  // lands at (4, 4)
  EXPECT_EQ(pixelAt(*r, 4, 4), qRgb(255, 0, 0));
  EXPECT_EQ(pixelAt(*r, 5, 4), qRgb(255, 255, 255));
  // Coverage 128 of red over white leaves green at 255 - 128 = 127.
  EXPECT_NEAR(qGreen(pixelAt(*r, 4, 5)), 127, 1);
}

TEST(CanvasGlyphs, SmallGlyphsAreMadeHeavierByTheBoldTables) {
  CanvasRendererSettings& settings = CanvasRendererSettings::global();
  settings.boldThreshold[1] = 8;
  settings.boldPercent[1] = 200;
  auto r = whitePage(20, 20);
  RasterGlyphBitmap glyph;
  glyph.w = 1;
  glyph.aa = true;
  for (int h : {8, 9}) {
    glyph.h = h;
    glyph.data.assign(static_cast<std::size_t>(h), 100);
    // The height doubles as the x position, so the two glyphs land in separate columns, 8 and 9.
    r->fillGlyph(glyph, h, 10);
  }
  // The settings are global, so they are reset before the checks to keep later tests unaffected.
  settings.boldThreshold[1] = settings.boldPercent[1] = 0;
  EXPECT_NEAR(qRed(pixelAt(*r, 8, 12)), 255 - 200, 1);  // coverage 100 at 200 percent
  EXPECT_NEAR(qRed(pixelAt(*r, 9, 12)), 255 - 100, 1);  // taller than the threshold: as it is
}
