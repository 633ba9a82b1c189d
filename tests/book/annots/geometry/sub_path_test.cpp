/*
 * Builds paths point by point and checks what each operation leaves behind: point order, kinds,
 * counts, closed flags and boxes. Several edits take effect only in a later step, since computing
 * the bounds can also move an end point or remove a sub-path. The cases therefore keep a fixed
 * order of building, updating the bounds and then editing or reading.
 */
#include <gtest/gtest.h>

#include "path_fixture.h"

namespace {

using geometrytest::rect;

std::vector<int> kinds(const TSubPath& sub) {
  std::vector<int> result;
  for (const TPathPoint& p : sub.Points()) result.push_back(p.Kind());
  return result;
}

TEST(SubPathBuilding, AddRectRunsCounterClockwiseFromTheLowerLeftAndCloses) {
  // The corners are given upper right first; the path still starts at the lower left, so the
  // argument order does not set the direction.
  const TPath path = rect(10, 20, 0, 0);
  ASSERT_EQ(path.GetCount(), 1);
  const TSubPath& sub = path.SubPath(0);
  const std::vector<DPoint> expected{{0, 0}, {10, 0}, {10, 20}, {0, 20}, {0, 0}};
  ASSERT_EQ(sub.GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sub.GetPoint(i).Point(), expected[i]) << i;
  EXPECT_TRUE(sub.IsClosed());
  EXPECT_TRUE(path.IsClosed());
  EXPECT_FALSE(sub.IsClockwise());
}

TEST(SubPathBuilding, CloseSnapsNearEndsAndAppendsFarOnes) {
  struct Case {
    double gap;
    int count;
  };
  // The closing tolerance lies between these gaps: at 0.005 the last point is moved onto the start
  // and the count stays 3, at 0.02 a fourth point is appended.
  for (const Case c : {Case{0.005, 3}, Case{0.02, 4}}) {
    TSubPath sub;
    sub.MoveTo(0, 0);
    sub.LineTo(10, 0);
    sub.LineTo(c.gap, 0.0);
    sub.Close();
    EXPECT_EQ(sub.GetCount(), c.count) << c.gap;
    EXPECT_EQ(sub.GetPoint(sub.GetCount() - 1).Point(), (DPoint{0, 0})) << c.gap;
    EXPECT_TRUE(sub.IsClosed());
  }
}

TEST(SubPathBuilding, RecloseWithAGapBelowOneUnitOnlySetsTheFlagUntilTheBoxesAreUpdated) {
  TSubPath sub;
  sub.MoveTo(0, 0);
  sub.LineTo(10, 0);
  sub.LineTo(10, 10);
  sub.LineTo(0.6, 0);
  sub.Reclose();
  EXPECT_TRUE(sub.IsClosed());
  EXPECT_EQ(sub.GetCount(), 4);
  EXPECT_EQ(sub.GetPoint(3).x, 0.6);
  sub.UpdateBounds();
  EXPECT_EQ(sub.GetPoint(3).Point(), (DPoint{0, 0}));
}

TEST(SubPathBounds, FlatOutlinesGetAMarginAndSpecksAreDropped) {
  TPath path;
  path.MoveTo(0, 50);
  path.LineTo(100, 50);
  path.MoveTo(200, 200);
  // This outline spans only 0.008 each way, so GetBounds removes it. The line above has no height
  // but is 100 long, so it stays and its box grows by 0.005 on either side.
  path.LineTo(200.008, 200.008);
  path.LineTo(200.004, 200.001);
  path.GetBounds();
  ASSERT_EQ(path.GetCount(), 1);
  const DRect& box = path.SubPath(0).Box();
  EXPECT_NEAR(box.y2 - box.y1, 0.01, 1e-6);
  EXPECT_NEAR(box.y1, 50 - 0.005, 1e-6);
  TSubPath speck;
  speck.MoveTo(5, 5);
  speck.LineTo(5.008, 5.008);
  EXPECT_EQ(speck.UpdateBounds(), DRect{});
}

TEST(SubPathEditing, ReverseRecodesKindsAndSwapsControlPoints) {
  TSubPath sub;
  sub.MoveTo(0, 0);
  sub.CurveTo({1, 1}, {2, 1}, {3, 0});
  sub.LineTo(4, 0);
  ASSERT_EQ(kinds(sub), (std::vector<int>{1, 4, 5, 3, 2}));
  sub.Reverse();
  // Kinds are dealt out again and not carried along: the old line end (4, 0) becomes the move, (3,
  // 0) a line end, and (2, 1) the first control point.
  EXPECT_EQ(kinds(sub), (std::vector<int>{1, 2, 4, 5, 3}));
  EXPECT_EQ(sub.GetPoint(2).Point(), (DPoint{2, 1}));
  EXPECT_EQ(sub.GetPoint(4).Point(), (DPoint{0, 0}));
}

TEST(SubPathEditing, SplitAtInsertsAVertexAndAnswersItsIndex) {
  TSubPath sub;
  sub.MoveTo(0, 0);
  sub.CurveTo({0, 10}, {10, 10}, {10, 0});
  sub.LineTo(20, 0);
  // Index 3 is the curve's end. Halving the curve adds three points, 5 to 8, and the new vertex
  // takes index 3: x = (3 * 10 + 10) / 8 = 5, y = (3 * 10 + 3 * 10) / 8 = 7.5.
  EXPECT_EQ(sub.SplitAt(3, 0.5), 3);
  EXPECT_EQ(sub.GetCount(), 8);
  EXPECT_EQ(sub.GetPoint(3).Point(), (DPoint{5, 7.5}));
  EXPECT_EQ(sub.GetPoint(3).Kind(), kPointCurveEnd);
  EXPECT_TRUE(sub.GetPoint(3).type & kSplitMark);
  EXPECT_EQ(sub.SplitAt(7, 0.5), 7);
  EXPECT_EQ(sub.GetCount(), 9);
  EXPECT_EQ(sub.GetPoint(7).Point(), (DPoint{15, 0}));
  EXPECT_EQ(sub.SplitAt(1, 0.5), -1);  // a control point ends no segment
  EXPECT_EQ(sub.SplitAt(40, 0.5), -1);
}

TEST(PathEditing, SimplifyMergesShortSegmentsAndDropsNarrowSubPaths) {
  TPath path;
  path.MoveTo(0, 0);
  path.LineTo(100, 0);
  path.LineTo(103, 0);
  path.LineTo(103, 100);
  path.AddRect(200, 0, 204, 50);
  path.GetBounds();
  // The segment from x = 100 to 103 is shorter than 5 and shrinks to its middle, 101.5. The
  // rectangle is only 4 wide, so it goes entirely.
  path.Simplify(5);
  ASSERT_EQ(path.GetCount(), 1);
  const TSubPath& sub = path.SubPath(0);
  ASSERT_EQ(sub.GetCount(), 3);
  EXPECT_EQ(sub.GetPoint(1).Point(), (DPoint{101.5, 0}));
}

TEST(PathReading, GetPointOutOfRangeLeavesTheOutputAlone) {
  TPath path = rect(0, 0, 10, 10);
  path.AddRect(20, 20, 30, 30);
  TPathPoint out{7, 7, 1};
  // The index is sub-path * 10000 + point, both from zero: 20003 asks for a third sub-path, 10004
  // is the closing point of the second rectangle, and 10005 is one past it.
  path.GetPoint(20003, out);
  EXPECT_EQ(out.Point(), (DPoint{7, 7}));
  path.GetPoint(10004, out);
  EXPECT_EQ(out.Point(), (DPoint{20, 20}));
  path.GetPoint(10005, out);
  EXPECT_EQ(out.Point(), (DPoint{20, 20}));
  EXPECT_EQ(path.SubPath(0).GetPoint(99).Point(), (DPoint{0, 0}));
}

TEST(PathLifetime, CopiesAreDeepAndSelfAssignmentKeepsThePath) {
  TPath path = rect(0, 0, 10, 10);
  TPath copy = path;
  copy.Offset(5, 5);
  EXPECT_EQ(path.SubPath(0).GetPoint(0).Point(), (DPoint{0, 0}));
  EXPECT_EQ(copy.Box(), (DRect{5, 5, 15, 15}));
  TPath& same = path;
  path = same;
  EXPECT_EQ(path.GetCount(), 1);
  EXPECT_EQ(path.SubPath(0).GetCount(), 5);
  std::unique_ptr<TSubPath> removed = path.RemoveSubPath(0);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->GetCount(), 5);
  // With its only sub-path handed over to the caller, the empty path still counts as closed.
  EXPECT_TRUE(path.IsClosed());
  EXPECT_FALSE(path.RemoveSubPath(3));
}

}  // namespace
