#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/geometry/angle.h"
#include "engine/core/geometry/line.h"
#include "engine/core/geometry/matrix.h"
#include "engine/core/geometry/rect.h"

namespace {

constexpr double kPi = std::numbers::pi;
double radians(double degrees) { return degrees / 180 * kPi; }

TEST(TLine, NormalisesThroughTwoPoints) {
  struct Case {
    double x1, y1, x2, y2;
    double a, b, c;
  };
  const Case cases[] = {
      {0, 0, 0, 5, 1, 0, 0},   // vertical
      {0, 0, 5, 0, 0, 1, 0},   // horizontal
      {3, 4, 3, 4, 1, 0, -3},  // one point twice: the vertical line through it
      {0, 2, 4, 2, 0, 1, -2},  // y = 2
      {0, 0, 2, 2, 1, -1, 0},  // x - y = 0
  };
  for (const Case& c : cases) {
    const TLine line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_DOUBLE_EQ(line.a, c.a);
    EXPECT_DOUBLE_EQ(line.b, c.b);
    EXPECT_DOUBLE_EQ(line.c + 0.0, c.c);
  }
}

TEST(TLine, IntersectsAndProjects) {
  const TLine horizontal(0, 2, 5, 2), otherHorizontal(0, 7, 1, 7), vertical(3, 0, 3, 1);
  EXPECT_FALSE(horizontal.Intersects(otherHorizontal));
  EXPECT_EQ(horizontal.Intersection(otherHorizontal), (DPoint{0, 0}));
  ASSERT_TRUE(horizontal.Intersects(vertical));
  EXPECT_EQ(horizontal.Intersection(vertical), (DPoint{3, 2}));  // (-c of the vertical, -c of the horizontal)

  const TLine diagonal(0, 0, 1, 1);
  const DPoint p = diagonal.ClosestPoint(2, 0);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
  EXPECT_NEAR(diagonal.Distance(2, 0), std::sqrt(2.0), 1e-12);
  const TLine across = diagonal.perpendicular(2, 0);
  const DPoint q = across.Intersection(diagonal);
  EXPECT_NEAR(q.x, 1, 1e-12);
  EXPECT_NEAR(q.y, 1, 1e-12);
  const TLine byAngle(1, 1, kPi / 2);
  EXPECT_NEAR(byAngle.b, 0, 1e-12);
  EXPECT_NEAR(byAngle.c, -1, 1e-9);
}

TEST(TLineSeg, ClassifiesAndCrosses) {
  const TLineSeg seg(0, 0, 4, 0);
  EXPECT_EQ(seg.Classify(4, 0), 0);
  EXPECT_EQ(seg.Classify(2, 0), 0);
  EXPECT_EQ(seg.Classify(6, 0), 1);    // on the extension beyond the end
  EXPECT_EQ(seg.Classify(-1, 0), -1);  // before the start
  EXPECT_EQ(seg.Classify(2, 1), 1);    // left, y up
  EXPECT_EQ(seg.Classify(2, -1), -1);

  const TLineSeg falling(0, 3, 3, -1);  // slope below zero, crossing y = 0
  EXPECT_TRUE(seg.IntersectsSegment(falling));
  EXPECT_TRUE(falling.IntersectsSegment(seg));
  EXPECT_FALSE(seg.IntersectsSegment(TLineSeg(0, 1, 4, 1)));   // parallel
  EXPECT_FALSE(seg.IntersectsSegment(TLineSeg(5, 1, 6, -1)));  // crosses the line, not the segment

  EXPECT_DOUBLE_EQ(seg.Distance(2, 3), 3);
  EXPECT_DOUBLE_EQ(seg.Distance(7, 4), 5);  // nearest to the end point
  const TLine& asLine = seg;
  EXPECT_TRUE(asLine.Intersects(TLine(2, -5, 2, 5)));  // the segment's own test
  EXPECT_FALSE(asLine.Intersects(TLine(9, -5, 9, 5)));
}

TEST(TAngle, NormalisesAndSubtracts) {
  EXPECT_NEAR(TAngle::Difference({radians(170)}, {radians(-170)}).angle, radians(-20), 1e-12);
  EXPECT_NEAR(TAngle::Difference({radians(30)}, {radians(10)}).angle, radians(20), 1e-12);
  TAngle target{radians(-170)};
  TAngle{radians(170)}.SubtractFrom(target);
  EXPECT_NEAR(target.angle, radians(20), 1e-12);

  EXPECT_EQ(TAngle::FromVector(0, 0).angle, 0);
  EXPECT_DOUBLE_EQ(TAngle::FromVector(-1, 0).angle, kPi);
  EXPECT_DOUBLE_EQ(TAngle::FromVector(0, -2).angle, -kPi / 2);
  EXPECT_NEAR(TAngle::FromVector(1, 1).angle, kPi / 4, 1e-15);

  TAngle a;
  a.SetDegrees(540);
  EXPECT_NEAR(a.angle, kPi, 1e-12);
  a.SetDegrees(-180);
  EXPECT_NEAR(a.angle, kPi, 1e-12);  // -pi is outside (-pi, pi]
}

TEST(TAngle, HugeAndNonFiniteAnglesEndAtOnce) {
  TAngle huge{1e300};
  huge.Normalize();
  EXPECT_GT(huge.angle, -kPi);
  EXPECT_LE(huge.angle, kPi);
  for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
    TAngle angle{bad};
    angle.Normalize();
    EXPECT_EQ(angle.angle, 0);
  }
}

TEST(TMatrix2, RotatesAndMultiplies) {
  const DPoint p = TransformPoint(1, 0, MakeRotationMatrix(kPi / 2));
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_NEAR(p.y, 1, 1e-15);
  TMatrix2 scale{2, 0, 0, 3};
  scale.Multiply(MakeRotationMatrix(kPi / 2));  // scale first, then rotate
  const DPoint q = TransformPoint(1, 1, scale);
  EXPECT_NEAR(q.x, -3, 1e-12);
  EXPECT_NEAR(q.y, 2, 1e-12);
}

TEST(DRect, Operations) {
  DRect r{5, 6, 1, 2};
  DRectNormalize(r);
  EXPECT_EQ(r, (DRect{1, 2, 5, 6}));
  EXPECT_TRUE(r.Contains(5, 2));
  EXPECT_FALSE(r.Contains(5.1, 2));
  EXPECT_TRUE(DRectIntersects(r, {5, 6, 9, 9}));  // touching corners
  EXPECT_FALSE(DRectIntersects(r, {5.5, 0, 9, 9}));

  DRect disjoint = r;
  DRectIntersect(disjoint, {7, 7, 9, 9});
  EXPECT_TRUE(disjoint.x1 > disjoint.x2 || disjoint.y1 > disjoint.y2);
  DRectUnion(r, {0, 3, 2, 8});
  EXPECT_EQ(r, (DRect{0, 2, 5, 8}));
  DRectInflate(r, 1, 2);
  DRectOffset(r, 10, 0);
  EXPECT_EQ(r, (DRect{9, 0, 16, 10}));

  const auto corners = ParallelogramCorners({1, 1}, {2, 0}, {1, 3});
  EXPECT_EQ(corners[1], (DPoint{2, 4}));
  EXPECT_EQ(corners[2], (DPoint{4, 4}));
  EXPECT_EQ(TransformedRectBounds({1, 1}, {2, -1}, {-1, 3}), (DRect{0, 0, 3, 4}));
}

TEST(IsLeftOfSegment, ToleratesNearlyAxisParallelSegments) {
  // Nearly vertical only when the ratio also holds: this one takes the general rule, where a point just left of
  // the start lies within the slack but behind it.
  EXPECT_FALSE(IsLeftOfSegment(0, 0, 0.0005, 0.003, -0.01, 0.001));
  EXPECT_TRUE(IsLeftOfSegment(0, 0, 0.0002, 0.003, -0.01, 0.001));  // nearly vertical: left of x1
  EXPECT_TRUE(IsLeftOfSegment(0, 0, 0.0005, 0.003, -100, 0.001));
  EXPECT_FALSE(IsLeftOfSegment(0, 0, 0.0005, 0.003, 100, 0.001));
  // The mirrored segment is nearly horizontal: only the height counts.
  EXPECT_TRUE(IsLeftOfSegment(0, 0, 0.003, 0.0005, 100, 0.0001));
  EXPECT_FALSE(IsLeftOfSegment(0, 0, 0.003, 0.0005, -100, -0.0001));
  EXPECT_TRUE(IsLeftOfSegment(0, 10, 0, 0, 1, 5));  // downwards: left is +x
  EXPECT_TRUE(IsLeftOfSegment(0, 0, 10, 10, 2, 5));
  EXPECT_FALSE(IsLeftOfSegment(0, 0, 10, 10, 5, 2));
  EXPECT_TRUE(IsLeftOfSegment(0, 0, 10, 10, 12, 12));  // on the line beyond the end
}

}  // namespace
