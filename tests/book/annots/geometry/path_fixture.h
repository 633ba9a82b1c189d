#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "book/annots/geometry/path.h"

namespace geometrytest {

// A closed polygon through the points, boxes current.
inline TPath polygon(std::initializer_list<DPoint> points) {
  TPath path;
  bool first = true;
  for (const DPoint& p : points) {
    if (first) {
      path.MoveTo(p.x, p.y);
      first = false;
    } else {
      path.LineTo(p.x, p.y);
    }
  }
  path.ClosePath();
  path.GetBounds();
  return path;
}

inline TPath rect(double x1, double y1, double x2, double y2) {
  TPath path;
  path.AddRect(x1, y1, x2, y2);
  path.GetBounds();
  return path;
}

// A circle of four cubics, counter-clockwise.
inline void addCircle(TPath& path, double cx, double cy, double r) {
  constexpr double k = 0.5522847498;
  path.MoveTo(cx + r, cy);
  path.CurveTo({cx + r, cy + k * r}, {cx + k * r, cy + r}, {cx, cy + r});
  path.CurveTo({cx - k * r, cy + r}, {cx - r, cy + k * r}, {cx - r, cy});
  path.CurveTo({cx - r, cy - k * r}, {cx - k * r, cy - r}, {cx, cy - r});
  path.CurveTo({cx + k * r, cy - r}, {cx + r, cy - k * r}, {cx + r, cy});
  path.ClosePath();
}

// The outline of a sub-path as a polygon, cubics cut into many chords.
inline std::vector<DPoint> flatten(const TSubPath& sub) {
  std::vector<DPoint> points;
  for (int i = 0; i < sub.GetCount(); ++i) {
    const TPathPoint p = sub.GetPoint(i);
    if (p.Kind() == kPointFirst || p.Kind() == kPointLineEnd) points.push_back(p.Point());
    if (p.Kind() == kPointCurveEnd) {
      const TBezier curve = sub.SegmentAt(i);
      for (int k = 1; k <= 64; ++k) points.push_back(curve.PointAt(k / 64.0));
    }
  }
  return points;
}

// The area of an even-odd fill of sub-paths that do not cross: outlines count positive, holes negative, whichever
// way they run, by the sign of each relative to its nesting.
inline double signedArea(const TSubPath& sub) {
  const std::vector<DPoint> points = flatten(sub);
  double twice = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const DPoint& a = points[i];
    const DPoint& b = points[(i + 1) % points.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

inline bool insideEvenOdd(const TPath& path, double x, double y) {
  int crossings = 0;
  for (int s = 0; s < path.GetCount(); ++s) {
    const std::vector<DPoint> points = flatten(path.SubPath(s));
    for (std::size_t i = 0; i < points.size(); ++i) {
      const DPoint& a = points[i];
      const DPoint& b = points[(i + 1) % points.size()];
      if ((a.y > y) != (b.y > y) && a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x) > x) ++crossings;
    }
  }
  return crossings % 2 == 1;
}

// The even-odd area by sampling; exact enough to tell a lost or doubled piece.
inline double sampledArea(const TPath& path, const DRect& over, int steps = 200) {
  const double dx = (over.x2 - over.x1) / steps, dy = (over.y2 - over.y1) / steps;
  int inside = 0;
  for (int i = 0; i < steps; ++i) {
    for (int j = 0; j < steps; ++j) {
      inside += insideEvenOdd(path, over.x1 + (i + 0.5) * dx, over.y1 + (j + 0.5) * dy);
    }
  }
  return inside * dx * dy;
}

enum class Operation { kUnion, kSame };

// Compares the result's even-odd fill with the operands' at a grid of sample points, away from the outlines where
// rounding may go either way.
inline void expectFillMatches(const TPath& result, const TPath& a, const TPath* b, const DRect& over,
                              Operation operation, int steps = 60) {
  int mismatches = 0;
  for (int i = 0; i <= steps; ++i) {
    for (int j = 0; j <= steps; ++j) {
      const double x = over.x1 + (over.x2 - over.x1) * (i + 0.37) / (steps + 1);
      const double y = over.y1 + (over.y2 - over.y1) * (j + 0.61) / (steps + 1);
      const bool inA = insideEvenOdd(a, x, y);
      const bool expected = operation == Operation::kUnion ? inA || insideEvenOdd(*b, x, y) : inA;
      if (insideEvenOdd(result, x, y) != expected) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

inline int countEndPoints(const TSubPath& sub) {
  int count = 0;
  for (const TPathPoint& p : sub.Points()) count += p.Kind() != kPointControl1 && p.Kind() != kPointControl2;
  return count;
}

}  // namespace geometrytest
