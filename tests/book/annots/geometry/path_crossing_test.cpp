/*
 * Checks the records that describe where two paths meet, and what splitting the paths at them
 * leaves behind. FindCrossings and FindSelfCrossings fill a list with points, positions and
 * neighbouring directions; SplitAtCrossings then turns each meeting into a vertex of both paths,
 * moves the positions to those vertices and links the records into rings along each path. The
 * tests that split therefore read the positions afterwards as point indices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "book/annots/geometry/path_compare.h"
#include "path_fixture.h"

namespace {

using geometrytest::polygon;
using geometrytest::rect;

// Whether A's and B's directions alternate round the record's point.
bool alternates(const TPathCrossing& r) {
  // Directions are measured as turns from A's incoming side, and A's outgoing side cuts the full
  // turn into two sectors. The paths cross when B has one direction in each sector. At (10, 5) of
  // the overlapping squares A's outgoing side is at half a turn and B's two are at a quarter and
  // three quarters, so the comparisons differ.
  auto angle = [&r](DPoint p) { return TAngle::FromVector(p.x - r.point.x, p.y - r.point.y); };
  const TAngle reference = angle(r.aBefore);
  auto turned = [&](DPoint p) {
    double a = TAngle::Difference(angle(p), reference).angle;
    // Negative differences get a full turn added, since the sectors can only be compared on one
    // scale that starts at zero.
    return a < 0 ? a + 2 * M_PI : a;
  };
  const double aAfter = turned(r.aAfter), bBefore = turned(r.bBefore), bAfter = turned(r.bAfter);
  return (bBefore < aAfter) != (bAfter < aAfter);
}

TEST(PathCrossings, SquaresOverlappingAtACornerCrossTwice) {
  const TPath a = rect(0, 0, 10, 10), b = rect(5, 5, 15, 15);
  CrossingList crossings = TPath::FindCrossings(a, b);
  ASSERT_EQ(crossings.getLength(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(alternates(crossings[i]));
    // Separate crossings have different serials; the twin records of one self-crossing share
    // theirs, as the figure-eight test shows.
    EXPECT_NE(crossings[i].serial, crossings[1 - i].serial);
  }
  EXPECT_EQ(crossings[0].point, (DPoint{10, 5}));
  EXPECT_EQ(crossings[1].point, (DPoint{5, 10}));
}

TEST(PathCrossings, AMeetingAtAVertexIsRecordedOnce) {
  TPath a, b;
  a.MoveTo(0, 0);
  a.LineTo(10, 10);
  a.LineTo(20, 0);
  a.GetBounds();
  b.MoveTo(10, 20);
  b.LineTo(10, 10);
  b.LineTo(10, -10);
  b.GetBounds();
  CrossingList crossings = TPath::FindCrossings(a, b);
  ASSERT_EQ(crossings.getLength(), 1);
  const TPathCrossing& r = crossings[0];
  EXPECT_EQ(r.point, (DPoint{10, 10}));
  // Both paths have a vertex here, so several pairs of segments touch at this point. The one
  // record names the end of segment 1 (t = 1), not the start of segment 2.
  EXPECT_EQ(r.posA, (PathPosition{0, 1, 1}));
  // A-after lies along A's next segment, at the neighbour distance.
  EXPECT_NEAR(r.aAfter.x - 10, 20 / std::sqrt(2.0), 1e-4);
  // A's next segment is only about 14.14 long, so a neighbour at distance 20 lies beyond its end,
  // near (24.14, -4.14).
  EXPECT_NEAR(r.aAfter.y - 10, -20 / std::sqrt(2.0), 1e-4);
}

TEST(PathCrossings, IdenticalSegmentsDoNotMeet) {
  for (bool reversed : {false, true}) {
    TPath a, b;
    a.MoveTo(0, 0);
    a.LineTo(10, 10);
    if (reversed) {
      b.MoveTo(10, 10);
      b.LineTo(0, 0);
    } else {
      b.MoveTo(0, 0);
      b.LineTo(10, 10);
    }
    a.GetBounds();
    b.GetBounds();
    EXPECT_EQ(TPath::FindCrossings(a, b).getLength(), 0) << reversed;
  }
}

TEST(PathCrossings, SharedEdgePartsAreTouchingsKeptOnlyBetweenClosedPaths) {
  // The boxes share the stretch 50..60 of their bottom and top edges.
  const TPath a = rect(0, 0, 60, 12), b = rect(50, 0, 120, 12);
  CrossingList closed = TPath::FindCrossings(a, b);
  EXPECT_EQ(closed.getLength() % 2, 0);
  EXPECT_GE(closed.getLength(), 2);
  for (int i = 0; i < closed.getLength(); ++i) EXPECT_TRUE(closed[i].marks & (kTouchALeft | kTouchBLeft));
  CrossingList list = TPath::FindCrossings(a, b);
  EXPECT_EQ(TPath::FilterCrossings(a, b, list, 0), 0);
  // This path holds the same outline as a, so the different answer comes from the path's own state
  // and not from the points.
  TPath single;
  single.InsertSubPath(0, a.SubPath(0).Clone());  // a new path's flag stays open
  EXPECT_EQ(TPath::FindCrossings(single, b).getLength(), 0);
}

TEST(PathCrossings, AFigureEightCrossesItselfOnceAsTwins) {
  const TPath eight = polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  CrossingList crossings = TPath::FindSelfCrossings(eight, eight);
  ASSERT_EQ(crossings.getLength(), 2);
  EXPECT_EQ(crossings[0].twin, &crossings[1]);
  EXPECT_EQ(crossings[1].twin, &crossings[0]);
  EXPECT_EQ(crossings[0].serial, crossings[1].serial);
  EXPECT_EQ(crossings[0].point, (DPoint{5, 5}));
  // Each of the two passes through the crossing gets a record, so what is A's position in one is
  // B's position in the other.
  EXPECT_EQ(crossings[0].posA, crossings[1].posB);
  EXPECT_EQ(TPath::FindSelfCrossings(rect(0, 0, 5, 5), rect(0, 0, 5, 5)).getLength(), 0);
}

TEST(PathCrossings, SplittingPutsEveryCrossingsVertexInBothPaths) {
  TPath a = rect(0, 0, 10, 10), b = rect(5, 5, 15, 15);
  a.AddRect(30, 30, 40, 40);
  a.GetBounds();
  CrossingList crossings = TPath::FindCrossings(a, b);
  EXPECT_EQ(TPath::SplitAtCrossings(a, b, crossings), 2);
  // Two real crossings and one placeholder for A's second square, which B does not meet. The
  // placeholder links to itself, so a walk along that ring ends where it began.
  ASSERT_EQ(crossings.getLength(), 3);
  for (int i = 0; i < crossings.getLength(); ++i) {
    const TPathCrossing& r = crossings[i];
    if (r.IsPlaceholder()) {
      EXPECT_EQ(r.posA, (PathPosition{1, 0, 0}));
      EXPECT_EQ(r.nextA, &r);
      EXPECT_EQ(r.prevA, &r);
      continue;
    }
    const TPathPoint onA = a.SubPath(r.posA.subPath).GetPoint(r.posA.index);
    const TPathPoint onB = b.SubPath(r.posB.subPath).GetPoint(r.posB.index);
    EXPECT_NEAR(onA.x, r.point.x, 0.01);
    EXPECT_NEAR(onA.y, r.point.y, 0.01);
    EXPECT_NEAR(onB.x, r.point.x, 0.01);
    EXPECT_NEAR(onB.y, r.point.y, 0.01);
    EXPECT_TRUE(onA.type & kSplitMark);
    // A's ring holds just the two real records, so two steps lead back to the start.
    EXPECT_EQ(r.nextA->nextA, &r);
    EXPECT_EQ(r.nextB->prevB, &r);
  }
}

TEST(PathCrossings, ManySubPathsKeepTheirCrossingsApartAndInOrder) {
  TPath squares;
  for (int i = 0; i < 1001; ++i) squares.AddRect(i * 40.0, 0, i * 40.0 + 20, 20);
  squares.GetBounds();
  // A thin rectangle crossing the right edge of the last square twice.
  TPath thin = rect(40000 + 15, 5, 40000 + 30, 7);
  CrossingList crossings = TPath::FindCrossings(squares, thin);
  ASSERT_EQ(crossings.getLength(), 2);
  EXPECT_EQ(TPath::SplitAtCrossings(squares, thin, crossings), 2);
  const TSubPath& last = squares.SubPath(1000);
  // The square's five stored points, the first one repeated at the end, gain two. Going up the
  // right edge from (40020, 0), the new ones at y = 5 and y = 7 take indices 2 and 3.
  ASSERT_EQ(last.GetCount(), 7);
  EXPECT_NEAR(last.GetPoint(2).y, 5, 0.01);
  EXPECT_NEAR(last.GetPoint(3).y, 7, 0.01);
  EXPECT_EQ(CompareCrossings(crossings[0], crossings[0], 1), 0);
}

TEST(PathCrossings, ACrossingAtTheEndOfASegmentStillSplitsWhatFollows) {
  TPath a = polygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
  // Two records on one segment, the first at its very end.
  CrossingList list;
  TPathCrossing& first = list.Add();
  first.posA = {0, 1, 1};
  first.posB = {0, 1, 0.5};
  TPathCrossing& second = list.Add();
  // After a split at t = 1 nothing is left of the segment. Rescaling this t to the remainder would
  // give (1 - 1) / (1 - 1), so the points are checked to be finite.
  second.posA = {0, 1, 1};
  second.posB = {0, 1, 0.7};
  TPath b = a;
  TPath::SplitAtCrossings(a, b, list);
  for (int i = 1; i < a.SubPath(0).GetCount(); ++i) EXPECT_TRUE(std::isfinite(a.SubPath(0).GetPoint(i).x));
}

}  // namespace
