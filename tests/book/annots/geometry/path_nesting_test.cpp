/*
 * Checks which outlines lie inside which, and the directions and order derived from that.
 * ContainmentLists gives each sub-path the indices of the outlines around it, nearest first;
 * OrientByNesting and FindInnermostContainer take those lists together with the path. The lists go
 * by index, so they fit only while the sub-paths keep their order.
 */
#include <gtest/gtest.h>

#include "path_fixture.h"

namespace {

using geometrytest::polygon;
using geometrytest::rect;

TEST(SubPathRelation, Cases) {
  struct Case {
    const char* name;
    TPath a, b;
    // Mode 1 asks only about crossing, 6 only about containment and 7 about both. The answers are
    // 0 for neither, 1 for crossing, 2 for a inside b and 3 for b inside a.
    int mode, relation;
  };
  // The notch spans x from 30 to 70 above y = 30. A square there lies within the U's box but
  // outside its outline, so comparing boxes is not enough.
  const TPath u = polygon({{0, 0}, {100, 0}, {100, 100}, {70, 100}, {70, 30}, {30, 30}, {30, 100}, {0, 100}});
  const Case cases[] = {
      {"boxes touching along an edge", rect(0, 0, 10, 10), rect(10, 0, 20, 10), 7, 0},
      {"crossing squares, crossing test", rect(0, 0, 10, 10), rect(5, 5, 15, 15), 1, 1},
      {"crossing squares, containment test", rect(0, 0, 10, 10), rect(5, 5, 15, 15), 6, 0},
      {"a inside b", rect(20, 20, 30, 30), rect(0, 0, 100, 100), 6, 2},
      {"b inside a", rect(0, 0, 100, 100), rect(20, 20, 30, 30), 6, 3},
      {"a square in the notch of a U", rect(40, 50, 60, 70), u, 6, 0},
      {"a square in the leg of a U", rect(10, 50, 20, 70), u, 6, 2},
      {"apart", rect(0, 0, 10, 10), rect(50, 50, 60, 60), 7, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TSubPath::Relation(c.a.SubPath(0), c.b.SubPath(0), c.mode), c.relation) << c.name;
  }
}

TEST(PathNesting, AHoleIsHeldByItsOutlineAndRunsTheOtherWay) {
  for (bool holeFirst : {false, true}) {
    for (bool reversed : {false, true}) {
      TPath path;
      const auto addOutline = [&] { path.Append(rect(0, 0, 100, 100)); };
      const auto addHole = [&] {
        // This hole already runs clockwise and must be left alone; the other runs like the outline
        // and must be turned.
        if (reversed) {
          path.Append(polygon({{20, 20}, {20, 80}, {80, 80}, {80, 20}}));
        } else {
          path.Append(rect(20, 20, 80, 80));
        }
      };
      if (holeFirst) {
        addHole();
        addOutline();
      } else {
        addOutline();
        addHole();
      }
      path.GetBounds();
      const int hole = holeFirst ? 0 : 1, outline = 1 - hole;
      const NestingLists lists = TPath::ContainmentLists(path);
      EXPECT_EQ(lists[hole], std::vector<int>{outline});
      EXPECT_TRUE(lists[outline].empty());
      TPath::OrientByNesting(path, lists);
      EXPECT_FALSE(path.SubPath(outline).IsClockwise());
      EXPECT_TRUE(path.SubPath(hole).IsClockwise());
    }
  }
}

TEST(PathNesting, ThreeNestedSquaresAlternate) {
  TPath path;
  path.Append(polygon({{40, 40}, {40, 60}, {60, 60}, {60, 40}}));
  path.Append(rect(0, 0, 100, 100));
  path.Append(polygon({{20, 20}, {20, 80}, {80, 80}, {80, 20}}));
  path.GetBounds();
  const NestingLists lists = TPath::ContainmentLists(path);
  EXPECT_EQ(lists[0], (std::vector<int>{2, 1}));
  EXPECT_TRUE(lists[1].empty());
  EXPECT_EQ(lists[2], std::vector<int>{1});
  // Nesting depth decides the direction: sub-paths 1 and 0, at depths 0 and 2, run
  // counter-clockwise and sub-path 2, at depth 1, clockwise. Sub-path 0 starts out clockwise, so
  // it has to be turned.
  TPath::OrientByNesting(path, lists);
  EXPECT_FALSE(path.SubPath(0).IsClockwise());
  EXPECT_FALSE(path.SubPath(1).IsClockwise());
  EXPECT_TRUE(path.SubPath(2).IsClockwise());
  EXPECT_EQ(TPath::FindInnermostContainer(rect(45, 45, 50, 50).SubPath(0), path, lists), 0);
  EXPECT_EQ(TPath::FindInnermostContainer(rect(10, 10, 15, 15).SubPath(0), path, lists), 1);
  EXPECT_EQ(TPath::FindInnermostContainer(rect(200, 10, 215, 15).SubPath(0), path, lists), -1);
}

TEST(PathNesting, SortByTopKeepsEqualTopsInOrder) {
  TPath path;
  path.Append(rect(0, 0, 10, 10));
  path.Append(rect(50, 0, 60, 30));
  path.Append(rect(20, 5, 30, 10));
  path.GetBounds();
  TPath::SortSubPathsByTop(path);
  // The tops are 10, 30 and 10: the highest comes first, and the two equal ones keep the order in
  // which they were added.
  EXPECT_EQ(path.SubPath(0).Box().x1, 50);
  EXPECT_EQ(path.SubPath(1).Box().x1, 0);
  EXPECT_EQ(path.SubPath(2).Box().x1, 20);
  EXPECT_TRUE(path.IsClosed());
}

}  // namespace
