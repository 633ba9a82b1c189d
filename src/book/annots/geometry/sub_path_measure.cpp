/*
 * Measures along a sub-path and finds places on it: lengths, points and angles at a distance, the
 * nearest place, extremes and the direction of travel. A place is the index of the point that ends
 * a segment plus a parameter from 0 to 1 along it. Walk settles a distance that stays inside its
 * segment and passes the rest to WalkForward or WalkBackward, which wrap round on a closed
 * sub-path and stop at the ends of an open one. The searches and extremes read the cached box, so
 * UpdateBounds must have run since the points last changed.
 */
#include <algorithm>
#include <cmath>

#include "book/annots/geometry/sub_path.h"

namespace {

// The relative place of the foot of (x, y) on the segment a-b: 0 or 1 by the nearer end when the foot lies outside,
// 0 on a segment of zero length.
double footParameter(DPoint a, DPoint b, double x, double y) {
  const double t = SegmentFootParameter({x, y}, a, b);
  if (t >= 0 && t <= 1) return t;
  return PointDistance({x, y}, a) < PointDistance({x, y}, b) ? 0 : 1;
}

}  // namespace

double TSubPath::GetLength() const {
  double total = 0;
  // Control points are asked as well, so the sum relies on SegmentLength giving 0 for a point that
  // ends no segment.
  for (int i = 1; i < GetCount(); ++i) total += SegmentLength(i);
  return total;
}

SegmentPosition TSubPath::PositionAtLength(double length) const {
  double passed = 0;
  for (int i = 1; i < GetCount(); ++i) {
    if (!IsSegmentEnd(i)) continue;
    const double segment = SegmentLength(i);
    // With segments of 10 and 20, a length of 15 passes the first and gives (15 - 10) / 20 = 0.25
    // on the second. A length of exactly 10 stays on the first with t 1. The test on segment
    // avoids dividing by zero.
    if (length <= passed + segment) return {i, segment > 0 ? (length - passed) / segment : 0};
    passed += segment;
  }
  return {GetCount(), 0};
}

double TSubPath::GetLengthBetween(int i1, double t1, int i2, double t2) const {
  // Point 0 ends no segment, so a place there is read as one on the first segment, with its t
  // kept.
  if (i1 == 0) i1 = NextSegmentEnd(0);
  if (i2 == 0) i2 = NextSegmentEnd(0);
  if (i1 == i2) return SegmentLength(i1) * (t2 - t1);
  if (i1 > i2) return 0;
  // The rest of the first segment plus the used part of the last; the loop adds those between.
  // With lines of 10, 20 and 30, from (1, 0.5) to (3, 0.1) gives 5 + 3 + 20 = 28.
  double length = SegmentLength(i1) * (1 - t1) + SegmentLength(i2) * t2;
  for (int i = i1 + 1; i < i2 && i < GetCount(); ++i) length += SegmentLength(i);
  return length;
}

bool TSubPath::DropWholeLaps(double& r) const {
  if (!closed_) return true;
  // Whole laps change nothing; a huge or non-finite distance must not walk for ever.
  const double total = GetLength();
  // Written as a negation so that a NaN total is refused too.
  if (!(total > 0) || !std::isfinite(r)) return false;
  r = std::fmod(r, total);
  return true;
}

SegmentPosition TSubPath::WalkForward(int i, double r) const {
  // With nothing to walk, the place stays at the end of the starting segment.
  if (!DropWholeLaps(r)) return {i, 1};
  int j = i;
  // The step bound ends the loop on a closed sub-path even when a NaN length makes each comparison
  // below fail.
  for (int steps = 0; steps <= 2 * GetCount() + 2; ++steps) {
    j = NextSegmentEnd(j);
    if (j >= GetCount()) {
      const int last = GetCount() - 1;
      if (!closed_) return {last, 1};
      j = NextSegmentEnd(0);
      if (j >= GetCount()) return {last, 1};
    }
    const double length = SegmentLength(j);
    // The strict test passes over segments of zero length, so the division is sound. A distance
    // that ends exactly on a vertex is answered as t 0 of the following segment.
    if (length > r) return {j, r / length};
    r -= length;
  }
  return {j, 1};
}

SegmentPosition TSubPath::WalkBackward(int i, double r) const {
  if (!DropWholeLaps(r)) return {i, 0};
  int j = i;
  for (int steps = 0; steps <= 2 * GetCount() + 2; ++steps) {
    // The point where this segment starts is also the end of the one before it, so stepping to it
    // moves back one segment.
    const int start = SegmentStart(j);
    if (start <= 0) {
      if (!closed_) return {NextSegmentEnd(0), 0};
      // Going back past point 0 of a closed sub-path continues from its last segment.
      j = GetCount() - 1;
      if (!IsSegmentEnd(j)) return {NextSegmentEnd(0), 0};
    } else {
      j = start;
      if (!IsSegmentEnd(j)) return {NextSegmentEnd(0), 0};
    }
    const double length = SegmentLength(j);
    // Measured from the segment's end: 5 left on a length of 20 gives 1 - 0.25 = 0.75.
    if (length > r) return {j, 1 - r / length};
    r -= length;
  }
  return {j, 0};
}

SegmentPosition TSubPath::Walk(int i, double t, double d) const {
  if (!IsSegmentEnd(i)) return {-1, 0};
  const double length = SegmentLength(i);
  if (d > 0) {
    const double remaining = length * (1 - t);
    // On a segment of 10 from t 0.5, a distance of 3 stays inside and gives 0.8, while 8 uses up
    // the remaining 5 and walks on with 3. For t within 0 to 1, passing this test means length is
    // above zero.
    if (d < remaining) return {i, t + d / length};
    return WalkForward(i, d - remaining);
  }
  if (d < 0) {
    const double back = length * t;
    if (-d < back) return {i, t + d / length};
    return WalkBackward(i, -d - back);
  }
  return {i, t};
}

DPoint TSubPath::PointAtDistance(int i, double t, double d) const {
  // Index 0 answers the first point whatever the distance.
  if (i == 0 && !points_.empty()) return points_.front().Point();
  const SegmentPosition reached = Walk(i, t, d);
  if (reached.index < 0) return GetPoint(i).Point();
  return PointOnSegment(reached.index, reached.t);
}

TAngle TSubPath::AngleAtDistance(int i, double t, double d) const {
  SegmentPosition reached = i == 0 ? SegmentPosition{NextSegmentEnd(0), 0} : Walk(i, t, d);
  if (!IsSegmentEnd(reached.index)) return {};
  const TBezier segment = SegmentAt(reached.index);
  if (segment.IsLine()) return VectorAngle(segment.p0, segment.p3);
  return segment.TangentAngleAt(reached.t);
}

std::unique_ptr<TSubPath> TSubPath::CopyUntil(int i, double t) const {
  auto head = std::make_unique<TSubPath>();
  if (points_.empty()) return head;
  head->MoveTo(points_.front().x, points_.front().y);
  if (i == 0 && t == 0) return head;
  for (int j = 1; j < GetCount() && j <= i; ++j) {
    // When i itself is a control point it is skipped here, and the copy ends with the last whole
    // segment before it.
    if (!IsSegmentEnd(j)) continue;
    const bool curve = points_[j].Kind() == kPointCurveEnd;
    if (j < i) {
      if (curve) {
        head->CurveTo(points_[j - 2].Point(), points_[j - 1].Point(), points_[j].Point());
      } else {
        head->LineTo(points_[j].x, points_[j].y);
      }
    } else if (curve) {
      // The first half of the split runs from the segment's start to t, so its control points
      // differ from the stored ones.
      const TBezier part = SegmentAt(j).Split(t).first;
      head->CurveTo(part.p1, part.p2, part.p3);
    } else {
      const DPoint p = PointLerp(t, points_[j - 1].Point(), points_[j].Point());
      head->LineTo(p.x, p.y);
    }
  }
  return head;
}

SegmentPosition TSubPath::FindPositionNear(const TMatrix2& matrix, double x, double y, double tol, int startI,
                                           double startT) const {
  SegmentPosition best{-1, 0};
  const DRect query{x - tol, y - tol, x + tol, y + tol};
  const DRect mapped = DRectTransformBounds(box_, matrix);
  // A quick refusal by boxes; the negated form also refuses a mapped box with NaN in it.
  if (!(mapped.x1 < query.x2 && mapped.x2 > query.x1 && mapped.y1 < query.y2 && mapped.y2 > query.y1)) return best;
  double bestDistance = tol;
  // A startI of 0 or less searches the whole sub-path, and startT then plays no part.
  for (int j = std::max(startI, 1); j < GetCount(); ++j) {
    if (!IsSegmentEnd(j)) continue;
    TBezier segment = SegmentAt(j);
    const DPoint a = TransformPoint(segment.p0.x, segment.p0.y, matrix);
    const DPoint b = TransformPoint(segment.p3.x, segment.p3.y, matrix);
    double t, distance;
    if (segment.IsLine()) {
      if (!IsFinitePoint(a) || !IsFinitePoint(b)) continue;
      distance = SegmentDistance({x, y}, a, b);
      if (!(distance < tol)) continue;
      t = footParameter(a, b, x, y);
    } else {
      // The control points are mapped before the search, so that the distance is measured in the
      // same space as x, y and tol.
      segment.Set(a, TransformPoint(segment.p1.x, segment.p1.y, matrix),
                  TransformPoint(segment.p2.x, segment.p2.y, matrix), b);
      t = segment.FindParameterNear(x, y, tol);
      if (t < 0) continue;
      distance = PointDistance({x, y}, segment.PointAt(t));
    }
    if (j == startI && t <= startT) continue;
    // Starting from tol, only strictly nearer places count, so the earliest of equally near ones
    // is kept.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = {j, t};
    }
  }
  return best;
}

int TSubPath::FindExtremePoint() const {
  int best = -1;
  for (int i = 0; i < GetCount(); ++i) {
    const TPathPoint& p = points_[i];
    if (p.Kind() == kPointControl1 || p.Kind() == kPointControl2) continue;
    // A closing point equal to the first never replaces it, as both comparisons are strict.
    if (best < 0 || p.y > points_[best].y || (p.y == points_[best].y && p.x < points_[best].x)) best = i;
  }
  return best;
}

double TSubPath::ExtremeTolerance() const {
  // A box of 100 by 50 gives 150 / 50 = 3; small boxes are raised to 1 and large ones held at 5.
  const double tol = ((box_.y2 - box_.y1) + (box_.x2 - box_.x1)) / 50;
  return std::isfinite(tol) ? std::clamp(tol, 1.0, 5.0) : 5.0;
}

void TSubPath::FindExtremes(std::array<SegmentPosition, 4>& out) const {
  const double tol = ExtremeTolerance();
  // The search starts from the middle of the box, so a candidate must lie beyond the middle to
  // take a slot.
  double top = (box_.y1 + box_.y2) / 2, bottom = top;
  double left = (box_.x1 + box_.x2) / 2, right = left;
  for (int j = 1; j < GetCount(); ++j) {
    if (!IsSegmentEnd(j)) continue;
    if (points_[j].Kind() == kPointCurveEnd) {
      const TBezier curve = SegmentAt(j);
      double t;
      if ((t = curve.FindMaxY(top, tol)) >= 0) out[0] = {j, t};
      if ((t = curve.FindMinX(left, tol)) >= 0) out[1] = {j, t};
      if ((t = curve.FindMinY(bottom, tol)) >= 0) out[2] = {j, t};
      if ((t = curve.FindMaxX(right, tol)) >= 0) out[3] = {j, t};
      continue;
    }
    // Only the start of a line is tested: on a closed outline of lines, its end is the start of
    // another.
    const TPathPoint& start = points_[j - 1];
    if (start.y > top) {
      top = start.y;
      out[0] = {j, 0};
    }
    if (start.x < left) {
      left = start.x;
      out[1] = {j, 0};
    }
    if (start.y < bottom) {
      bottom = start.y;
      out[2] = {j, 0};
    }
    if (start.x > right) {
      right = start.x;
      out[3] = {j, 0};
    }
  }
}

void TSubPath::FindCrossingsAtY(std::array<SegmentPosition, 2>& out, double y) const {
  const double tol = ExtremeTolerance();
  // The limits start at the opposite edges, so that a crossing inside the box can beat them.
  double left = box_.x2, right = box_.x1;
  for (int j = 1; j < GetCount(); ++j) {
    if (!IsSegmentEnd(j)) continue;
    const TBezier segment = SegmentAt(j);
    double t;
    if ((t = segment.FindMinXAtY(left, y, tol)) >= 0) out[0] = {j, t};
    if ((t = segment.FindMaxXAtY(right, y, tol)) >= 0) out[1] = {j, t};
  }
}

bool TSubPath::IsClockwise() const {
  if (closed_) {
    std::array<SegmentPosition, 4> extremes{SegmentPosition{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    FindExtremes(extremes);
    auto turns = [&extremes] {
      // Right-most, top-most, left-most, bottom-most, and back. The places are whole indexes, never packed ones, so
      // an outline of any length keeps them apart.
      constexpr std::array<int, 5> order{3, 0, 1, 2, 3};
      int sum = 0;
      for (int k = 0; k < 4; ++k) {
        // Index plus t orders places along the outline. Counter-clockwise places at 1, 2, 3 and 4
        // compare as +1, +1, +1 and -1 on the way back, a sum of 2; the reverse order gives -2.
        const double from = extremes[order[k]].index + extremes[order[k]].t;
        const double to = extremes[order[k + 1]].index + extremes[order[k + 1]].t;
        sum += to > from ? 1 : (to < from ? -1 : 0);
      }
      return sum;
    };
    int sum = turns();
    // A sum of 0 shows no direction, so the left and right places are taken again at half height;
    // a slot without a crossing keeps its earlier place.
    if (sum == 0) {
      std::array<SegmentPosition, 2> across{extremes[1], extremes[3]};
      FindCrossingsAtY(across, (box_.y1 + box_.y2) / 2);
      extremes[1] = across[0];
      extremes[3] = across[1];
      sum = turns();
    }
    return sum < 0;
  }
  if (points_.empty()) return false;
  const DPoint first = points_.front().Point();
  // An open sub-path is judged by its turn at the first point, between the last and the first
  // points that lie more than 0.001 from it. Control points count here too.
  DPoint before = first, after = first;
  for (int i = GetCount() - 1; i > 0; --i) {
    if (PointDistance(points_[i].Point(), first) > 0.001) {
      before = points_[i].Point();
      break;
    }
  }
  for (int i = 1; i < GetCount(); ++i) {
    if (PointDistance(points_[i].Point(), first) > 0.001) {
      after = points_[i].Point();
      break;
    }
  }
  const TAngle a0 = VectorAngle(before, first);
  TAngle turn = VectorAngle(first, after);
  a0.SubtractFrom(turn);
  // A turn of exactly 0 answers true.
  return !(turn.angle > 0);
}
