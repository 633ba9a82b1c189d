/*
 * Checks makeStrokePath, which turns a line into an outline whose fill is the stroke. The outline
 * consists of separate subpaths for the visible segments and the joins, so counting starting
 * points reveals extra or lost pieces; filling it on a canvas then shows where ink lands. The
 * width is an argument, while caps, joins and miter limit come from the rasterizer's state.
 */
#include <gtest/gtest.h>

#include "raster_test_support.h"

namespace {
int countMoveTos(const RasterPath& p) {
  int n = 0;
  for (std::uint8_t f : p.flags) n += (f & rasterPathFirst) != 0;
  return n;
}
}  // namespace

TEST(RasterStrokeOutline, LonePointGivesADiscOnlyWithRoundCaps) {
  for (int cap : {0, 1, 2}) {
    RasterCanvas c(40, 40);
    c.raster->getState().lineCap = cap;
    RasterPath dot;
    dot.moveTo(20, 20);
    auto outline = c.raster->makeStrokePath(dot, 10);
    if (cap != 1) {
      EXPECT_TRUE(outline->isEmpty()) << cap;
      continue;
    }
    // The disc is four curves with radius 5 around 20, so it reaches from 15 to 25.
    EXPECT_EQ(outline->curveCount, 4);
    c.raster->fill(*outline, false);
    EXPECT_EQ(c.grey(20, 20), 0);
    EXPECT_EQ(c.grey(16, 20), 0);
    EXPECT_EQ(c.grey(26, 20), 255);
  }
}

TEST(RasterStrokeOutline, RepeatedPointsMakeNoExtraPieces) {
  RasterCanvas c(100, 100);
  c.raster->getState().lineJoin = 2;
  RasterPath p;
  p.moveTo(10, 10);
  p.lineTo(10, 10);
  p.lineTo(50, 10);
  p.lineTo(50, 10);
  p.lineTo(50, 50);
  auto outline = c.raster->makeStrokePath(p, 4);
  EXPECT_EQ(countMoveTos(*outline), 3);  // two segments and the join between them
}

TEST(RasterStrokeOutline, ClosedSquareOutlineMatchesTheStroke) {
  // A right-angled miter is √2 ≈ 1.41 times the width: within limit 10, but over limit 1, where a
  // bevel from (15, 20) to (20, 15) misses pixel (16, 16).
  for (RasterCoord limit : {10.0, 1.0}) {
    RasterCanvas c(100, 100);
    RasterState& st = c.raster->getState();
    st.miterLimit = limit;
    auto outline = c.raster->makeStrokePath(rectPath(20, 20, 80, 80), 10);
    // Four pieces and four joins, the closing one included; no caps.
    EXPECT_EQ(countMoveTos(*outline), 8);
    c.raster->fill(*outline, false);
    for (auto [x, y] : {std::pair{16, 16}, std::pair{83, 16}, std::pair{83, 83}, std::pair{16, 83}}) {
      EXPECT_EQ(c.grey(x, y), limit > 1 ? 0 : 255) << x << "," << y;
    }
    EXPECT_EQ(c.grey(50, 50), 255);
    EXPECT_EQ(c.grey(50, 18), 0);
  }
}

TEST(RasterStrokeOutline, StraightContinuationAndReversal) {
  RasterCanvas c(200, 40);
  // Even this high limit must not give the reversal a miter, which would be endlessly long.
  c.raster->getState().miterLimit = 100;
  RasterPath straight;
  straight.moveTo(10, 20);
  straight.lineTo(50, 20);
  straight.lineTo(90, 20);
  auto a = c.raster->makeStrokePath(straight, 6);
  c.raster->fill(*a, false);
  EXPECT_EQ(c.grey(50, 16), 255);  // a miter of length zero: nothing beyond the line's edge
  EXPECT_EQ(c.grey(50, 18), 0);

  RasterPath back;
  back.moveTo(110, 20);
  back.lineTo(150, 20);
  back.lineTo(120, 20);
  auto b = c.raster->makeStrokePath(back, 6);
  c.raster->fill(*b, false);
  EXPECT_EQ(c.grey(152, 20), 255);  // no miter point beyond the turn
  EXPECT_EQ(c.grey(148, 20), 0);
}

TEST(RasterStrokeOutline, CulledSegmentLeavesNeighboursIntact) {
  RasterCanvas c(100, 100);
  RasterState& st = c.raster->getState();
  st.lineWidth = 4;
  st.lineCap = 2;
  RasterPath p;
  p.moveTo(10, 50);
  p.lineTo(50, 50);
  p.lineTo(50, 1000);
  p.lineTo(1000, 1000);
  auto outline = c.raster->makeStrokePath(p, 4);
  EXPECT_EQ(countMoveTos(*outline), 4);  // two visible segments with the joins after them; the far one is gone
  c.raster->fill(*outline, false);
  // The projecting cap adds half the width, 2, so ink starts at x = 8.
  EXPECT_EQ(c.grey(8, 50), 0);  // the start cap
  EXPECT_EQ(c.grey(50, 99), 0);
}

TEST(RasterStrokeOutline, AdjustedOutlineSnapsToPixels) {
  RasterCanvas c(60, 20);
  RasterState& st = c.raster->getState();
  st.strokeAdjust = true;
  RasterPath p;
  p.moveTo(5.4, 10.3);
  p.lineTo(50.2, 10.3);
  auto outline = c.raster->makeStrokePath(p, 1);
  EXPECT_FALSE(outline->hints.empty());
  c.raster->fill(*outline, false);
  // The edges at y 9.8 and 10.8 snap to 10 and 10.99, which is row 10 only; the ends at x 5.4 and
  // 50.2 snap to 5 and 49.99, which is pixels 5 to 49.
  EXPECT_EQ(c.inkInRow(10), 45);
  EXPECT_EQ(c.inkInRow(9) + c.inkInRow(11), 0);
}
