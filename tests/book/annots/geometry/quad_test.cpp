/*
 * Exercises a four-corner quad's overlap and containment tests against rectangles, with its
 * corners in either order, with a horizontal first edge, and with no corners at all.
 */
#include "book/annots/geometry/quad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

TQuad quadOf(std::array<DPoint, 4> corners) {
  TQuad quad;
  quad.Init(corners.data());
  return quad;
}

TEST(Quad, RotatedQuadrilateralsMeetRectanglesInsideThemWhicheverWayTheyRun) {
  std::array<DPoint, 4> diamond{DPoint{0, 50}, {50, 0}, {100, 50}, {50, 100}};
  for (bool reversed : {false, true}) {
    if (reversed) std::reverse(diamond.begin(), diamond.end());
    const TQuad quad = quadOf(diamond);
    EXPECT_TRUE(QuadIntersectsRect({45, 45, 55, 55}, quad)) << reversed;
    EXPECT_TRUE(TQuad::ContainsRect(quad, {45, 45, 55, 55})) << reversed;
    EXPECT_FALSE(QuadIntersectsRect({0, 0, 10, 10}, quad)) << reversed;    // box corner outside the diamond
    EXPECT_TRUE(QuadIntersectsRect({40, -10, 60, 10}, quad)) << reversed;  // crosses its lower corner
    EXPECT_TRUE(QuadIntersectsRect({-10, -10, 110, 110}, quad)) << reversed;
  }
}

// The first edge lies along y = 0, so the quad passes as axis parallel and its box, 0..100 by
// 0..50, is tested instead of its outline. The outline misses (100, 50) and (0, 10), yet the box
// accepts both; from x = 100.5 on, a rectangle misses the box too.
TEST(Quad, AHorizontalFirstEdgeIsJudgedByTheBox) {
  const TQuad slanted = quadOf({DPoint{0, 0}, {100, 0}, {80, 50}, {20, 50}});
  EXPECT_TRUE(slanted.IsAxisParallel());
  EXPECT_TRUE(QuadIntersectsRect({100, 50, 120, 70}, slanted));  // touches only the box's corner
  EXPECT_FALSE(QuadIntersectsRect({100.5, 50, 120, 70}, slanted));
  EXPECT_TRUE(TQuad::ContainsRect(slanted, {0, 0, 10, 10}));
}

TEST(Quad, InitWithoutPointsIsAllZero) {
  TQuad quad;
  quad.Init(nullptr);
  EXPECT_EQ(quad.p0, (DPoint{}));
  EXPECT_EQ(quad.p3, (DPoint{}));
  EXPECT_EQ(quad.box, DRect{});
}

}  // namespace
