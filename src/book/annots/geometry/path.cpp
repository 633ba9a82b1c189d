/*
 * Keeps an ordered list of owned sub-paths together with a cached closed flag, box and hull for
 * the whole path. The drawing calls append to the last sub-path and leave the cached boxes alone,
 * so GetBounds has to run before the boxes are relied on. GetBounds is more than a getter: it
 * recomputes every sub-path's bounds and erases specks, which shifts the indices of later
 * sub-paths. UnionCachedBounds only merges the boxes that the sub-paths already hold and erases
 * nothing.
 */
#include "book/annots/geometry/path.h"

#include <algorithm>

TPath::TPath(const TPath& other) : closed_(other.closed_), box_(other.box_), hull_(other.hull_) {
  subPaths_.reserve(std::max<std::size_t>(8, other.subPaths_.size()));
  for (const auto& sub : other.subPaths_) subPaths_.push_back(sub->Clone());
}

TPath& TPath::operator=(const TPath& other) {
  // The copy is complete before anything here is replaced, so a failure while cloning leaves this
  // path as it was.
  if (this != &other) *this = TPath(other);
  return *this;
}

bool TPath::IsEmpty() const {
  return std::none_of(subPaths_.begin(), subPaths_.end(), [](const auto& sub) { return sub->GetCount() > 0; });
}

// sub must not be null. An index out of range is clamped, so a negative one inserts at the front
// and a large one appends.
void TPath::InsertSubPath(int index, std::unique_ptr<TSubPath> sub) {
  const int at = std::clamp(index, 0, GetCount());
  closed_ = closed_ && sub->IsClosed();
  const TSubPath& inserted = *sub;
  subPaths_.insert(subPaths_.begin() + at, std::move(sub));
  if (GetCount() == 1) {
    box_ = inserted.Box();
    hull_ = inserted.Hull();
  } else {
    DRectUnionInto(inserted.Box(), box_);
    DRectUnionInto(inserted.Hull(), hull_);
  }
}

// Hands ownership to the caller, or null for a bad index. Only the closed flag is refreshed; box_
// and hull_ keep their extent until they are next recomputed.
std::unique_ptr<TSubPath> TPath::RemoveSubPath(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  std::unique_ptr<TSubPath> sub = std::move(subPaths_[index]);
  subPaths_.erase(subPaths_.begin() + index);
  UpdateClosed();
  return sub;
}

void TPath::RemoveAll() {
  subPaths_.clear();
  closed_ = false;
  box_ = hull_ = DRect{};
}

void TPath::Append(const TPath& other) {
  // Cloned first, so a path can append itself.
  std::vector<std::unique_ptr<TSubPath>> clones;
  for (const auto& sub : other.subPaths_) clones.push_back(sub->Clone());
  for (auto& clone : clones) subPaths_.push_back(std::move(clone));
  UnionCachedBounds();
}

void TPath::UpdateClosed() {
  // With no sub-paths all_of answers true.
  closed_ = std::all_of(subPaths_.begin(), subPaths_.end(), [](const auto& sub) { return sub->IsClosed(); });
}

const DRect& TPath::GetBounds() {
  bool first = true;
  box_ = hull_ = DRect{};
  // Runs from the back so that an erase does not move the sub-paths still to be visited.
  for (int i = GetCount() - 1; i >= 0; --i) {
    TSubPath& sub = *subPaths_[i];
    const DRect& box = sub.UpdateBounds();
    if (box.x2 - box.x1 <= 0.02 && box.y2 - box.y1 <= 0.02) {
      subPaths_.erase(subPaths_.begin() + i);
      continue;
    }
    if (first) {
      box_ = sub.Box();
      hull_ = sub.Hull();
      first = false;
    } else {
      DRectUnionInto(sub.Box(), box_);
      DRectUnionInto(sub.Hull(), hull_);
    }
  }
  UpdateClosed();
  return box_;
}

void TPath::UnionCachedBounds() {
  box_ = hull_ = DRect{};
  for (int i = 0; i < GetCount(); ++i) {
    if (i == 0) {
      box_ = subPaths_[i]->Box();
      hull_ = subPaths_[i]->Hull();
    } else {
      DRectUnionInto(subPaths_[i]->Box(), box_);
      DRectUnionInto(subPaths_[i]->Hull(), hull_);
    }
  }
  UpdateClosed();
}

void TPath::Offset(double dx, double dy) {
  for (auto& sub : subPaths_) sub->Offset(dx, dy);
  DRectOffset(box_, dx, dy);
  DRectOffset(hull_, dx, dy);
}

void TPath::Transform(const TMatrix2& matrix) {
  for (auto& sub : subPaths_) sub->Transform(matrix);
  // A turned box is not the box of the turned shape, so the union is built anew, whereas Offset
  // can simply shift it.
  UnionCachedBounds();
}

void TPath::Simplify(double minLength) {
  for (int i = GetCount() - 1; i >= 0; --i) {
    TSubPath& sub = *subPaths_[i];
    sub.RemoveShortSegments(minLength);
    const DRect& box = sub.Box();
    // The all-zero box of a speck has no height and stays.
    if (sub.GetCount() < 2 || (box.x2 - box.x1 < minLength && box.y2 - box.y1 != 0)) {
      subPaths_.erase(subPaths_.begin() + i);
    }
  }
  UnionCachedBounds();
}

void TPath::ResetSplitMarks() {
  for (auto& sub : subPaths_) sub->ResetSplitMarks();
}

void TPath::MoveTo(double x, double y) {
  auto sub = std::make_unique<TSubPath>();
  sub->MoveTo(x, y);
  subPaths_.push_back(std::move(sub));
}

void TPath::LineTo(double x, double y) {
  if (subPaths_.empty()) {
    MoveTo(x, y);
    return;
  }
  subPaths_.back()->LineTo(x, y);
}

void TPath::CurveTo(DPoint p1, DPoint p2, DPoint p3) {
  if (subPaths_.empty()) MoveTo(p1.x, p1.y);
  subPaths_.back()->CurveTo(p1, p2, p3);
}

void TPath::ClosePath() {
  if (subPaths_.empty()) return;
  subPaths_.back()->Close();
  // This can only clear the flag; UpdateClosed is what sets it again.
  closed_ = closed_ && subPaths_.back()->IsClosed();
}

void TPath::AddRect(double x1, double y1, double x2, double y2) {
  // Ordering the corners first gives every rectangle the same start and direction: (5, 0, 1, 3)
  // starts at (1, 0) and runs to (5, 0).
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  MoveTo(x1, y1);
  LineTo(x2, y1);
  LineTo(x2, y2);
  LineTo(x1, y2);
  ClosePath();
}

void TPath::GetPoint(int pathIndex, TPathPoint& out) const {
  if (pathIndex < 0) return;
  // One number packs both places: 2 * kPackedStride + 5 is point 5 of sub-path 2. When there is no
  // such point, out is left untouched.
  const int sub = pathIndex / PathPosition::kPackedStride, index = pathIndex % PathPosition::kPackedStride;
  if (sub >= GetCount() || index >= subPaths_[sub]->GetCount()) return;
  out = subPaths_[sub]->GetPoint(index);
}
