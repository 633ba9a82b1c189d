/*
 * Answers length, point, angle and hit queries for a whole path by handing them to its sub-paths
 * and turning their results back into positions. A position names a sub-path, the index of a
 * segment's end point and a parameter on that segment; methods that take one check it before they
 * index with it. Length runs on from one sub-path into the next, without counting the gap between
 * them.
 */
#include "book/annots/geometry/path.h"

double TPath::GetLengthBetween(PathPosition from, PathPosition to) const {
  if (!from.IsValid() || !to.IsValid() || from.subPath >= GetCount() || to.subPath >= GetCount()) return 0;
  if (from.subPath == to.subPath) return SubPath(from.subPath).GetLengthBetween(from.index, from.t, to.index, to.t);
  // A start in a later sub-path than the end gives 0, not a negative length.
  if (from.subPath > to.subPath) return 0;
  const TSubPath& first = SubPath(from.subPath);
  double length = first.GetLengthBetween(from.index, from.t, first.GetCount() - 1, 1);
  // The sub-paths in between count, as the walk by length counts them.
  for (int s = from.subPath + 1; s < to.subPath; ++s) length += SubPath(s).GetLength();
  return length + SubPath(to.subPath).GetLengthBetween(0, 0, to.index, to.t);
}

PathPosition TPath::GetPositionAtLength(double length) const {
  if (subPaths_.empty()) return {};
  double passed = 0;
  for (int s = 0; s < GetCount(); ++s) {
    const double subLength = SubPath(s).GetLength();
    // Written as a negated comparison so that a NaN length is skipped along with a zero one.
    if (!(subLength > 0)) continue;
    // With sub-paths of lengths 10 and 5, a length of 12 leaves 2 for the second; exactly 10 still
    // lands at the end of the first.
    if (length <= passed + subLength) {
      const SegmentPosition at = SubPath(s).PositionAtLength(length - passed);
      return {s, at.index, at.t};
    }
    passed += subLength;
  }
  // A length beyond the total, or a path whose sub-paths have no length, ends at the last point.
  const int last = GetCount() - 1;
  return {last, SubPath(last).GetCount() - 1, 1};
}

DPoint TPath::GetPointAt(PathPosition at, double d) const {
  if (!at.IsValid() || at.subPath >= GetCount()) return {};
  return SubPath(at.subPath).PointAtDistance(at.index, at.t, d);
}

TAngle TPath::GetAngleAt(PathPosition at, double d) const {
  if (!at.IsValid() || at.subPath >= GetCount()) return {};
  return SubPath(at.subPath).AngleAtDistance(at.index, at.t, d);
}

std::unique_ptr<TPath> TPath::CopyUntil(PathPosition at) const {
  auto head = std::make_unique<TPath>();
  if (!at.IsValid()) return head;
  // A sub-path number past the end copies the whole path, as the partial copy below is then left
  // out.
  for (int s = 0; s < GetCount() && s < at.subPath; ++s) head->subPaths_.push_back(SubPath(s).Clone());
  if (at.subPath < GetCount()) head->subPaths_.push_back(SubPath(at.subPath).CopyUntil(at.index, at.t));
  head->UnionCachedBounds();
  return head;
}

PathPosition TPath::FindPositionNear(const TMatrix2& matrix, double x, double y, double tol, PathPosition start) const {
  PathPosition best;
  const DRect query{x - tol, y - tol, x + tol, y + tol};
  const DRect mapped = DRectTransformBounds(box_, matrix);
  // The strict comparisons drop a box that merely touches the query square. The test relies on
  // box_ being up to date.
  if (!(mapped.x1 < query.x2 && mapped.x2 > query.x1 && mapped.y1 < query.y2 && mapped.y2 > query.y1)) return best;
  if (!start.IsValid() || start.subPath >= GetCount()) return best;
  double bestDistance = 0;
  for (int s = start.subPath; s < GetCount(); ++s) {
    const TSubPath& sub = SubPath(s);
    // Only the starting sub-path resumes at the given place; later ones are searched from their
    // beginning.
    const SegmentPosition hit = s == start.subPath ? sub.FindPositionNear(matrix, x, y, tol, start.index, start.t)
                                                   : sub.FindPositionNear(matrix, x, y, tol, 0, 0);
    if (hit.index < 0) continue;
    // Measured where the query is: through the matrix.
    const DPoint p = sub.PointAtDistance(hit.index, hit.t, 0);
    const double distance = PointDistance(TransformPoint(p.x, p.y, matrix), {x, y});
    // On equal distances the earlier sub-path stays the answer.
    if (!best.IsValid() || distance < bestDistance) {
      best = {s, hit.index, hit.t};
      bestDistance = distance;
    }
  }
  return best;
}
