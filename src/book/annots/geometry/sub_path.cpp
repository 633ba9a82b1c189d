/*
 * Builds, edits and reads the point list of one outline. A line adds one point, a curve two
 * control points and an end, and a segment is addressed by the index of its end point. Adding
 * points leaves the bounds stale, so UpdateBounds must follow building, while splitting,
 * transforming and removing short segments call it themselves. On a closed outline the last point
 * stands for the same place as the first, and UpdateBounds makes the two equal.
 */
#include "book/annots/geometry/sub_path.h"

#include <algorithm>
#include <cmath>

namespace {

// The margin that keeps a flat outline's box from being empty, in single precision as boxes are.
constexpr float kFlatMargin = 0.005f;

DPoint midpoint(const TPathPoint& a, const TPathPoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

}  // namespace

void TSubPath::Reserve(int extra) {
  if (points_.size() + extra >= points_.capacity()) points_.reserve(points_.capacity() + kGrowth);
}

void TSubPath::Add(double x, double y, std::uint16_t type) { points_.push_back({x, y, type}); }

// Starts the outline only while it is empty; later it adds a line like any other.
void TSubPath::MoveTo(double x, double y) { LineTo(x, y); }

void TSubPath::LineTo(double x, double y) {
  Reserve(1);
  Add(x, y, points_.empty() ? kTypeFirst : kTypeLineEnd);
}

void TSubPath::CurveTo(DPoint p1, DPoint p2, DPoint p3) {
  // With no current point, the curve starts at its own first control point.
  if (points_.empty()) Add(p1.x, p1.y, kTypeFirst);
  Reserve(3);
  Add(p1.x, p1.y, kTypeControl1);
  Add(p2.x, p2.y, kTypeControl2);
  Add(p3.x, p3.y, kTypeCurveEnd);
}

void TSubPath::Close() {
  if (points_.empty()) return;
  const TPathPoint first = points_.front();
  // A gap of 0.02 gets a closing line, while one of 0.005 is closed by moving the last point,
  // which avoids a tiny segment.
  if (PointDistance(first.Point(), points_.back().Point()) > 0.01) {
    Reserve(1);
    Add(first.x, first.y, kTypeLineEnd);
  } else {
    points_.back().x = first.x;
    points_.back().y = first.y;
  }
  closed_ = true;
}

void TSubPath::Reclose() {
  // Truncation means that only a gap of 1 or more gets a closing line. After a gap of 0.9 the
  // outline is just flagged closed, and the next UpdateBounds moves its last point onto the first.
  if (!points_.empty() && std::trunc(PointDistance(points_.front().Point(), points_.back().Point())) > 0) Close();
  closed_ = true;
}

const DRect& TSubPath::UpdateBounds() {
  if (points_.empty()) {
    box_ = hull_ = DRect{};
    return box_;
  }
  TPathPoint& first = points_.front();
  if (closed_) {
    TPathPoint& last = points_.back();
    last.x = first.x;
    last.y = first.y;
    // First and last are one place on a closed outline, so a split mark is kept on the first
    // alone. A single point is both and keeps its mark.
    if (&last != &first && (last.type & kSplitMark)) {
      last.type &= ~kSplitMark;
      first.type |= kSplitMark;
    }
  }
  box_ = {first.x, first.y, first.x, first.y};
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const int kind = points_[i].Kind();
    // Control points may lie off the curve and would make the box too large; the next loop adds
    // what the curves really reach.
    if (kind == kPointControl1 || kind == kPointControl2) continue;
    DRectExtendByPoint(box_, static_cast<float>(points_[i].x), static_cast<float>(points_[i].y));
  }
  for (int i = 3; i < GetCount(); ++i) {
    if (points_[i].Kind() == kPointCurveEnd) SegmentAt(i).ExtendBounds(box_);
  }
  const double width = box_.x2 - box_.x1, height = box_.y2 - box_.y1;
  if (width < 0.01 && height < 0.01) {
    box_ = DRect{};
  } else {
    if (width < 0.01) {
      box_.x1 -= kFlatMargin;
      box_.x2 += kFlatMargin;
    }
    if (height < 0.01) {
      box_.y1 -= kFlatMargin;
      box_.y2 += kFlatMargin;
    }
  }
  // Unlike the box, the hull takes in the control points too.
  hull_ = box_;
  for (const TPathPoint& p : points_) {
    if (p.Kind() == kPointControl1 || p.Kind() == kPointControl2) {
      DRectExtendByPoint(hull_, static_cast<float>(p.x), static_cast<float>(p.y));
    }
  }
  return box_;
}

void TSubPath::Offset(double dx, double dy) {
  for (TPathPoint& p : points_) {
    p.x += dx;
    p.y += dy;
  }
  // A shift leaves the extents as they are, so both boxes just move along; a general matrix needs
  // them computed afresh.
  DRectOffset(box_, dx, dy);
  DRectOffset(hull_, dx, dy);
}

void TSubPath::Transform(const TMatrix2& matrix) {
  for (TPathPoint& p : points_) {
    const DPoint q = TransformPoint(p.x, p.y, matrix);
    p.x = q.x;
    p.y = q.y;
  }
  UpdateBounds();
}

// Turning the points round leaves their kinds wrong, so these are assigned anew. A curve stored as
// first, control 1, control 2, end comes out in the same sequence of kinds with its points
// swapped.
void TSubPath::Reverse() {
  std::reverse(points_.begin(), points_.end());
  for (std::size_t i = 0; i < points_.size(); ++i) {
    TPathPoint& p = points_[i];
    // The mask clears the three low bits for the new kind and keeps the marks with their point.
    const std::uint16_t marks = p.type & 0xF8;
    const int kind = p.Kind();
    int newKind;
    if (kind == kPointControl1) {
      newKind = kPointControl2;
    } else if (kind == kPointControl2) {
      newKind = kPointControl1;
    } else if (i == 0) {
      newKind = kPointFirst;
    } else {
      // The point before has its new kind already, so a second control point there means that this
      // one ends a curve.
      newKind = points_[i - 1].Kind() == kPointControl2 ? kPointCurveEnd : kPointLineEnd;
    }
    p.type = static_cast<std::uint16_t>(marks | newKind);
  }
  if (closed_) Reclose();
}

// Both ends are included and clamped to the other list; an empty range adds nothing. Kinds are
// copied unchanged, so a range that continues an outline should start just after a segment's end
// point.
TPathPoint TSubPath::AppendRange(const TSubPath& other, int start, int end) {
  start = std::max(start, 0);
  end = std::min(end, other.GetCount() - 1);
  if (end >= start) {
    points_.insert(points_.end(), other.points_.begin() + start, other.points_.begin() + end + 1);
    points_.shrink_to_fit();
  }
  return points_.empty() ? TPathPoint{} : points_.back();
}

// The new point takes index i and the old end moves up, by 1 on a line and by 3 on a curve.
// Indexes from i on that were stored earlier must be shifted by the caller.
int TSubPath::SplitAt(int i, double t) {
  if (!IsSegmentEnd(i)) return -1;
  if (points_[i].Kind() == kPointCurveEnd) {
    const auto [first, second] = SegmentAt(i).Split(t);
    std::vector<TPathPoint> rebuilt;
    rebuilt.reserve(points_.size() + 3);
    rebuilt.insert(rebuilt.end(), points_.begin(), points_.begin() + (i - 2));
    rebuilt.push_back({first.p1.x, first.p1.y, points_[i - 2].type});
    rebuilt.push_back({first.p2.x, first.p2.y, points_[i - 1].type});
    rebuilt.push_back({first.p3.x, first.p3.y, kTypeCurveEnd});
    rebuilt.push_back({second.p1.x, second.p1.y, kTypeControl1});
    rebuilt.push_back({second.p2.x, second.p2.y, kTypeControl2});
    // The old end point follows with its type, and so its marks, intact.
    rebuilt.insert(rebuilt.end(), points_.begin() + i, points_.end());
    points_ = std::move(rebuilt);
  } else {
    const DPoint m = PointLerp(t, points_[i - 1].Point(), points_[i].Point());
    points_.insert(points_.begin() + i, TPathPoint{m.x, m.y, kTypeLineEnd});
    points_.shrink_to_fit();
  }
  if (closed_ && i == GetCount() - 1) {
    points_.front().type |= kSplitMark;
  } else {
    points_[i].type |= kSplitMark;
  }
  UpdateBounds();
  return i;
}

// Merges the two ends of a short segment into their midpoint. With a minimum of 0.01, points at 0,
// 10, 10.004 and 20 on a line become 0, 10.002 and 20. The index then stays on the point that
// followed, so the next segment is tested too.
void TSubPath::RemoveShortSegments(double minLength) {
  bool removed = false;
  int i = 1;
  while (i < GetCount()) {
    const TPathPoint& end = points_[i];
    const bool last = i == GetCount() - 1;
    if (end.Kind() == kPointCurveEnd && i >= 3 &&
        BezierLength(0, points_[i - 3].Point(), points_[i - 2].Point(), points_[i - 1].Point(), end.Point()) <
            minLength) {
      // Taken before the erase, after which the reference to the end point would no longer denote
      // it.
      const DPoint m = midpoint(points_[i - 3], end);
      points_[i - 3].x = m.x;
      points_[i - 3].y = m.y;
      points_.erase(points_.begin() + (i - 2), points_.begin() + (i + 1));
      // The merged point is now the last one, so the first has to move with it to keep the outline
      // closed.
      if (closed_ && last) points_.front() = {m.x, m.y, points_.front().type};
      removed = true;
      i -= 2;
    } else if (end.Kind() == kPointLineEnd && PointDistance(points_[i - 1].Point(), end.Point()) < minLength) {
      const DPoint m = midpoint(points_[i - 1], end);
      points_[i - 1].x = m.x;
      points_[i - 1].y = m.y;
      points_.erase(points_.begin() + i);
      if (closed_ && last) points_.front() = {m.x, m.y, points_.front().type};
      removed = true;
    } else {
      ++i;
    }
  }
  // This also brings the last point of a closed outline onto a first point that a merge has moved.
  if (removed) UpdateBounds();
}

void TSubPath::ResetSplitMarks() {
  for (TPathPoint& p : points_) p.type &= ~kSplitMark;
}

TPathPoint TSubPath::GetPoint(int i) const {
  if (i < 0 || i >= GetCount()) return {};
  return points_[i];
}

bool TSubPath::IsSegmentEnd(int i) const {
  if (i < 1 || i >= GetCount()) return false;
  const int kind = points_[i].Kind();
  if (kind == kPointLineEnd) return true;
  // A curve end needs three points before it; the check lets SegmentAt read back to i - 3 without
  // leaving the list.
  return kind == kPointCurveEnd && i >= 3;
}

TBezier TSubPath::SegmentAt(int i) const {
  if (!IsSegmentEnd(i)) return {};
  if (points_[i].Kind() == kPointCurveEnd) {
    return TBezier(points_[i - 3].Point(), points_[i - 2].Point(), points_[i - 1].Point(), points_[i].Point());
  }
  return TBezier::Line(points_[i - 1].Point(), points_[i].Point());
}

double TSubPath::SegmentLength(int i) const {
  if (!IsSegmentEnd(i)) return 0;
  if (points_[i].Kind() == kPointLineEnd) return PointDistance(points_[i - 1].Point(), points_[i].Point());
  return SegmentAt(i).GetLength();
}

int TSubPath::NextSegmentEnd(int i) const {
  // Index 0 never ends a segment, so the search starts at 1 even for -1. The point count as result
  // means that none follows.
  for (int j = std::max(i + 1, 1); j < GetCount(); ++j) {
    if (IsSegmentEnd(j)) return j;
  }
  return GetCount();
}

int TSubPath::SegmentStart(int i) const {
  if (IsSegmentEnd(i) && points_[i].Kind() == kPointCurveEnd) return i - 3;
  return std::max(i - 1, 0);
}

DPoint TSubPath::PointOnSegment(int i, double t) const {
  // An index that ends no segment, such as 0, yields its own point whatever t is, and one out of
  // range a default point.
  if (!IsSegmentEnd(i)) return GetPoint(i).Point();
  if (points_[i].Kind() == kPointLineEnd) return PointLerp(t, points_[i - 1].Point(), points_[i].Point());
  return SegmentAt(i).PointAt(t);
}
