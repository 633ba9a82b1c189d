/*
 * Exercises path building, curve flattening, edge snapping and dashing, mostly by reading the
 * points, flags and segments that come out. Snapping works on a copy of the path's points. Dashing
 * goes through the Rasterizer of a RasterCanvas, because the pattern is part of the rasterizer's
 * state, so setLineDash has to precede makeDashedPath.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/rasterizer/path/raster_path.h"
#include "engine/render/rasterizer/path/raster_xpath.h"
#include "engine/render/rasterizer/path/stroke_adjust.h"
#include "raster_test_support.h"

TEST(RasterPath, BuildingRules) {
  RasterPath p;
  EXPECT_EQ(p.lineTo(1, 1), rasterErrNoCurPt);
  EXPECT_EQ(p.moveTo(0, 0), rasterOk);
  // A start point with no line after it cannot be followed by another moveTo. The refused calls
  // store nothing, so the length of 3 counts (0, 0), (5, 0) and the later (1, 1).
  EXPECT_EQ(p.moveTo(1, 1), rasterErrBogusPath);
  EXPECT_EQ(p.lineTo(5, 0), rasterOk);
  EXPECT_EQ(p.moveTo(1, 1), rasterOk);
  EXPECT_EQ(p.getLength(), 3);
  EXPECT_EQ(p.flags[0], rasterPathFirst);
  EXPECT_EQ(p.flags[1], rasterPathLast);

  RasterPath tri;
  tri.moveTo(0, 0);
  tri.lineTo(4, 0);
  tri.lineTo(0, 4);
  tri.lineTo(0, 0);
  tri.close(false);
  EXPECT_EQ(tri.getLength(), 4);  // the last point already repeats the first
  EXPECT_EQ(tri.flags[0] & rasterPathClosed, rasterPathClosed);
  EXPECT_EQ(tri.lineTo(1, 1), rasterErrNoCurPt);

  RasterPath forced;
  forced.moveTo(0, 0);
  forced.lineTo(4, 0);
  forced.lineTo(0, 0);
  // The forced close appends the start point even though the path already ends there: three points
  // become four.
  forced.close(true);
  EXPECT_EQ(forced.getLength(), 4);
}

TEST(RasterXPath, CurvesFlattenWithinBounds) {
  RasterPath straight;
  straight.moveTo(0, 0);
  straight.curveTo(14.5, 0, 15.5, 0, 30, 0);  // control points on the chord, near its middle
  EXPECT_EQ(RasterXPath(straight, {1, 0, 0, 1, 0, 0}, 1).segs.size(), 1u);

  RasterPath huge;
  huge.moveTo(0, 0);
  huge.curveTo(1e9, 1e9, -1e9, 1e9, 0, 1);
  const RasterXPath xp(huge, {1, 0, 0, 1, 0, 0}, 1);
  EXPECT_GT(xp.segs.size(), 100u);
  EXPECT_LE(xp.segs.size(), 1024u);
}

TEST(RasterXPath, NonFiniteDevicePointsGiveNoSegments) {
  RasterPath p;
  p.moveTo(0, 0);
  // 1e308 is finite, but the matrix scales it by 1e10, past the largest double, so only the device
  // point is infinite.
  p.lineTo(1e308, 0);
  const RasterXPath xp(p, {1e10, 0, 0, 1e10, 0, 0}, 1);
  EXPECT_FALSE(xp.isFinite());
  EXPECT_TRUE(xp.segs.empty());
}

TEST(RasterSnap, PairsSnapToWholePixelsAtLeastOneApart) {
  const RasterSnap thin(10.2, 10.4, true);
  EXPECT_EQ(thin.apply(10.2), 10);
  // Both edges round to 10; the upper one is moved to 11 and then held 0.01 short, so a span that
  // floors its ends covers pixel 10 alone.
  EXPECT_DOUBLE_EQ(thin.apply(10.4), 10.99);
  const RasterSnap wide(12.7, 10.2, false);
  EXPECT_EQ(wide.apply(10.2), 10);
  EXPECT_DOUBLE_EQ(wide.apply(12.7), 12.99);
  // The midpoint of 10.2 and 12.7 maps to the midpoint of the snapped pair; 11.0, being neither
  // edge nor midpoint, comes back unchanged.
  EXPECT_DOUBLE_EQ(wide.apply(11.45), (10 + 12.99) / 2);
  EXPECT_EQ(wide.apply(11.0), 11.0);
}

TEST(RasterSnap, MixedHintDropsEveryHint) {
  RasterPath p = rectPath(0.3, 0.3, 5.6, 5.6);
  // Segments 0 and 2 of the rectangle are its horizontal sides, segment 1 a vertical one. This
  // hint is valid by itself, yet the mixed one after it cancels it too, so y stays 0.3.
  p.addStrokeAdjustHint(0, 2, 0, 4);  // two horizontal edges
  p.addStrokeAdjustHint(0, 1, 0, 4);  // one horizontal, one vertical
  std::vector<RasterPathPoint> pts = p.pts;
  applyStrokeAdjustHints(p, pts);
  EXPECT_EQ(pts[0].y, 0.3);

  RasterPath q = rectPath(0.3, 0.3, 5.6, 5.6);
  q.addStrokeAdjustHint(0, 2, 0, 4);
  pts = q.pts;
  applyStrokeAdjustHints(q, pts);
  // 0.3 rounds to 0 and 5.6 to 6, less 0.01; horizontal edges move only y.
  EXPECT_EQ(pts[0].y, 0);
  EXPECT_DOUBLE_EQ(pts[2].y, 5.99);
  EXPECT_EQ(pts[0].x, 0.3);
}

namespace {
RasterPath line(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1) {
  RasterPath p;
  p.moveTo(x0, y0);
  p.lineTo(x1, y1);
  return p;
}
int subpaths(const RasterPath& p) {
  int n = 0;
  for (std::uint8_t f : p.flags) n += (f & rasterPathFirst) != 0;
  return n;
}
}  // namespace

TEST(RasterDash, PatternsAndPhase) {
  RasterCanvas c(200, 20);
  Rasterizer& r = *c.raster;
  const RasterPath l = line(0, 5, 100, 5);

  const RasterCoord zeros[] = {0, 0};
  r.setLineDash(zeros, 0);
  EXPECT_TRUE(r.makeDashedPath(l)->isEmpty());

  // A single entry is used for dash and gap alike: dashes start at 0, 20, 40, 60 and 80.
  const RasterCoord one[] = {10};
  r.setLineDash(one, 0);
  auto dashed = r.makeDashedPath(l);
  EXPECT_EQ(subpaths(*dashed), 5);
  EXPECT_EQ(dashed->pts[0].x, 0);
  EXPECT_EQ(dashed->pts[1].x, 10);
  EXPECT_EQ(dashed->pts[2].x, 20);

  const RasterCoord pattern[] = {10, 5};
  r.setLineDash(pattern, 15);
  auto atTotal = r.makeDashedPath(l);
  r.setLineDash(pattern, 0);
  auto atZero = r.makeDashedPath(l);
  ASSERT_EQ(atTotal->getLength(), atZero->getLength());
  for (int i = 0; i < atZero->getLength(); ++i) EXPECT_DOUBLE_EQ(atTotal->pts[i].x, atZero->pts[i].x);

  r.setLineDash(pattern, 12);  // starts 2 units into the gap
  auto shifted = r.makeDashedPath(l);
  EXPECT_DOUBLE_EQ(shifted->pts[0].x, 3);
  EXPECT_DOUBLE_EQ(shifted->pts[1].x, 13);
}

TEST(RasterDash, MinuteDashesAndUnseenStretchesStayBounded) {
  RasterCanvas c(100, 100);
  Rasterizer& r = *c.raster;
  // A dash period of a millionth of a pixel on a long line: stroked solid rather than as billions of dashes.
  const RasterCoord minute[] = {1e-6, 1e-6};
  r.setLineDash(minute, 0);
  auto solid = r.makeDashedPath(line(0, 50, 100, 50));
  EXPECT_EQ(subpaths(*solid), 1);
  EXPECT_DOUBLE_EQ(solid->pts.back().x, 100);

  // Visible dashes only where the line crosses the bitmap, though the line is a billion units long.
  const RasterCoord visible[] = {2, 2};
  r.setLineDash(visible, 0);
  auto dashes = r.makeDashedPath(line(-1e9, 50, 1e9, 50));
  EXPECT_GT(subpaths(*dashes), 20);
  EXPECT_LT(subpaths(*dashes), 100);
  for (const RasterPathPoint& p : dashes->pts) EXPECT_LT(std::abs(p.x), 200);

  // The dash phase survives the skipped stretch: dashes still start on multiples of the period.
  for (std::size_t i = 0; i < dashes->pts.size(); ++i) {
    if ((dashes->flags[i] & rasterPathFirst) && dashes->pts[i].x > -1 && dashes->pts[i].x < 90) {
      // Adding 1e9 gives the distance from the line's start; rounding can put a multiple of 4 just
      // below it, hence the test at both ends.
      const RasterCoord rem = std::fmod(dashes->pts[i].x + 1e9, 4.0);
      EXPECT_TRUE(rem < 1e-3 || rem > 4 - 1e-3) << dashes->pts[i].x;
    }
  }
}

TEST(RasterAdjustFill, ThinLineBecomesOnePixelRow) {
  RasterCanvas c(120, 5);
  c.raster->getState().strokeAdjust = true;
  EXPECT_EQ(c.raster->fill(line(0, 2, 100, 2), false), rasterOk);
  // Flooring the right end at 100 would ink one pixel more, 101 in all; adjustment holds it just
  // short of that.
  EXPECT_EQ(c.inkInRow(2), 100);
  EXPECT_EQ(c.inkInRow(1) + c.inkInRow(3), 0);
}
