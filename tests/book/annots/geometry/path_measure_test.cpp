/*
 * Checks the conversions between lengths, points and positions along a path, and the searches for
 * near and extreme points. A position pairs an index with a parameter t from 0 to 1, where the
 * index is that of the point ending the segment; index 0 therefore has no segment before it. Paths
 * put a sub-path number in front and carry lengths on from one sub-path to the next. Bounds are
 * refreshed after the points are set and before anything is measured.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "path_fixture.h"

namespace {

using geometrytest::rect;

TSubPath openRun(std::initializer_list<DPoint> points) {
  TSubPath sub;
  for (const DPoint& p : points) sub.LineTo(p.x, p.y);
  sub.UpdateBounds();
  return sub;
}

TEST(SubPathMeasure, PositionAtLength) {
  const TSubPath sub = openRun({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(sub.PositionAtLength(0), (SegmentPosition{1, 0}));
  // The first segment uses up 10, and the other 5 is half of the second.
  EXPECT_EQ(sub.PositionAtLength(15), (SegmentPosition{2, 0.5}));
  EXPECT_EQ(sub.PositionAtLength(30), (SegmentPosition{3, 1}));
  // Past the total of 30 the index becomes the point count, one more than the last segment's. A
  // NaN length ends there too.
  EXPECT_EQ(sub.PositionAtLength(31), (SegmentPosition{4, 0}));
  EXPECT_EQ(sub.PositionAtLength(NAN), (SegmentPosition{4, 0}));
}

TEST(PathMeasure, PositionAtLengthBeyondTheEndIsTheLastPoint) {
  TPath path = rect(0, 0, 10, 10);
  path.AddRect(20, 0, 30, 10);
  path.GetBounds();
  // The first square takes 40, which leaves 5 of the 10 along the second square's first side.
  // Unlike a sub-path, a path answers a length that is too great with its last point.
  EXPECT_EQ(path.GetPositionAtLength(45), (PathPosition{1, 1, 0.5}));
  EXPECT_EQ(path.GetPositionAtLength(1000), (PathPosition{1, 4, 1}));
  EXPECT_EQ(TPath().GetPositionAtLength(1), PathPosition{});
  EXPECT_EQ((PathPosition{1, 4, 1}).Packed(), 10004);
  // A packed place is the sub-path times 10,000 plus the index, so index 10,000 would read as the
  // start of the next sub-path; it gives -1 instead.
  EXPECT_EQ((PathPosition{1, 10000, 0}).Packed(), -1);
  EXPECT_EQ(PathPosition::FromPacked(20003, 0.5), (PathPosition{2, 3, 0.5}));
}

TEST(SubPathMeasure, PointAtDistanceWrapsOnClosedAndStopsOnOpenSubPaths) {
  const TPath square = rect(0, 0, 10, 10);
  const TSubPath& closed = square.SubPath(0);
  // From the middle of the last side (0, 5), 10 forward is the middle of the first side.
  const DPoint p = closed.PointAtDistance(4, 0.5, 10);
  EXPECT_NEAR(p.x, 5, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9);
  const DPoint back = closed.PointAtDistance(1, 0.5, -10);
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 5, 1e-9);
  // This is 1e300 laps of a perimeter of 40, far more than could be walked one by one.
  const DPoint laps = closed.PointAtDistance(1, 0.5, 40e300);
  EXPECT_TRUE(std::isfinite(laps.x) && std::isfinite(laps.y));

  const TSubPath open = openRun({{0, 0}, {10, 0}, {10, 10}});
  // Segment 2 has only 0.5 left from here, so the step of 1 stops at the end point.
  EXPECT_EQ(open.PointAtDistance(2, 0.95, 1), (DPoint{10, 10}));
  EXPECT_EQ(open.PointAtDistance(1, 0.05, -1), (DPoint{0, 0}));
  EXPECT_EQ(open.PointAtDistance(0, 0, 5), (DPoint{0, 0}));
  EXPECT_NEAR(open.AngleAtDistance(2, 0.5, 0).angle, M_PI / 2, 1e-12);
  EXPECT_NEAR(open.AngleAtDistance(2, 0.5, -7).angle, 0, 1e-12);  // the segment's own direction
}

TEST(SubPathMeasure, LengthBetween) {
  const TSubPath sub = openRun({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 20}});
  // Within one segment the result may be negative: (0.25 - 0.5) * 10 = -2.5. An end on an earlier
  // segment gives 0.
  EXPECT_EQ(sub.GetLengthBetween(3, 0.5, 3, 0.25), -2.5);
  EXPECT_EQ(sub.GetLengthBetween(3, 0.5, 2, 0.25), 0);
  EXPECT_EQ(sub.GetLengthBetween(0, 0, 4, 1), 40);
  EXPECT_EQ(sub.GetLengthBetween(1, 0.5, 3, 0.5), 20);
}

TEST(PathMeasure, LengthBetweenSubPathsCountsTheOnesBetween) {
  TPath path;
  for (int i = 0; i < 3; ++i) {
    path.MoveTo(0, 20.0 * i);
    path.LineTo(10, 20.0 * i);
  }
  path.GetBounds();
  EXPECT_EQ(path.GetLengthBetween({0, 0, 0}, {2, 1, 1}), 30);
  // The jump between sub-paths has no length: 5 to the end of the first, 10 for the second and 5
  // into the third.
  EXPECT_EQ(path.GetLengthBetween({0, 1, 0.5}, {2, 1, 0.5}), 20);
  EXPECT_EQ(path.GetLengthBetween({2, 1, 0}, {0, 1, 0}), 0);
  // Measuring up to a place found by length gives that length back.
  const PathPosition at = path.GetPositionAtLength(25);
  EXPECT_EQ(path.GetLengthBetween({0, 0, 0}, at), 25);
}

TEST(SubPathMeasure, FindPositionNear) {
  const TSubPath sub = openRun({{0, 0}, {100, 0}, {100, 100}});
  const TMatrix2 identity;
  EXPECT_EQ(sub.FindPositionNear(identity, 50, 3, 5, 0, 0), (SegmentPosition{1, 0.5}));
  // Never at or before the start on the start segment.
  EXPECT_EQ(sub.FindPositionNear(identity, 50, 3, 5, 1, 0.5).index, -1);
  // The foot of the point is at t = 0.5, so a start at 0.4 still finds it while a start at 0.5
  // does not.
  EXPECT_EQ(sub.FindPositionNear(identity, 50, 3, 5, 1, 0.4), (SegmentPosition{1, 0.5}));
  // Exactly tol away is not near.
  EXPECT_EQ(sub.FindPositionNear(identity, 50, 5, 5, 0, 0).index, -1);
  EXPECT_EQ(sub.FindPositionNear(identity, 500, 500, 5, 0, 0).index, -1);
}

TEST(SubPathMeasure, FindPositionNearFindsPointsOnAxisParallelSegments) {
  // Coordinates that are not whole numbers, as under a zoom: the foot of a point on the segment must still count as
  // lying on it, on a straight segment and on a straight run held as a cubic.
  const double f = 7.2f;
  for (int k = 1; k < 100; ++k) {
    SCOPED_TRACE(k);
    // The query at 40 * f is midway between 70 * f and 10 * f, so t must be 0.5 in both
    // directions.
    const double at = k * f, from = 70 * f, to = 10 * f, query = 40 * f;
    const TSubPath across = openRun({{from, at}, {to, at}});
    const TSubPath down = openRun({{at, from}, {at, to}});
    for (const SegmentPosition& found :
         {across.FindPositionNear({}, query, at, 5, 0, 0), down.FindPositionNear({}, at, query, 5, 0, 0)}) {
      EXPECT_EQ(found.index, 1);
      EXPECT_NEAR(found.t, 0.5, 1e-9);
    }
    // With its control points on its end points the cubic is a straight run with uneven speed, but
    // symmetry keeps its middle at t = 0.5.
    const TBezier run({from, at}, {from, at}, {to, at}, {to, at});
    EXPECT_NEAR(run.FindParameterNear(query, at, 2), 0.5, 1e-9);
  }
}

TEST(PathMeasure, FindPositionNearMeasuresHitsThroughTheMatrix) {
  TPath path;
  path.MoveTo(0, 0);
  path.LineTo(0, 100);
  path.MoveTo(10, 0);
  path.LineTo(10, 100);
  path.GetBounds();
  const TMatrix2 zoom{2, 0, 0, 2};
  // Mapped, the sub-paths run at x = 0 and x = 20, both within 20 of (8, 100); the first is nearer.
  EXPECT_EQ(path.FindPositionNear(zoom, 8, 100, 20, {0, 0, 0}), (PathPosition{0, 1, 0.5}));
  // Both sub-paths are within 20 again, at distances 18 and 2, so the nearer one must win over the
  // first one found.
  EXPECT_EQ(path.FindPositionNear(zoom, 18, 100, 20, {0, 0, 0}), (PathPosition{1, 1, 0.5}));
  EXPECT_EQ(path.FindPositionNear(zoom, 8, 100, 20, {5, 0, 0}), PathPosition{});
}

TEST(PathMeasure, ARepeatedGuidePointGivesFinitePositions) {
  TPath guide;
  guide.MoveTo(0, 0);
  guide.LineTo(50, 0);
  // The repeated point makes segment 2 zero long, so dividing by its length would give a t or a
  // direction that is not finite.
  guide.LineTo(50, 0);
  guide.LineTo(100, 0);
  guide.GetBounds();
  const PathPosition near = guide.FindPositionNear({}, 50, 1, 5, {0, 0, 0});
  ASSERT_TRUE(near.IsValid());
  EXPECT_TRUE(std::isfinite(near.t));
  const DPoint p = guide.GetPointAt(near, 0);
  EXPECT_NEAR(p.x, 50, 1e-9);
  EXPECT_EQ(guide.SubPath(0).PositionAtLength(50), (SegmentPosition{1, 1}));
  EXPECT_TRUE(std::isfinite(guide.GetAngleAt({0, 2, 0}, 0).angle));
}

TEST(PathMeasure, CopyUntilCopiesTheHead) {
  TPath path = rect(0, 0, 10, 10);
  path.MoveTo(20, 0);
  path.CurveTo({20, 10}, {30, 10}, {30, 0});
  path.GetBounds();
  // Index 3 is the cubic's end point, as its control points take 1 and 2. The cut at t = 0.5 falls
  // on x = (20 + 60 + 90 + 30) / 8 = 25 and y = (30 + 30) / 8 = 7.5.
  std::unique_ptr<TPath> head = path.CopyUntil({1, 3, 0.5});
  head->GetBounds();
  ASSERT_EQ(head->GetCount(), 2);
  EXPECT_EQ(head->SubPath(0).GetCount(), 5);
  ASSERT_EQ(head->SubPath(1).GetCount(), 4);
  EXPECT_EQ(head->SubPath(1).GetPoint(3).Point(), (DPoint{25, 7.5}));
}

TEST(SubPathExtremes, TopPointTiesGoLeftAndOrientationFollowsTheDirection) {
  const TPath square = geometrytest::polygon({{0, 0}, {10, 0}, {10, 20}, {0, 20}});
  // Points 2 and 3 share the greatest y, 20; point 3 has the smaller x.
  EXPECT_EQ(square.SubPath(0).FindExtremePoint(), 3);
  EXPECT_FALSE(square.SubPath(0).IsClockwise());
  TSubPath reversed = square.SubPath(0);
  reversed.Reverse();
  reversed.UpdateBounds();
  EXPECT_TRUE(reversed.IsClockwise());
  TPath circle;
  geometrytest::addCircle(circle, 50, 50, 40);
  circle.GetBounds();
  EXPECT_FALSE(circle.SubPath(0).IsClockwise());
  std::array<SegmentPosition, 4> extremes{};
  circle.SubPath(0).FindExtremes(extremes);
  // The first extreme is the top, 50 + 40 = 90, and the second the leftmost, 50 - 40 = 10.
  EXPECT_NEAR(circle.SubPath(0).PointOnSegment(extremes[0].index, extremes[0].t).y, 90, 0.5);
  EXPECT_NEAR(circle.SubPath(0).PointOnSegment(extremes[1].index, extremes[1].t).x, 10, 0.5);
}

TEST(SubPathExtremes, OrientationHoldsForOutlinesOfManyPoints) {
  // A map outline of 40,000 points: its extremes lie 10,000 points apart, which a packed place cannot tell apart.
  for (const bool clockwise : {false, true}) {
    TPath outline;
    for (int i = 0; i < 40000; ++i) {
      // A falling angle visits the same circle the other way round, which is clockwise with y
      // pointing up.
      const double angle = (clockwise ? -2 : 2) * M_PI * i / 40000;
      outline.LineTo(1000 * std::cos(angle), 1000 * std::sin(angle));
    }
    outline.ClosePath();
    outline.GetBounds();
    EXPECT_EQ(outline.SubPath(0).IsClockwise(), clockwise);
  }
}

}  // namespace
