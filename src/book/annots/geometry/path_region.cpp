/*
 * Finds in one pass over a path's outline whether a point is inside it and whether it lies on it.
 * Crossings with a ray to the right give the even-odd answer, and the nearest chord within the
 * tolerance gives the direction. Curves count as chains of chords in both tests.
 */
#include "book/annots/geometry/path_region.h"

#include <cmath>

namespace {

// Pieces per cubic for the outline tests; far finer than the pieces that the combination keeps.
constexpr int kCurvePieces = 16;

template <typename Visit>
void forEachChord(const TSubPath& sub, Visit visit) {
  for (int i = 1; i < sub.GetCount(); ++i) {
    if (!sub.IsSegmentEnd(i)) continue;
    const TBezier segment = sub.SegmentAt(i);
    if (segment.IsLine()) {
      visit(segment.p0, segment.p3);
      continue;
    }
    DPoint from = segment.p0;
    for (int k = 1; k <= kCurvePieces; ++k) {
      const DPoint to = segment.PointAt(static_cast<double>(k) / kCurvePieces);
      visit(from, to);
      from = to;
    }
  }
  // An open sub-path fills as if closed.
  if (sub.GetCount() > 1 && !sub.IsClosed()) visit(sub.Points().back().Point(), sub.Points().front().Point());
}

}  // namespace

OutlinePlace PlaceAgainst(const TPath& path, DPoint p, double tolerance) {
  OutlinePlace place;
  double nearest = tolerance;
  int crossings = 0;
  for (int s = 0; s < path.GetCount(); ++s) {
    forEachChord(path.SubPath(s), [&](DPoint a, DPoint b) {
      // An end exactly at the point's height counts as not above it. For height 5, chords from 0
      // to 5 and 5 to 10 give one crossing, and a horizontal chord never reaches the division.
      if ((a.y > p.y) != (b.y > p.y)) {
        const double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
        if (x > p.x) ++crossings;
      }
      const double distance = SegmentDistance(p, a, b);
      if (distance < nearest) {
        nearest = distance;
        place.onOutline = true;
        place.direction = {b.x - a.x, b.y - a.y};
      }
    });
  }
  place.inside = crossings % 2 == 1;
  return place;
}
