/*
 * Unites two paths, or folds the crossing sub-paths of one path into their symmetric difference.
 * Both routes enlarge small input, sort and orient the sub-paths, find the meetings, cut both
 * outlines there, classify the crossings and trace the result, each step reading what the one
 * before left. Combine does this once for two paths, while Normalize feeds sub-paths one by one
 * into an accumulator. Scaling is undone at the end, so results come back in page space.
 */
#include <algorithm>
#include <cmath>

#include "book/annots/geometry/path.h"

namespace {

// The size at which the fixed distances of the combination hold.
constexpr double kCombineScale = 720;
// Segments shorter than this, at that size, are merged away.
constexpr double kShortSegment = 5;

// A move by (-dx, -dy) and a scale by factor, undone by Restore.
struct Scaling {
  bool active = false;
  double dx = 0, dy = 0;
  float factor = 1;

  void Apply(TPath& path) const {
    if (!active) return;
    path.Offset(-dx, -dy);
    path.Transform({factor, 0, 0, factor});
  }
  void Restore(TPath& path) const {
    if (!active) return;
    // The inverse is taken from the same float that Apply used, so the two scales cancel up to
    // rounding. The move comes last here because Apply moved before it scaled.
    const double inverse = 1.0 / factor;
    path.Transform({inverse, 0, 0, inverse});
    path.Offset(dx, dy);
  }
};

double width(const DRect& r) { return r.x2 - r.x1; }
double height(const DRect& r) { return r.y2 - r.y1; }

void prepare(TPath& path, NestingLists& lists) {
  // Sorting has to come first: the lists hold sub-path indexes, which a later reorder would make
  // stale.
  TPath::SortSubPathsByTop(path);
  lists = TPath::ContainmentLists(path);
  TPath::OrientByNesting(path, lists);
}

}  // namespace

CombinedPath TPath::Combine(TPath& a, TPath& b) {
  a.ResetSplitMarks();
  b.ResetSplitMarks();
  Scaling scaling;
  const double w = std::max(width(a.Box()), width(b.Box())), h = std::max(height(a.Box()), height(b.Box()));
  const double larger = std::max(w, h);
  // The larger extent decides the factor: a greatest width of 144 and height of 100 give 720 / 144
  // = 5, so a short segment of 5 is 1 in page space. Zero or infinite extents leave the paths
  // unscaled. The extents come from the cached boxes, which must be current on entry.
  if (w < kCombineScale && h < kCombineScale && larger > 0 && std::isfinite(larger)) {
    scaling = {true, std::min(a.Box().x1, b.Box().x1), std::min(a.Box().y1, b.Box().y1),
               static_cast<float>(kCombineScale / larger)};
  }
  scaling.Apply(a);
  scaling.Apply(b);
  NestingLists listsA, listsB;
  prepare(b, listsB);
  prepare(a, listsA);
  // b goes first from here on, so side A of each record means b and side B means a; the lists and
  // the trace must keep that order.
  CrossingList crossings = FindMeetings(b, a);
  SplitAtCrossings(b, a, crossings);
  CombinedPath combined;
  combined.complete = ClassifyCrossings(b, a, listsB, listsA, crossings);
  combined.path = std::make_unique<TPath>(TraceBoolean(kBooleanUnion, b, a, crossings, combined.complete));
  combined.path->Simplify(kShortSegment);
  if (scaling.active) {
    scaling.Restore(a);
    scaling.Restore(b);
    scaling.Restore(*combined.path);
  } else {
    combined.path->GetBounds();
  }
  return combined;
}

namespace {

// The accumulator becomes its symmetric difference with one sub-path that crosses it.
bool combineWithAccumulator(TPath& accumulator, const TSubPath& sub) {
  TPath single;
  single.InsertSubPath(0, sub.Clone());
  NestingLists listsAcc, listsSingle;
  prepare(accumulator, listsAcc);
  prepare(single, listsSingle);
  CrossingList crossings = TPath::FindMeetings(accumulator, single);
  TPath::SplitAtCrossings(accumulator, single, crossings);
  bool complete = TPath::ClassifyCrossings(accumulator, single, listsAcc, listsSingle, crossings);
  // The two traces share one crossing list and one flag, so a failure in either marks the whole
  // step incomplete.
  TPath difference = TPath::TraceBoolean(kBooleanBMinusA, accumulator, single, crossings, complete);
  TPath other = TPath::TraceBoolean(kBooleanAMinusB, accumulator, single, crossings, complete);
  difference.Append(other);
  difference.Simplify(kShortSegment);
  accumulator = std::move(difference);
  return complete;
}

}  // namespace

NormalizedPath TPath::Normalize(TPath& path) {
  NormalizedPath normalized{path.GetCount(), true};
  if (path.GetCount() < 2) return normalized;
  Scaling scaling;
  const double w = width(path.Box()), h = height(path.Box());
  const double smaller = std::min(w, h);
  if (w < kCombineScale && h < kCombineScale && smaller > 0 && std::isfinite(smaller)) {
    // Here the smaller side reaches 720, so a 360 x 90 box grows by 8 to 2880 x 720.
    scaling = {true, path.Box().x1, path.Box().y1, static_cast<float>(kCombineScale / smaller)};
  }
  scaling.Apply(path);
  path.Simplify(kShortSegment);
  TPath accumulator;
  for (int i = 0; i < path.GetCount(); ++i) {
    const TSubPath& sub = path.SubPath(i);
    bool crosses = false;
    for (int j = 0; j < accumulator.GetCount() && !crosses; ++j) {
      crosses = TSubPath::Relation(sub, accumulator.SubPath(j), kRelationCrossing) == kRelationCrosses;
    }
    if (crosses) {
      // The call stands before the && so that it still runs after an earlier step was incomplete;
      // swapped, later sub-paths would be lost.
      normalized.complete = combineWithAccumulator(accumulator, sub) && normalized.complete;
    } else {
      accumulator.InsertSubPath(accumulator.GetCount(), sub.Clone());
    }
  }
  path = std::move(accumulator);
  path.Simplify(kShortSegment);
  scaling.Restore(path);
  normalized.subPaths = path.GetCount();
  return normalized;
}
