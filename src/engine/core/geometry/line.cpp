/*
 * Answers distance, side and crossing questions for infinite lines and for segments. Lines work on
 * the coefficients a, b and c; segments inherit these and use their end points to limit the
 * answers. The constructor derives the coefficients from the end points once, so code that moves
 * an end point must call SetPoints as well.
 */
#include "engine/core/geometry/line.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this, a cross product counts as zero.
constexpr double kTiny = 1.175e-38;

double distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

}  // namespace

TLine::TLine(double x1, double y1, double x2, double y2) {
  SetPoints(x1, y1, x2, y2);
  Normalize();
}

TLine::TLine(double x, double y, double angle) : TLine(x, y, x + 1000 * std::cos(angle), y + 1000 * std::sin(angle)) {}

void TLine::SetPoints(double x1, double y1, double x2, double y2) {
  if (x1 == x2 && y1 == y2) {
    a = 1;
    b = 0;
    c = -x1;
  } else {
    // The points (0, 0) and (2, 4) give 4, -2, 0, which Normalize turns into 1, -0.5, 0.
    a = y2 - y1;
    b = x1 - x2;
    c = y1 * x2 - y2 * x1;
  }
  Normalize();
}

// IntersectsSegment compares coefficients directly to find parallels, which works only on
// normalised lines. The divisor itself is overwritten last, after the others have been divided by
// it.
void TLine::Normalize() {
  if (a == 0) {
    if (b == 0) return;  // no line at all; nothing to divide by
    c /= b;
    b = 1;
  } else {
    b /= a;
    c /= a;
    a = 1;
  }
}

TLine TLine::perpendicular(double x, double y) const {
  TLine result;
  result.a = -b;
  result.b = a;
  result.c = b * x - a * y;
  result.Normalize();
  return result;
}

DPoint TLine::ClosestPoint(double x, double y) const {
  // Solves this line together with its perpendicular through (x, y). For the line x = 3 and the
  // point (5, 7), e is 1 and f is -7, which gives (3, 7).
  const double e = a * a + b * b;
  if (e == 0) return {0, 0};
  const double f = b * x - a * y;
  return {(b * f - a * c) / e, (-b * c - a * f) / e};
}

double TLine::Distance(double x, double y) const {
  const DPoint p = ClosestPoint(x, y);
  return distance(x, y, p.x, p.y);
}

bool TLine::Intersects(const TLine& other) const {
  if (a == 0 && other.a == 0) return false;  // both horizontal
  if (b == 0 && other.b == 0) return false;  // both vertical
  // With two horizontals and two verticals ruled out, a zero here means that just one line is
  // horizontal or vertical, so they cross.
  if (a * other.b == 0) return true;
  return a * other.b != b * other.a;
}

DPoint TLine::Intersection(const TLine& other) const {
  // The qualified call bypasses the override in TLineSeg, so a segment is treated as its whole
  // line here.
  if (!TLine::Intersects(other)) return {0, 0};
  const double d = a * other.b - b * other.a;
  if (d == 0) return {0, 0};
  return {(b * other.c - other.b * c) / d, (c * other.a - a * other.c) / d};
}

TLineSeg::TLineSeg(double x1, double y1, double x2, double y2)
    : TLine(x1, y1, x2, y2), x1(x1), y1(y1), x2(x2), y2(y2) {}

int TLineSeg::Classify(double x, double y) const {
  const double dx = x2 - x1, dy = y2 - y1;
  const double u = x - x1, v = y - y1;
  // The cross product is positive to the left. For (0, 0) to (4, 0), the point (2, 1) gives 4 and
  // so 1; (6, 0) gives 0 but lies beyond the end, also 1; (-1, 0) gives -1.
  const double k = dx * v - dy * u;
  if (k > kTiny) return 1;
  if (k < -kTiny) return -1;
  if (dx * u < 0 || dy * v < 0) return -1;
  if (u * u + v * v <= dx * dx + dy * dy) return 0;
  return 1;
}

double TLineSeg::Distance(double x, double y) const {
  const DPoint p = ClosestPoint(x, y);
  // A nearest point outside the segment's box lies past an end, so the closer end decides.
  if (p.x >= std::min(x1, x2) && p.x <= std::max(x1, x2) && p.y >= std::min(y1, y2) && p.y <= std::max(y1, y2)) {
    return distance(x, y, p.x, p.y);
  }
  return std::min(distance(x, y, x1, y1), distance(x, y, x2, y2));
}

bool TLineSeg::IntersectsSegment(const TLineSeg& other) const {
  if (a == other.a && b == other.b) return false;  // parallel
  // A product is at most 0 when the ends lie on different sides or one touches; both segments must
  // be split this way.
  return Classify(other.x1, other.y1) * Classify(other.x2, other.y2) <= 0 &&
         other.Classify(x1, y1) * other.Classify(x2, y2) <= 0;
}

bool TLineSeg::IntersectsLine(const TLine& line) const {
  // Any crossing lies between the projections of the two ends onto the line, so that stretch can
  // stand in for the infinite line.
  const DPoint p1 = line.ClosestPoint(x1, y1);
  const DPoint p2 = line.ClosestPoint(x2, y2);
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  if (dx * dx + dy * dy < 1) return Classify(p1.x, p1.y) == 0;
  return IntersectsSegment(TLineSeg(p1.x, p1.y, p2.x, p2.y));
}

bool IsLeftOfSegment(double x1, double y1, double x2, double y2, double px, double py) {
  const double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
  // A segment over ten times as wide as high counts as horizontal: from (0, 0) to (100, 1), a
  // point at y = 5 is left.
  if (w > h && (h < 0.001 || w / h > 10)) return x1 < x2 ? y1 < py : y1 > py;
  if (w < h && w <= 0.001 && h / w > 10) return y2 > y1 ? px < x1 : px > x1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double u = px - x1, v = py - y1;
  constexpr double kSlack = 0.05;
  if (dx * v - kSlack > dy * u) return true;
  // Within the slack of the line, a point beyond the end still counts as left, as in Classify.
  return dy * u <= dx * v + kSlack && dx * u >= 0 && dy * v >= 0 && u * u + v * v > dx * dx + dy * dy;
}
