#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "path_fixture.h"

namespace {

using geometrytest::rect;

// Answers of the searches must be -1 or finite; nothing may hang or read outside its arrays.
void expectFiniteOrNone(double value) { EXPECT_TRUE(value == -1 || std::isfinite(value)) << value; }

TPath triangleWith(double far) {
  TPath path;
  path.MoveTo(0, 0);
  path.LineTo(far, 0);
  path.CurveTo({far, far}, {10, far}, {10, 10});
  path.ClosePath();
  path.GetBounds();
  return path;
}

TEST(PathRobustness, HugeAndNonFiniteCoordinatesGiveFiniteAnswersOrNone) {
  const double values[] = {1e30, 1e300, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (const double far : values) {
    SCOPED_TRACE(far);
    const TBezier curve({0, 0}, {far, 0}, {far, far}, {10, 10});
    double best = 0;
    expectFiniteOrNone(curve.FindMaxY(best, 1));
    best = 0;
    expectFiniteOrNone(curve.FindMinXAtY(best, 5, 1));
    expectFiniteOrNone(curve.FindParameterNear(5, 5, 2));
    DRect box{0, 0, 10, 10};
    curve.ExtendBounds(box);
    EXPECT_GE(curve.Flatness(), 0);

    TPath path = triangleWith(far);
    TPath square = rect(0, 0, 5, 5);
    if (path.GetCount() == 0) continue;
    const TSubPath& sub = path.SubPath(0);
    std::array<SegmentPosition, 4> extremes{};
    sub.FindExtremes(extremes);
    (void)sub.IsClockwise();
    (void)sub.FindExtremePoint();
    const PathPosition near = path.FindPositionNear({}, 5, 5, 20, {0, 0, 0});
    expectFiniteOrNone(near.t);
    (void)path.GetPointAt({0, 1, 0.5}, 1e300);
    (void)path.GetPositionAtLength(1e300);

    EXPECT_LE(TPath::FindCrossings(path, square).getLength(), 8);
    const int relation = TSubPath::Relation(sub, square.SubPath(0), 7);
    EXPECT_TRUE(relation >= 0 && relation <= 3);
    (void)TPath::ContainmentLists(path);

    TPath a = path, b = square;
    const CombinedPath combined = TPath::Combine(a, b);
    ASSERT_TRUE(combined.path);
    TPath both = path;
    both.Append(square);
    both.GetBounds();
    (void)TPath::Normalize(both);
    EXPECT_EQ(TPath::SplitSelfIntersections(both), 1);
  }
}

TEST(PathRobustness, ALongRisingCurveEndsItsExtremeSearch) {
  // Every leaf of a curve that keeps rising beats the last; the depth bound keeps that to a few hundred thousand.
  const TBezier rising({0, 0}, {0, 1e12}, {1, 1e12}, {1, 2e12});
  double best = -1;
  EXPECT_GE(rising.FindMaxY(best, 0.001), 0);
  EXPECT_GT(best, 1e12);
}

TEST(PathRobustness, ClassifyingPathsOfMoreThan10000SubPathsStaysInsideThem) {
  TPath many, one = rect(-100, -100, -90, -90);
  for (int i = 0; i < 10002; ++i) many.AddRect(i * 20.0, 0, i * 20.0 + 10, 10);
  many.GetBounds();
  CrossingList crossings = TPath::FindCrossings(many, one);
  TPath::SplitAtCrossings(many, one, crossings);
  const NestingLists listsMany(many.GetCount()), listsOne(1);
  EXPECT_TRUE(TPath::ClassifyCrossings(many, one, listsMany, listsOne, crossings));
  for (int i = 0; i < crossings.getLength(); ++i) {
    EXPECT_EQ(crossings[i].marks, crossings[i].posA.IsValid() ? kFollowAOutsideB : kFollowBOutsideA);
  }
}

TEST(PathRobustness, InconsistentMarksEndTheTraceAndSayIncomplete) {
  TPath a = rect(0, 0, 10, 10), b = rect(5, 5, 15, 15);
  a.Transform({72, 0, 0, 72});
  b.Transform({72, 0, 0, 72});
  CrossingList crossings = TPath::FindCrossings(a, b);
  TPath::SplitAtCrossings(a, b, crossings);
  // Both crossings claim that A enters B: no outline can close through them.
  for (int i = 0; i < crossings.getLength(); ++i) crossings[i].marks = kEnteringMarks;
  // Rings that lead into a record that only leads to itself, never back to the start.
  TPathCrossing& start = crossings[0];
  TPathCrossing& trap = crossings[1];
  start.nextA = start.nextB = start.prevA = start.prevB = &trap;
  trap.nextA = trap.nextB = trap.prevA = trap.prevB = &trap;
  bool complete = true;
  const TPath traced = TPath::TraceBoolean(kBooleanUnion, a, b, crossings, complete);
  EXPECT_FALSE(complete);
  EXPECT_LE(traced.GetCount(), 2);

  // A meeting of two outlines that run together on both sides, as far as any probe reaches: nothing tells whether A
  // enters B there.
  TPath same = rect(0, 0, 720, 720), twin = rect(0, 0, 720, 720);
  CrossingList unclassifiable;
  TPathCrossing& meeting = unclassifiable.Add();
  meeting.point = {720, 0};
  meeting.aBefore = meeting.aAfter = meeting.bBefore = meeting.bAfter = meeting.point;
  meeting.posA = meeting.posB = {0, 1, 1};
  meeting.nextA = meeting.prevA = meeting.nextB = meeting.prevB = &meeting;
  const NestingLists lists(1);
  EXPECT_FALSE(TPath::ClassifyCrossings(same, twin, lists, lists, unclassifiable));
  bool whole = true;
  (void)TPath::TraceBoolean(kBooleanUnion, same, twin, unclassifiable, whole);
}

}  // namespace
