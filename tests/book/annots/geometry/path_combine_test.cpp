/*
 * Unites, normalizes and splits small outlines whose results can be worked out by hand, and checks
 * outline counts, completeness and the filled region. Operands come from the fixture with their
 * boxes current; unite() hands copies to Combine and compares the result with the untouched
 * operands at a grid of points. Normalize and SplitSelfIntersections rewrite their argument, so
 * those tests compare with a copy taken before the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "path_fixture.h"

namespace {

using geometrytest::countEndPoints;
using geometrytest::expectFillMatches;
using geometrytest::Operation;
using geometrytest::polygon;
using geometrytest::rect;
using geometrytest::sampledArea;

// Adds the outlines' areas without their signs, so direction does not matter. A hole would be
// added instead of taken off, so the sum equals the filled area only for results without holes.
double totalArea(const TPath& path) {
  double area = 0;
  for (int i = 0; i < path.GetCount(); ++i) area += std::fabs(geometrytest::signedArea(path.SubPath(i)));
  return area;
}

// Unites copies and checks the fill against the operands.
CombinedPath unite(const TPath& a, const TPath& b, const DRect& over) {
  TPath first = a, second = b;
  CombinedPath combined = TPath::Combine(first, second);
  EXPECT_TRUE(combined.path);
  // kUnion reads the second operand through the pointer, so it must not be null here; the kSame
  // callers below pass nullptr.
  if (combined.path) expectFillMatches(*combined.path, a, &b, over, Operation::kUnion);
  return combined;
}

TEST(PathCombine, OverlappingSquaresBecomeOneOutline) {
  TPath a = rect(0, 0, 10, 10), b = rect(5, 5, 15, 15);
  const TPath originalA = a;
  const CombinedPath combined = TPath::Combine(a, b);
  EXPECT_TRUE(combined.complete);
  ASSERT_EQ(combined.path->GetCount(), 1);
  // The union has eight corners, from (0, 0) by way of the crossings (10, 5) and (5, 10), and the
  // closed outline repeats its first point as the ninth. The area is 100 + 100 - 25 = 175.
  EXPECT_EQ(combined.path->SubPath(0).GetCount(), 9);
  EXPECT_NEAR(totalArea(*combined.path), 175, 0.01);
  EXPECT_NEAR(combined.path->Box().x2, 15, 1e-6);
  // The inputs keep their coordinates.
  EXPECT_NEAR(a.Box().x2, 10, 1e-9);
  EXPECT_NEAR(b.Box().x1, 5, 1e-9);
  expectFillMatches(*combined.path, originalA, &b, {-1, -1, 16, 16}, Operation::kUnion);
}

TEST(PathCombine, Cases) {
  struct Case {
    const char* name;
    TPath a, b;
    int subPaths;
    double area;
  };
  Case cases[] = {
      {"disjoint squares", rect(0, 0, 10, 10), rect(20, 0, 30, 10), 2, 200},
      {"a square inside another", rect(0, 0, 100, 100), rect(20, 20, 30, 30), 1, 10000},
      {"the inner square first", rect(20, 20, 30, 30), rect(0, 0, 100, 100), 1, 10000},
      {"word boxes sharing edge parts", rect(0, 0, 60, 12), rect(50, 0, 120, 12), 1, 1440},
      {"a word box inside a longer one", rect(0, 0, 60, 12), rect(0, 0, 120, 12), 1, 1440},
      {"word boxes of different heights", rect(0, 0, 60, 12), rect(50, 0, 120, 14), 1, 60 * 12 + 70 * 14 - 10 * 12},
      {"identical boxes", rect(0, 0, 60, 12), rect(0, 0, 60, 12), 1, 720},
      // Outlines running together the opposite ways only touch; the shared edge goes and one box remains.
      {"boxes side by side", rect(0, 0, 60, 12), rect(60, 0, 120, 12), 1, 1440},
      {"large squares, unscaled", rect(0, 0, 1000, 1000), rect(500, 500, 1500, 1500), 1, 1750000},
  };
  for (Case& c : cases) {
    // The margin of 1 puts some sample points outside both operands, where a result that fills too
    // much would show.
    const DRect over = DRectUnionOf(c.a.Box(), c.b.Box());
    const CombinedPath combined = unite(c.a, c.b, {over.x1 - 1, over.y1 - 1, over.x2 + 1, over.y2 + 1});
    EXPECT_TRUE(combined.complete) << c.name;
    EXPECT_EQ(combined.path->GetCount(), c.subPaths) << c.name;
    // The tolerance grows with the area: 0.0002 for the disjoint squares, 1.75 for the large ones.
    EXPECT_NEAR(totalArea(*combined.path), c.area, c.area * 1e-6) << c.name;
  }
}

TEST(PathCombine, OutlinesThatRunTogetherAndTurnAwayCombineExactly) {
  // A comb whose prongs meet a box along their tops, their sides or their ends: each outline runs along the other
  // for a while and turns away where nothing crosses.
  const TPath comb = polygon({{0, 0},
                              {100, 0},
                              {100, 30},
                              {90, 30},
                              {90, 10},
                              {70, 10},
                              {70, 30},
                              {60, 30},
                              {60, 10},
                              {40, 10},
                              {40, 30},
                              {30, 30},
                              {30, 10},
                              {10, 10},
                              {10, 30},
                              {0, 30}});
  // The first three boxes end level with the prongs at y = 30, the fourth runs past them with its
  // sides on x = 0 and x = 100, and the last two only touch the prong ends.
  const DRect boxes[] = {{0, 20, 100, 30}, {5, 20, 95, 30}, {5, 25, 95, 30},
                         {0, 20, 100, 40}, {5, 30, 95, 40}, {0, 30, 100, 40}};
  for (const DRect& r : boxes) {
    const TPath box = rect(r.x1, r.y1, r.x2, r.y2);
    for (const bool combFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << r.x1 << " " << r.y1 << " " << r.x2 << " " << r.y2 << " " << combFirst);
      const DRect over{-1, -1, 101, 41};
      const CombinedPath combined = combFirst ? unite(comb, box, over) : unite(box, comb, over);
      EXPECT_TRUE(combined.complete);
      TPath both = combFirst ? comb : box;
      both.Append(combFirst ? box : comb);
      both.GetBounds();
      // Here both outlines lie in one path under the even-odd rule, so their overlap is empty and
      // must stay empty. That is why the check is kSame, not kUnion.
      const TPath original = both;
      EXPECT_TRUE(TPath::Normalize(both).complete);
      expectFillMatches(both, original, nullptr, over, Operation::kSame);
    }
  }
}

TEST(PathCombine, CirclesOfCubicsUnite) {
  TPath a, b;
  geometrytest::addCircle(a, 50, 50, 40);
  geometrytest::addCircle(b, 100, 60, 35);
  a.GetBounds();
  b.GetBounds();
  const CombinedPath combined = unite(a, b, {0, 0, 140, 100});
  EXPECT_TRUE(combined.complete);
  EXPECT_EQ(combined.path->GetCount(), 1);
}

TEST(PathCombine, ASquareUnitesWithAPolygonOfManyPoints) {
  // A large outline of 12,000 points: the square crosses it near point 11,000, beyond what a packed place can hold.
  TPath many;
  for (int i = 0; i < 12000; ++i) {
    const double angle = 2 * M_PI * i / 12000;
    many.LineTo(10000 * std::cos(angle), 10000 * std::sin(angle));
  }
  many.ClosePath();
  many.GetBounds();
  // The half step puts the square's centre between points 11,000 and 11,001, not on one of them.
  const double angle = 2 * M_PI * 11000.5 / 12000;
  const double cx = 10000 * std::cos(angle), cy = 10000 * std::sin(angle);
  const TPath square = rect(cx - 100, cy - 100, cx + 100, cy + 100);
  // Sampling stays near the square: 61 steps over the whole outline would be about 328 apart,
  // wider than the 200 of the square.
  const CombinedPath combined = unite(many, square, {cx - 150, cy - 150, cx + 150, cy + 150});
  EXPECT_TRUE(combined.complete);
  ASSERT_EQ(combined.path->GetCount(), 1);
  // Points lie about 5.2 apart, so even the square's diagonal of 283 swallows only about 54 of
  // them.
  EXPECT_GT(combined.path->SubPath(0).GetCount(), 11900);
}

TEST(PathNormalize, OverlappingSquaresBecomeTwoOutlinesWithTheSameFill) {
  TPath path = rect(0, 0, 10, 10);
  path.Append(rect(5, 5, 15, 15));
  path.GetBounds();
  const TPath original = path;
  const NormalizedPath normalized = TPath::Normalize(path);
  EXPECT_TRUE(normalized.complete);
  EXPECT_EQ(normalized.subPaths, 2);
  EXPECT_EQ(path.GetCount(), 2);
  // Even-odd leaves out the 5 by 5 overlap of both squares: 100 + 100 - 2 * 25 = 150, against 175
  // for their union.
  EXPECT_NEAR(sampledArea(path, {0, 0, 15, 15}), 150, 2);
  expectFillMatches(path, original, nullptr, {-1, -1, 16, 16}, Operation::kSame);
}

TEST(PathNormalize, ASquareWithAHoleStays) {
  TPath path = rect(0, 0, 100, 100);
  path.Append(rect(20, 20, 80, 80));
  path.GetBounds();
  const TPath original = path;
  const NormalizedPath normalized = TPath::Normalize(path);
  EXPECT_TRUE(normalized.complete);
  EXPECT_EQ(normalized.subPaths, 2);
  expectFillMatches(path, original, nullptr, {-1, -1, 101, 101}, Operation::kSame);
}

TEST(PathSelfIntersections, AFigureEightBecomesTwoLoopsMeetingAtTheCrossing) {
  TPath path = polygon({{0, 0}, {100, 100}, {100, 0}, {0, 100}});
  const TPath original = path;
  EXPECT_EQ(TPath::SplitSelfIntersections(path), 1);
  ASSERT_EQ(path.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const TSubPath& loop = path.SubPath(i);
    EXPECT_TRUE(loop.IsClosed());
    EXPECT_EQ(countEndPoints(loop), 4);
    // Each loop is a triangle with a side of 100 and a height of 50. The two run opposite ways, so
    // their signed areas would cancel without fabs.
    EXPECT_NEAR(std::fabs(geometrytest::signedArea(loop)), 2500, 1);
    EXPECT_NEAR(loop.GetPoint(0).x, 50, 0.01);
    EXPECT_NEAR(loop.GetPoint(0).y, 50, 0.01);
  }
  expectFillMatches(path, original, nullptr, {-1, -1, 101, 101}, Operation::kSame);
}

}  // namespace
