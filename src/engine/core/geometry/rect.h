#pragma once

#include <array>

#include "engine/core/geometry/point.h"

// An axis-aligned rectangle. Most operations expect x1 <= x2 and y1 <= y2; DRectNormalize makes it so.
struct DRect {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  // Edges included.
  bool Contains(double x, double y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }

  friend bool operator==(const DRect&, const DRect&) = default;
};

void DRectInflate(DRect& r, double dx, double dy);
void DRectOffset(DRect& r, double dx, double dy);
void DRectNormalize(DRect& r);
// Touching edges intersect.
bool DRectIntersects(const DRect& r, const DRect& other);
void DRectUnion(DRect& r, const DRect& other);
// The overlap; an empty one is not detected (x1 may exceed x2).
void DRectIntersect(DRect& r, const DRect& other);

// The corners of the parallelogram at origin with edges u and v: origin, origin + v, origin + v + u, origin + u.
std::array<DPoint, 4> ParallelogramCorners(DPoint origin, DPoint u, DPoint v);
// The rectangle that bounds those corners.
DRect TransformedRectBounds(DPoint origin, DPoint u, DPoint v);
