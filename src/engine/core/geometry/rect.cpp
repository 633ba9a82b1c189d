/*
 * Moves, combines and compares axis-aligned rectangles, and bounds a parallelogram by growing a
 * rectangle over its corners. Apart from DRectNormalize, the functions take the edge order as
 * given.
 */
#include "engine/core/geometry/rect.h"

#include <algorithm>
#include <utility>

// Negative amounts shrink, and too large a one crosses the edges: 0 to 4 with dx -3 becomes 3 to
// 1.
void DRectInflate(DRect& r, double dx, double dy) {
  r.x1 -= dx;
  r.x2 += dx;
  r.y1 -= dy;
  r.y2 += dy;
}

void DRectOffset(DRect& r, double dx, double dy) {
  r.x1 += dx;
  r.x2 += dx;
  r.y1 += dy;
  r.y2 += dy;
}

void DRectNormalize(DRect& r) {
  if (r.x2 < r.x1) std::swap(r.x1, r.x2);
  if (r.y2 < r.y1) std::swap(r.y1, r.y2);
}

bool DRectIntersects(const DRect& r, const DRect& other) {
  // Two rectangles miss each other only if one ends before the other begins on some axis.
  return !(r.x1 > other.x2 || r.x2 < other.x1 || r.y1 > other.y2 || r.y2 < other.y1);
}

void DRectUnion(DRect& r, const DRect& other) {
  r.x1 = std::min(r.x1, other.x1);
  r.y1 = std::min(r.y1, other.y1);
  r.x2 = std::max(r.x2, other.x2);
  r.y2 = std::max(r.y2, other.y2);
}

void DRectIntersect(DRect& r, const DRect& other) {
  r.x1 = std::max(r.x1, other.x1);
  r.y1 = std::max(r.y1, other.y1);
  r.x2 = std::min(r.x2, other.x2);
  r.y2 = std::min(r.y2, other.y2);
}

std::array<DPoint, 4> ParallelogramCorners(DPoint origin, DPoint u, DPoint v) {
  return {{
      origin,
      {origin.x + v.x, origin.y + v.y},
      {origin.x + v.x + u.x, origin.y + v.y + u.y},
      {origin.x + u.x, origin.y + u.y},
  }};
}

DRect TransformedRectBounds(DPoint origin, DPoint u, DPoint v) {
  const auto corners = ParallelogramCorners(origin, u, v);
  // Starts at a real corner; a zero rectangle would pull (0, 0) into the bounds.
  DRect bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const DPoint& p : corners) DRectUnion(bounds, {p.x, p.y, p.x, p.y});
  return bounds;
}
