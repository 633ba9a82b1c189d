#include "book/annots/geometry/path_region.h"

#include <algorithm>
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

// By the clamped projection: a foot computed from the line's equation can miss an axis-parallel segment's zero-width
// box by a rounding step, which would put a point on the segment a half segment away from it.
double distanceToSegment(DPoint p, DPoint a, DPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  const double t = squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

OutlinePlace PlaceAgainst(const TPath& path, DPoint p, double tolerance) {
  OutlinePlace place;
  double nearest = tolerance;
  int crossings = 0;
  for (int s = 0; s < path.GetCount(); ++s) {
    forEachChord(path.SubPath(s), [&](DPoint a, DPoint b) {
      if ((a.y > p.y) != (b.y > p.y)) {
        const double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
        if (x > p.x) ++crossings;
      }
      const double distance = distanceToSegment(p, a, b);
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
