/*
 * Measures and searches cubic curves by cutting them in half until the pieces are simple enough to
 * judge directly. Each curve keeps its four points, the box around them as hull, and a flag for
 * straight lines. The searches drop a piece by its hull where they can, and answer a parameter
 * from 0 to 1, or -1 for nothing found. A parameter found in a half is mapped back at each level:
 * r / 2 from the first, 0.5 + r / 2 from the second. The public searches check once that the
 * points are finite before they recurse.
 */
#include "book/annots/geometry/bezier.h"

#include <climits>
#include <cmath>

namespace {

// Deeper than any halving that the stopping distances need at page sizes; a guard for huge and non-finite curves.
constexpr int kMaxHalvings = 40;
// The extreme searches visit every leaf of a rising curve; this keeps that to a few hundred thousand pieces.
constexpr int kMaxExtremeHalvings = 18;
// Pieces sampled for one box: ample for a curve thousands of units long, a bound for a huge one.
constexpr int kBoundsBudget = 1 << 14;
// Below this, two points count as one for a tangent.
constexpr double kTangentEpsilon = 0.0001;

// The points of repeated interpolation at one t. The outer ones are the control points of the two
// parts: p01 and p012 lead to the curve point p0123, p123 and p23 lead on from it.
struct Casteljau {
  DPoint p01, p12, p23, p012, p123, p0123;
};

// On one axis, 0, 0, 8, 8 at t 0.5 gives 0, 4, 8, then 2, 6, then the curve point 4.
Casteljau casteljau(const TBezier& b, double t) {
  Casteljau c;
  c.p01 = PointLerp(t, b.p0, b.p1);
  c.p12 = PointLerp(t, b.p1, b.p2);
  c.p23 = PointLerp(t, b.p2, b.p3);
  c.p012 = PointLerp(t, c.p01, c.p12);
  c.p123 = PointLerp(t, c.p12, c.p23);
  c.p0123 = PointLerp(t, c.p012, c.p123);
  return c;
}

double squaredDistance(DPoint a, DPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

TAngle direction(DPoint from, DPoint to) { return TAngle::FromVector(to.x - from.x, to.y - from.y); }

}  // namespace

// The hull has to be renewed with the points, as the searches discard whole pieces by it.
void TBezier::Set(DPoint a, DPoint b, DPoint c, DPoint d) {
  p0 = a;
  p1 = b;
  p2 = c;
  p3 = d;
  line_ = false;
  hull = DRectOfPoints(p0, p1, p2, p3);
}

void TBezier::SetLine(DPoint a, DPoint b) {
  p0 = p1 = a;
  p2 = p3 = b;
  // The flag makes t run evenly along the line. Read as a cubic, the doubled end points would put
  // t 0.25 at only about 0.16 of the way.
  line_ = true;
  hull = DRectOfPoints(p0, p1, p2, p3);
}

bool TBezier::IsFinite() const {
  return IsFinitePoint(p0) && IsFinitePoint(p1) && IsFinitePoint(p2) && IsFinitePoint(p3);
}

DPoint TBezier::PointAt(double t) const {
  if (line_) return PointLerp(t, p0, p3);
  return casteljau(*this, t).p0123;
}

std::pair<TBezier, TBezier> TBezier::Split(double t) const {
  if (line_) {
    const DPoint m = PointAt(t);
    return {Line(p0, m), Line(m, p3)};
  }
  const Casteljau c = casteljau(*this, t);
  return {TBezier(p0, c.p01, c.p012, c.p0123), TBezier(c.p0123, c.p123, c.p23, p3)};
}

// Adds up chords. A piece is split while either inner control point lies more than 2 units from
// its midpoint; starting at depth 1, that makes at most 1024 chords.
double BezierLength(int depth, DPoint p0, DPoint p1, DPoint p2, DPoint p3) {
  if (depth <= 10) {
    const TBezier curve(p0, p1, p2, p3);
    const DPoint m = curve.PointAt(0.5);
    if (squaredDistance(p1, m) > 4 || squaredDistance(p2, m) > 4) {
      const auto [first, second] = curve.Split(0.5);
      return BezierLength(depth + 1, first.p0, first.p1, first.p2, first.p3) +
             BezierLength(depth + 1, second.p0, second.p1, second.p2, second.p3);
    }
  }
  return PointDistance(p0, p3);
}

double TBezier::GetLength() const {
  if (line_) return PointDistance(p0, p3);
  return BezierLength(1, p0, p1, p2, p3);
}

void TBezier::ExtendBounds(DRect& box) const {
  if (!IsFinite()) return;
  int budget = kBoundsBudget;
  ExtendBoundsAt(box, 0, budget);
}

// Adds only midpoints, never p0 or p3, so a caller that wants the ends in the box adds them
// itself. The budget is passed by reference and shared by all pieces of the curve.
void TBezier::ExtendBoundsAt(DRect& box, int depth, int& budget) const {
  // Left and bottom edges belong to the box, right and top edges do not.
  auto inside = [&box](DPoint p) { return box.x1 <= p.x && p.x < box.x2 && box.y1 <= p.y && p.y < box.y2; };
  // A curve stays within the convex hull of its four points, so with the ends in the box too, this
  // piece cannot widen it.
  if (inside(p1) && inside(p2)) return;
  const DPoint m = PointAt(0.5);
  DRectExtendByPoint(box, static_cast<float>(m.x), static_cast<float>(m.y));
  if (depth >= kMaxHalvings || --budget <= 0) return;
  if (PointDistance(m, p0) > 5 || PointDistance(m, p3) > 5) {
    const auto [first, second] = Split(0.5);
    first.ExtendBoundsAt(box, depth + 1, budget);
    second.ExtendBoundsAt(box, depth + 1, budget);
  }
}

TAngle TBezier::TangentAngleAt(double t) const {
  if (line_) return direction(p0, p3);
  // At an end the tangent points to the neighbouring control point. When that one coincides with
  // the end, the next distinct point gives the direction; when all coincide, the default angle is
  // returned.
  if (t < kTangentEpsilon) {
    for (const DPoint& p : {p1, p2, p3}) {
      if (PointDistance(p0, p) >= kTangentEpsilon) return direction(p0, p);
    }
    return {};
  }
  if (t > 1 - kTangentEpsilon) {
    for (const DPoint& p : {p2, p1, p0}) {
      if (PointDistance(p, p3) >= kTangentEpsilon) return direction(p, p3);
    }
    return {};
  }
  const Casteljau c = casteljau(*this, t);
  // The last two interpolated points lie along the tangent at t. Where they meet, the chord's
  // direction stands in.
  if (PointDistance(c.p012, c.p123) >= kTangentEpsilon) return direction(c.p012, c.p123);
  return direction(p0, p3);
}

bool TBezier::HullContains(double x, double y, double tol) const {
  return x >= hull.x1 - tol && x < hull.x2 + tol && y >= hull.y1 - tol && y < hull.y2 + tol;
}

double TBezier::FindParameterNear(double x, double y, double tol) const {
  if (!IsFinite() || !std::isfinite(x) || !std::isfinite(y)) return -1;
  return SearchNear(x, y, tol, 0);
}

double TBezier::SearchNear(double x, double y, double tol, int depth) const {
  if (!HullContains(x, y, tol)) return -1;
  const DPoint m = PointAt(0.5);
  auto offChord = [this](DPoint p) { return SegmentDistance(p, p0, p3); };
  // The midpoint alone would call an S-curve straight; its control points must lie near the chord too.
  const bool straight = (offChord(m) <= 2 && offChord(p1) <= 2 && offChord(p2) <= 2) || depth >= kMaxHalvings;
  if (straight) {
    const DPoint q{x, y};
    if (offChord(q) > tol) return -1;
    // All parameters of a closed, nearly straight piece lie near the same point, and its chord has
    // no length to project onto.
    if (p0 == p3) return 0;
    const double t = SegmentFootParameter(q, p0, p3);
    if (t >= 0 && t <= 1) return t;
    // A point beyond the chord but within tol of it belongs to the nearer end.
    return PointDistance(q, p0) < PointDistance(q, p3) ? 0 : 1;
  }
  const auto [first, second] = Split(0.5);
  const double r1 = first.SearchNear(x, y, tol, depth + 1);
  const double r2 = second.SearchNear(x, y, tol, depth + 1);
  // Both halves can pass within tol, so the nearer hit wins. A hit at 0.4 in the second half
  // becomes 0.7 here.
  if (r1 >= 0 && r2 >= 0) {
    const DPoint q{x, y};
    return PointDistance(first.PointAt(r1), q) < PointDistance(second.PointAt(r2), q) ? r1 / 2 : 0.5 + r2 / 2;
  }
  if (r1 >= 0) return r1 / 2;
  if (r2 >= 0) return 0.5 + r2 / 2;
  return -1;
}

// Looks for a piece whose midpoint beats best, and raises or lowers best as it goes. With atY,
// only pieces whose hull spans that height are considered, so the result is an extreme among the
// points near it.
double TBezier::SearchExtreme(Extreme kind, double& best, double tol, const double* atY, int depth) const {
  const bool maximum = kind == Extreme::kMaxY || kind == Extreme::kMaxX;
  const bool vertical = kind == Extreme::kMaxY || kind == Extreme::kMinY;
  const double edge = vertical ? (maximum ? hull.y2 : hull.y1) : (maximum ? hull.x2 : hull.x1);
  // Nothing in the hull can strictly beat best: the leaves only accept strictly better values.
  if (maximum ? !(best < edge) : !(best > edge)) return -1;
  if (atY && (*atY < hull.y1 || *atY > hull.y2)) return -1;
  const DPoint m = PointAt(0.5);
  // A piece with both ends within tol of its midpoint is judged by that midpoint alone.
  if ((PointDistance(m, p0) <= tol && PointDistance(m, p3) <= tol) || depth >= kMaxExtremeHalvings) {
    const double value = vertical ? m.y : m.x;
    if (maximum ? value > best : value < best) {
      best = value;
      return 0.5;
    }
    return -1;
  }
  const auto [first, second] = Split(0.5);
  double answer = -1;
  const double r1 = first.SearchExtreme(kind, best, tol, atY, depth + 1);
  if (r1 >= 0) answer = r1 / 2;
  const double r2 = second.SearchExtreme(kind, best, tol, atY, depth + 1);
  // The second half was searched against the best left by the first, so any hit there is strictly
  // better and replaces the answer; a tie keeps the earlier one.
  if (r2 >= 0) answer = 0.5 + r2 / 2;
  return answer;
}

// The caller seeds best, and -1 means it was left unchanged. Passing the same best through several
// curves finds the extreme of them all.
double TBezier::FindMaxY(double& best, double tol) const {
  return IsFinite() ? SearchExtreme(Extreme::kMaxY, best, tol, nullptr, 0) : -1;
}
double TBezier::FindMinY(double& best, double tol) const {
  return IsFinite() ? SearchExtreme(Extreme::kMinY, best, tol, nullptr, 0) : -1;
}
double TBezier::FindMaxX(double& best, double tol) const {
  return IsFinite() ? SearchExtreme(Extreme::kMaxX, best, tol, nullptr, 0) : -1;
}
double TBezier::FindMinX(double& best, double tol) const {
  return IsFinite() ? SearchExtreme(Extreme::kMinX, best, tol, nullptr, 0) : -1;
}
double TBezier::FindMaxXAtY(double& best, double y, double tol) const {
  return IsFinite() ? SearchExtreme(Extreme::kMaxX, best, tol, &y, 0) : -1;
}
double TBezier::FindMinXAtY(double& best, double y, double tol) const {
  return IsFinite() ? SearchExtreme(Extreme::kMinX, best, tol, &y, 0) : -1;
}

// Turns the curve so that its chord lies level and measures the height its control points span,
// which is never less than the curve's own. With a chord from (0, 0) to (10, 0) and control points
// at (3, 4) and (7, -2), the answer is 6.
int TBezier::Flatness() const {
  if (line_) return 0;
  if (!IsFinite()) return INT_MAX;
  const double a = -direction(p0, p3).angle;
  const double c = std::cos(a), s = std::sin(a);
  // Starting both at 0 accounts for p0, the origin of the turned points.
  double low = 0, high = 0;
  for (const DPoint& p : {p1, p2, p3}) {
    const double dx = p.x - p0.x, dy = p.y - p0.y;
    const double y = s * dx + c * dy;
    low = std::fmin(low, y);
    high = std::fmax(high, y);
  }
  const double height = high - low;
  // A non-finite or huge bulge is as far from flat as an int can say.
  if (!(height < static_cast<double>(INT_MAX))) return INT_MAX;
  return static_cast<int>(height);
}
