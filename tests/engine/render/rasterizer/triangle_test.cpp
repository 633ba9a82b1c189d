/*
 * Checks how a triangle is cut at its middle row, which columns getSpan gives for a row, and which
 * pixels the fill calls paint.
 */
#include <gtest/gtest.h>

#include "engine/render/rasterizer/triangle/raster_triangle.h"
#include "raster_test_support.h"

TEST(RasterTriangle, SplitsAtTheMiddleRow) {
  const RasterTriangle t(0, 0, 10, 5, 0, 10);
  ASSERT_EQ(t.nParts, 2);
  const RasterTrianglePart& a = t.parts[0];
  const RasterTrianglePart& b = t.parts[1];
  EXPECT_EQ((std::array{a.x0, a.y0, a.x1, a.y1, a.x2, a.y2}), (std::array{0, 0, 0, 5, 10, 5}));
  // Both parts contain row 5: the first ends on it and the second starts there.
  EXPECT_EQ((std::array{b.x0, b.y0, b.x1, b.y1, b.x2, b.y2}), (std::array{0, 5, 10, 5, 0, 10}));
  int l, r;
  EXPECT_FALSE(t.getSpan(-1, l, r));
  EXPECT_FALSE(t.getSpan(11, l, r));
  ASSERT_TRUE(t.getSpan(5, l, r));
  EXPECT_EQ(l, 0);
  EXPECT_EQ(r, 10);
  ASSERT_TRUE(t.getSpan(8, l, r));
  EXPECT_EQ(r, 4);  // 10 − 3 × 10 / 5 = 4
}

TEST(RasterTriangle, IntegerSpansTruncateTowardZero) {
  const RasterTriangle t(10, 0, 0, 3, 20, 3);  // flat bottom, left edge leaning left
  int l, r;
  ASSERT_TRUE(t.getSpan(1, l, r));
  // Rounding down would give −4 and so column 6.
  EXPECT_EQ(l, 7);  // 1 × −10 / 3 = −3.33 → −3
  EXPECT_EQ(r, 13);
}

TEST(RasterTriangle, OneRowSpansAllThreeVertices) {
  const RasterTriangle t(5, 4, 1, 4, 9, 4);
  ASSERT_EQ(t.nParts, 1);
  // With all vertices on row 4 there is no height to divide by when an edge is followed.
  EXPECT_EQ(t.parts[0].dy, 0);
  int l, r;
  ASSERT_TRUE(t.getSpan(4, l, r));
  EXPECT_EQ(l, 1);
  EXPECT_EQ(r, 9);
  // Here the first vertex lies furthest right, so the span must come from all three and not from a
  // fixed pair.
  const RasterTriangle u(12, 4, 1, 4, 9, 4);
  ASSERT_TRUE(u.getSpan(4, l, r));
  EXPECT_EQ(l, 1);
  EXPECT_EQ(r, 12);
}

TEST(RasterTriangle, FillsReachOneColumnLeftward) {
  RasterCanvas c(30, 30);
  c.raster->fillTriangle(10, 0, 10, 20, 20, 20);
  EXPECT_EQ(c.grey(9, 10), 0);  // one column left of the vertical edge, so neighbours leave no seam
  EXPECT_EQ(c.grey(8, 10), 255);
  // The slanted edge is at 10 + 10 × 10 / 20 = 15 on this row.
  EXPECT_EQ(c.grey(14, 10), 0);

  RasterCanvas edge(30, 30);
  edge.raster->fillTriangle(0, 0, 0, 20, 10, 20);
  EXPECT_EQ(edge.grey(0, 10), 0);  // a span at column 0 stays there

  // Partly clipped by a clip path, and a list of triangles.
  RasterCanvas clipped(30, 30);
  RasterPath tri;
  tri.moveTo(0, 0);
  tri.lineTo(30, 0);
  tri.lineTo(0, 30);
  tri.close();
  clipped.raster->clipToPath(tri, false);
  const RasterCoord two[] = {0, 0, 29, 0, 29, 29, 0, 0, 0, 29, 29, 29};
  clipped.raster->fillTriangles(two);
  // The clip keeps points with x + y below 30: (5, 5) is inside, (25, 25) is not.
  EXPECT_EQ(clipped.grey(5, 5), 0);
  EXPECT_EQ(clipped.grey(25, 25), 255);
}
