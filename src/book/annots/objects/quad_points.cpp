/*
 * Sorts the four corners of a quad into rows by testing on which side of its first edge the third
 * corner lies.
 */
#include "book/annots/objects/quad_points.h"

#include <cmath>

#include "engine/core/geometry/line.h"

bool PointLeftOfEdge(double x1, double y1, double x2, double y2, double px, double py) {
  const double dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  // Testing dy first avoids dividing by zero.
  if (dy < dx && (dy < 0.001 || dx / dy > 10)) return x1 < x2 ? py > y1 : py < y1;
  if (dx < dy && dx <= 0.001 && dy / dx > 10) return y2 < y1 ? px > x1 : px < x1;
  return TLineSeg(x1, y1, x2, y2).Classify(px, py) >= 0;
}

std::array<DPoint, 4> OrderQuadPoints(const std::array<DPoint, 4>& p, bool reverse) {
  if (reverse) return {p[1], p[0], p[2], p[3]};
  // With the third corner on the left, the first edge is the bottom row, read forwards; otherwise
  // it is read backwards.
  if (PointLeftOfEdge(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y)) return {p[3], p[2], p[0], p[1]};
  return {p[2], p[3], p[1], p[0]};
}
