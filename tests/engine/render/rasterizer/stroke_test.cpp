#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "raster_test_support.h"

namespace {
RasterPath square() { return rectPath(20, 20, 80, 80); }

struct Corner {
  int outerX, outerY;  // a pixel a miter covers and a bevel leaves
};
const Corner corners[] = {{16, 16}, {83, 16}, {83, 83}, {16, 83}};
}  // namespace

TEST(RasterStroke, ClosedSquareHasFourMitersOrFourBevels) {
  for (RasterCoord limit : {10.0, 1.0}) {
    RasterCanvas c(100, 100);
    RasterState& st = c.raster->getState();
    st.lineWidth = 10;
    st.lineJoin = 0;
    st.miterLimit = limit;
    EXPECT_EQ(c.raster->stroke(square()), rasterOk);
    for (const Corner& k : corners) {
      EXPECT_EQ(c.grey(k.outerX, k.outerY), limit > 1 ? 0 : 255) << limit << " " << k.outerX << "," << k.outerY;
      EXPECT_EQ(c.grey(k.outerX + (k.outerX < 50 ? 4 : -4), k.outerY), 0);
    }
    EXPECT_EQ(c.grey(50, 50), 255);
    EXPECT_EQ(c.grey(50, 22), 0);
  }
}

TEST(RasterStroke, ReversalNeverGetsAMiter) {
  RasterCanvas c(100, 40);
  RasterState& st = c.raster->getState();
  st.lineWidth = 6;
  st.miterLimit = 1000;
  RasterPath back;
  back.moveTo(10, 20);
  back.lineTo(60, 20);
  back.lineTo(20, 20);
  c.raster->stroke(back);
  EXPECT_EQ(c.grey(58, 20), 0);
  EXPECT_EQ(c.grey(65, 20), 255);
}

TEST(RasterStroke, LoneMoveToPaintsADotWithRoundCapsOnly) {
  for (int cap : {0, 1, 2}) {
    RasterCanvas c(40, 40);
    RasterState& st = c.raster->getState();
    st.lineWidth = 10;
    st.lineCap = cap;
    RasterPath dot;
    dot.moveTo(20, 20);
    c.raster->stroke(dot);
    EXPECT_EQ(c.grey(20, 20), cap == 1 ? 0 : 255) << cap;
    if (cap == 1) {
      EXPECT_EQ(c.grey(16, 20), 0);
      EXPECT_EQ(c.grey(26, 20), 255);
    }
  }
}

TEST(RasterStroke, RepeatedLastPointKeepsTheEndCap) {
  RasterCanvas c(60, 20);
  RasterState& st = c.raster->getState();
  st.lineWidth = 6;
  st.lineCap = 2;
  RasterPath p;
  p.moveTo(10, 10);
  p.lineTo(40, 10);
  p.lineTo(40, 10);
  c.raster->stroke(p);
  EXPECT_EQ(c.grey(41, 10), 0);  // the projecting cap reaches 3 beyond the end
  EXPECT_EQ(c.grey(8, 10), 0);
  EXPECT_EQ(c.grey(45, 10), 255);
}

TEST(RasterStroke, AdjustedOnePixelLineCoversOneRow) {
  RasterCanvas c(60, 20);
  RasterState& st = c.raster->getState();
  st.lineWidth = 1;
  st.strokeAdjust = true;
  RasterPath p;
  p.moveTo(5, 10.3);
  p.lineTo(50, 10.3);
  c.raster->stroke(p);
  EXPECT_EQ(c.inkInRow(10), 45);
  EXPECT_EQ(c.inkInRow(9) + c.inkInRow(11), 0);
}

TEST(RasterStroke, ThinAndMinimumWidthLines) {
  RasterPath diag;
  diag.moveTo(0.5, 0.5);
  diag.lineTo(9.5, 9.5);
  {
    RasterCanvas c(10, 10);  // width 0, no minimum: one pixel per row
    c.raster->stroke(diag);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(c.inkInRow(y), 1) << y;
    EXPECT_EQ(c.grey(4, 4), 0);
  }
  {
    RasterCanvas c(10, 10, rasterModeMono8, true);
    c.raster->minLineWidth = 0.5;
    c.raster->stroke(diag);
    EXPECT_GT(c.grey(4, 4), 0);  // antialiased at half a pixel: grey, not black
    EXPECT_LT(c.grey(4, 4), 255);
  }
  {
    RasterCanvas c(20, 3, rasterModeMono1, false, false, {255, 255, 255});
    c.raster->getState().lineWidth = 1;
    RasterPath h;
    h.moveTo(0, 1.5);
    h.lineTo(20, 1.5);
    c.raster->stroke(h);
    EXPECT_EQ(c.inkInRow(1), 20);  // device width 1 takes the one-pixel path on one-bit bitmaps
    EXPECT_EQ(c.inkInRow(0) + c.inkInRow(2), 0);
  }
}

TEST(RasterStroke, SegmentReachingTheClipOnlyAtACornerIsDrawn) {
  RasterCanvas c(50, 50);
  Rasterizer& r = *c.raster;
  RasterState& st = r.getState();
  const RasterCoord k = std::sqrt(0.5);
  st.matrix = {k, k, -k, k, 25, -20};
  st.lineWidth = 20;
  st.lineCap = 2;
  RasterPath p;
  p.moveTo(0, 0);
  p.lineTo(20, 0);
  r.stroke(p);
  // Only the corner of the pen area near device (39, 8) lies inside the bitmap.
  EXPECT_EQ(c.grey(39, 4), 0);
  EXPECT_EQ(c.grey(39, 12), 255);
  EXPECT_EQ(c.grey(10, 2), 255);
}

TEST(RasterStroke, DashedStroke) {
  RasterCanvas c(100, 10);
  Rasterizer& r = *c.raster;
  r.getState().lineWidth = 2;
  const RasterCoord dash[] = {10, 10};
  r.setLineDash(dash, 0);
  RasterPath p;
  p.moveTo(0, 5);
  p.lineTo(100, 5);
  r.stroke(p);
  EXPECT_EQ(c.grey(5, 5), 0);
  EXPECT_EQ(c.grey(15, 5), 255);
  EXPECT_EQ(c.grey(25, 5), 0);
}

TEST(RasterStroke, FillAlphaBelowOneByteDrawsNothing) {
  RasterCanvas c(10, 10);
  c.raster->getState().fillAlpha = 0.001;
  EXPECT_EQ(c.raster->fill(rectPath(0, 0, 10, 10), false), rasterOk);
  EXPECT_EQ(c.inkTotal(), 0);
  EXPECT_EQ(c.raster->fill(RasterPath(), false), rasterOk);
  c.raster->getState().fillAlpha = 1;
  EXPECT_EQ(c.raster->fill(RasterPath(), false), rasterErrEmptyPath);
  EXPECT_EQ(c.raster->stroke(RasterPath()), rasterErrEmptyPath);
}

TEST(RasterStroke, HugeCoordinatesAndDeepZoomStayBounded) {
  // A 600 × 400 tile in the middle of a page drawn at 6400%: the page fill covers the tile, a stroke with ends at
  // 1e10 crosses it, and only the tile's rows are ever scanned.
  RasterCanvas c(600, 400, rasterModeRGB8, true);
  Rasterizer& r = *c.raster;
  RasterState& st = r.getState();
  st.matrix = {64, 0, 0, 64, -19000, -25000};
  st.fillColor = {0, 0, 255};
  EXPECT_EQ(r.fill(rectPath(0, 0, 612, 792), false), rasterOk);
  EXPECT_EQ(c.rgb(0, 0), (RasterColor{0, 0, 255}));
  EXPECT_EQ(c.rgb(599, 399), (RasterColor{0, 0, 255}));

  st.strokeColor = {255, 0, 0};
  st.lineWidth = 0.1;
  st.lineCap = 1;
  RasterPath far;
  far.moveTo(-1e10, 394);
  far.lineTo(1e10, 394);
  far.curveTo(1e10, 1e10, -1e10, 1e10, -1e10, 394);
  EXPECT_EQ(r.stroke(far), rasterOk);
  EXPECT_EQ(c.rgb(300, 216), (RasterColor{255, 0, 0}));

  st.lineWidth = 0;
  EXPECT_EQ(r.stroke(far), rasterOk);
  RasterPath bogus;
  bogus.moveTo(0, 0);
  bogus.lineTo(std::numeric_limits<double>::infinity(), 5);
  bogus.lineTo(5, 5);
  EXPECT_EQ(r.fill(bogus, false), rasterOk);
  EXPECT_EQ(r.stroke(bogus), rasterOk);
}

TEST(RasterStroke, ThinClosedPathDoublingBackPaintsOnlyItsOwnSides) {
  // Four axis-aligned corners that are not a box: along the top and back, then down the left side and back up.
  RasterCanvas c(50, 50, rasterModeMono8, true);
  c.raster->getState().lineWidth = 1;
  RasterPath p;
  p.moveTo(10.5, 10.5);
  p.lineTo(40.5, 10.5);
  p.lineTo(10.5, 10.5);
  p.lineTo(10.5, 40.5);
  p.close();
  c.raster->stroke(p);
  EXPECT_EQ(c.grey(25, 10), 0);
  EXPECT_EQ(c.grey(10, 25), 0);
  EXPECT_EQ(c.grey(40, 25), 255);  // the box's right side, which the path does not have
  EXPECT_EQ(c.grey(25, 40), 255);  // and its bottom

  RasterCanvas box(50, 50, rasterModeMono8, true);
  box.raster->getState().lineWidth = 1;
  box.raster->stroke(rectPath(10.5, 10.5, 40.5, 40.5));
  for (const auto& [x, y] : {std::pair{25, 10}, {10, 25}, {40, 25}, {25, 40}}) EXPECT_EQ(box.grey(x, y), 0);
  EXPECT_EQ(box.grey(25, 25), 255);
}

TEST(RasterStroke, ThinStrokesKeepTheirJoinsAndCaps) {
  // A box's outer corner pixel and a line's end pixel, under a pen three pixels wide: only mitred corners and
  // square ends cover them whole.
  struct Case {
    const char* name;
    bool box;
    int join, cap;
    double miterLimit;
    bool covered;
  };
  for (const Case& c : {Case{"mitre", true, 0, 0, 10, true}, Case{"round join", true, 1, 0, 10, false},
                        Case{"bevel", true, 2, 0, 10, false}, Case{"mitre over its limit", true, 0, 0, 1.2, false},
                        Case{"square cap", false, 0, 2, 10, true}, Case{"round cap", false, 0, 1, 10, false}}) {
    RasterCanvas canvas(50, 50, rasterModeMono8, true);
    RasterState& st = canvas.raster->getState();
    st.lineWidth = 3;
    st.lineJoin = c.join;
    st.lineCap = c.cap;
    st.miterLimit = c.miterLimit;
    RasterPath line;
    line.moveTo(10.5, 25.5);
    line.lineTo(40.5, 25.5);
    canvas.raster->stroke(c.box ? rectPath(10.5, 10.5, 40.5, 40.5) : line);
    const int grey = c.box ? canvas.grey(9, 9) : canvas.grey(9, 24);
    EXPECT_EQ(grey == 0, c.covered) << c.name << ": " << grey;
  }
}
