/*
 * Checks the cubic curve type and the rectangle helpers against shapes whose answers can be worked
 * out by hand. Searches return a curve parameter from 0 to 1, or -1 when nothing fits. The extreme
 * searches also take the best value so far and overwrite it only when they beat it.
 */
#include "book/annots/geometry/bezier.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Bezier, AStraightRunHeldAsACubicMeasuresItsChord) {
  const TBezier run({0, 0}, {0, 0}, {30, 40}, {30, 40});
  EXPECT_NEAR(run.GetLength(), 50, 1e-9);
  EXPECT_NEAR(BezierLength(0, {0, 0}, {0, 0}, {300, 400}, {300, 400}), 500, 1e-9);
  EXPECT_EQ(TBezier::Line({0, 0}, {3, 4}).GetLength(), 5);
  // Control points at 0.55228 of the radius approximate a quarter circle, whose length is 100 * pi
  // / 2 = 157.08.
  const TBezier arc({0, 0}, {0, 55.228}, {44.772, 100}, {100, 100});
  EXPECT_NEAR(arc.GetLength(), 157.08, 0.1);  // a quarter circle of radius 100
}

TEST(Bezier, FlatnessIsTheBulgeInWholeUnits) {
  struct Case {
    double offset;
    int flatness;
  };
  // The offset measured is that of the control points; the curve itself peaks at three quarters of
  // it. Fractions are dropped, so 9.9 gives 9.
  for (const Case c : {Case{9.9, 9}, Case{10.0, 10}, Case{0, 0}}) {
    const TBezier curve({0, 0}, {30, c.offset}, {70, c.offset}, {100, 0});
    EXPECT_EQ(curve.Flatness(), c.flatness) << c.offset;
  }
  EXPECT_EQ(TBezier::Line({0, 0}, {5, 50}).Flatness(), 0);
  // A point that is not a number gives the largest flatness, so such a curve never passes for
  // flat.
  EXPECT_EQ(TBezier({0, 0}, {0, NAN}, {1, 1}, {2, 0}).Flatness(), INT_MAX);
}

TEST(Bezier, TangentAtTheStartSkipsCoincidingControlPoints) {
  EXPECT_NEAR(TBezier({0, 0}, {0, 0}, {0, 10}, {10, 10}).TangentAngleAt(0).angle, M_PI / 2, 1e-12);
  EXPECT_EQ(TBezier({3, 3}, {3, 3}, {3, 3}, {3, 3}).TangentAngleAt(0).angle, 0);
  EXPECT_NEAR(TBezier({0, 0}, {0, 10}, {10, 10}, {10, 10}).TangentAngleAt(1).angle, 0, 1e-12);
  EXPECT_NEAR(TBezier::Line({0, 0}, {-1, 0}).TangentAngleAt(0.5).angle, M_PI, 1e-12);
}

TEST(Bezier, FindParameterNear) {
  const TBezier nearlyStraight({0, 0}, {30, 0.5}, {70, 0.5}, {100, 0});
  // One unit past the end is within the tolerance of 2, and the parameter is held at 1.
  EXPECT_EQ(nearlyStraight.FindParameterNear(101, 0, 2), 1);
  EXPECT_EQ(nearlyStraight.FindParameterNear(50, 40, 2), -1);
  EXPECT_EQ(TBezier::Line({0, 0}, {0, 0.0}).FindParameterNear(0, 0, 1), 0);  // zero chord
  EXPECT_NEAR(nearlyStraight.FindParameterNear(25, 0, 2), 0.25, 0.01);

  // The middle of an S-curve lies on its chord, but its points do not.
  const TBezier s({0, 0}, {33, 60}, {67, -60}, {100, 0});
  const double t = s.FindParameterNear(24.9, 16.9, 2);
  EXPECT_NEAR(t, 0.25, 0.02);
  const DPoint p = s.PointAt(t);
  EXPECT_LT(std::hypot(p.x - 24.9, p.y - 16.9), 2);
}

TEST(Bezier, ExtremeSearchPrunesByTheHull) {
  const TBezier arch({0, 0}, {0, 100}, {100, 100}, {100, 0});
  double best = 200;
  // No control point lies above 100, so a best of 200 cannot be beaten. Starting from 0, the peak
  // is 0.75 * 100 = 75 at the middle.
  EXPECT_EQ(arch.FindMaxY(best, 1), -1);
  EXPECT_EQ(best, 200);
  best = 0;
  EXPECT_NEAR(arch.FindMaxY(best, 1), 0.5, 0.01);
  EXPECT_NEAR(best, 75, 0.01);
  best = 50;
  // The arch crosses height 10 near both ends; the left crossing, at about t = 0.035, has the
  // smaller x.
  const double t = arch.FindMinXAtY(best, 10, 1);
  EXPECT_GE(t, 0);
  EXPECT_LT(t, 0.1);
  EXPECT_LT(best, 5);
  best = 50;
  EXPECT_EQ(arch.FindMinXAtY(best, 200, 1), -1);
}

TEST(Bezier, ExtendBoundsSamplesOnlyWhereControlPointsLieOutside) {
  const TBezier inside({0, 0}, {2, 5}, {8, 5}, {10, 0});
  DRect box{0, 0, 10, 10};
  inside.ExtendBounds(box);
  EXPECT_EQ(box, (DRect{0, 0, 10, 10}));
  const TBezier bulge({0, 0}, {0, 20}, {10, 20}, {10, 0});
  box = {0, 0, 10, 0};
  bulge.ExtendBounds(box);
  // The control points reach 20 but the curve only 0.75 * 20 = 15, so the box must follow the
  // curve.
  EXPECT_NEAR(box.y2, 15, 0.5);
}

TEST(RectOperations, MinimumSizeGrowsByTheWholeWidth) {
  DRect narrow{0, 0, 0.4, 5};
  DRectEnsureMinSize(narrow, 1, 1);
  // A side below the minimum gains the whole minimum: 0.4 + 1 = 1.4. A side already equal to it
  // stays as it is.
  EXPECT_NEAR(narrow.x2 - narrow.x1, 1.4, 1e-6);
  EXPECT_EQ(narrow.y2 - narrow.y1, 5);
  DRect exact{0, 0, 1, 1};
  DRectEnsureMinSize(exact, 1, 1);
  EXPECT_EQ(exact, (DRect{0, 0, 1, 1}));
  const DRect a{0, 0, 10, 10}, b{5, -5, 20, 8};
  EXPECT_EQ(DRectIntersectionOf(a, b), (DRect{5, 0, 10, 8}));
  EXPECT_EQ(DRectUnionOf(a, b), (DRect{0, -5, 20, 10}));
  EXPECT_TRUE(DRectIsInside({1, 1, 10, 9}, a));
  EXPECT_FALSE(DRectIsInside(b, a));
  DRect point{3, 3, 3, 3};
  // The result replaces the second argument; the point lies inside the first rectangle, so the
  // union is that rectangle.
  DRectUnionInto(a, point);
  EXPECT_EQ(point, a);
}

}  // namespace
