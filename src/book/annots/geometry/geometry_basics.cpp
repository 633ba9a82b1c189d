/*
 * Point, segment and box arithmetic without state, in which degenerate input such as a zero-length
 * segment or a single-point box gets a defined result.
 */
#include "book/annots/geometry/geometry_basics.h"

#include <algorithm>
#include <cmath>

double PointDistance(DPoint a, DPoint b) {
  if (a == b) return 0;
  return std::hypot(b.x - a.x, b.y - a.y);
}

DPoint PointLerp(double t, DPoint a, DPoint b) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

TAngle VectorAngle(DPoint a, DPoint b) { return TAngle::FromVector(b.x - a.x, b.y - a.y); }

bool IsFinitePoint(DPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// With a (0, 0), b (10, 0) and p (4, 3) this is 40 / 100 = 0.4. The test on squared avoids
// dividing by zero when a = b.
double SegmentFootParameter(DPoint p, DPoint a, DPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  return squared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared : 0;
}

double SegmentDistance(DPoint p, DPoint a, DPoint b) {
  // Clamping makes places beyond an end measure to that end: for a (0, 0), b (10, 0) and p (13,
  // 4), 1.3 becomes 1 and the distance is 5.
  const double t = std::clamp(SegmentFootParameter(p, a, b), 0.0, 1.0);
  return PointDistance(p, PointLerp(t, a, b));
}

DRect DRectOfPoints(DPoint a, DPoint b, DPoint c, DPoint d) {
  DRect box{a.x, a.y, a.x, a.y};
  for (const DPoint& p : {b, c, d}) {
    box.x1 = std::min(box.x1, p.x);
    box.y1 = std::min(box.y1, p.y);
    box.x2 = std::max(box.x2, p.x);
    box.y2 = std::max(box.y2, p.y);
  }
  return box;
}

void DRectExtendByPoint(DRect& box, float x, float y) {
  if (x < box.x1) {
    box.x1 = x;
  } else if (x > box.x2) {
    box.x2 = x;
  }
  if (y < box.y1) {
    box.y1 = y;
  } else if (y > box.y2) {
    box.y2 = y;
  }
}

// The centre stays, but the result is wider than w unless the box had no width: 2 to 2.5 with w =
// 1 becomes 1.5 to 3.
void DRectEnsureMinSize(DRect& box, float w, float h) {
  if (w > box.x2 - box.x1) {
    box.x1 -= w / 2.0f;
    box.x2 += w / 2.0f;
  }
  if (h > box.y2 - box.y1) {
    box.y1 -= h / 2.0f;
    box.y2 += h / 2.0f;
  }
}

void DRectUnionInto(const DRect& src, DRect& dst) {
  // A single-point dst counts as no box yet, so its position is forgotten; a single-point src
  // still counts.
  if (dst.x1 == dst.x2 && dst.y1 == dst.y2) {
    dst = src;
    return;
  }
  DRectUnion(dst, src);
}

DRect DRectTransformBounds(const DRect& rect, const TMatrix2& matrix) {
  // All four corners are mapped, since a rotation can make any of them the outermost.
  const DPoint a = TransformPoint(rect.x1, rect.y1, matrix);
  const DPoint b = TransformPoint(rect.x2, rect.y1, matrix);
  const DPoint c = TransformPoint(rect.x2, rect.y2, matrix);
  const DPoint d = TransformPoint(rect.x1, rect.y2, matrix);
  DRect box = DRectOfPoints(a, b, c, d);
  DRectEnsureMinSize(box, 1, 1);
  return box;
}

DRect DRectIntersectionOf(const DRect& a, const DRect& b) {
  // Nothing is clamped: x ranges 0 to 2 and 5 to 7 give x1 = 5 and x2 = 2.
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

bool DRectIsInside(const DRect& a, const DRect& b) {
  return b.x1 <= a.x1 && b.x2 >= a.x2 && b.y1 <= a.y1 && b.y2 >= a.y2;
}

DRect DRectUnionOf(const DRect& a, const DRect& b) {
  return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}
