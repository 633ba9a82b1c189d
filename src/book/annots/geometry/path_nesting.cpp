/*
 * Decides whether outlines cross, lie apart or contain one another, comparing the stretches that
 * two of them cover on shared horizontal probe lines. ContainmentLists applies the test to the
 * pairs of a path and gathers, for each sub-path, the indexes of those around it. Orientation and
 * the container search read these lists by index, so the lists must come from the same path in its
 * present order; sorting the sub-paths makes earlier lists unusable.
 */
#include <algorithm>
#include <numeric>

#include "book/annots/geometry/crossing_search.h"
#include "book/annots/geometry/path_compare.h"

namespace {

constexpr int kProbeHeights = 20;
// How far a probe line reaches beyond both boxes, and how much a box shrinks for the containment precheck.
constexpr double kProbeReach = 100;
constexpr double kBoxShrink = 0.01;

struct Interval {
  double low, high;
};

// The crossings along the probe, taken in pairs as the stretches that the sub-path covers on the line.
std::vector<Interval> coveredIntervals(CrossingList& crossings) {
  // Neighbouring crossings are paired below, so they must first be in order along the line.
  crossings.Records().sort([](const auto& r, const auto& s) { return -CompareCrossings(*r, *s, 2); });
  std::vector<Interval> intervals;
  // An odd crossing left at the end has no partner and is dropped.
  for (int k = 0; k + 1 < crossings.getLength(); k += 2) {
    const double x1 = crossings[k].point.x, x2 = crossings[k + 1].point.x;
    intervals.push_back({std::min(x1, x2), std::max(x1, x2)});
  }
  return intervals;
}

// Apart, a inside b or b inside a; -1 when this probe height does not decide.
int compareIntervals(const std::vector<Interval>& ofA, const std::vector<Interval>& ofB) {
  // The stretches of a must run from left to right, since gaps are found from the end of the one
  // before. For b 6 to 8 and a 2 to 5 and 9 to 12, the second round finds 6 >= 5 and 8 <= 9: b
  // lies in a gap, so the two are apart.
  if (ofA.empty() || ofB.empty()) return -1;
  for (const Interval& b : ofB) {
    double previousEnd = -HUGE_VAL;
    for (const Interval& a : ofA) {
      // Identical stretches say nothing about which outline is the inner one, so they leave the
      // decision to others.
      const bool equal = a.low == b.low && a.high == b.high;
      if (!equal && b.low <= a.low && b.high >= a.high) return kRelationAInsideB;
      if (!equal && a.low <= b.low && a.high >= b.high) return kRelationBInsideA;
      if (b.low >= previousEnd && b.high <= a.low) return kRelationApart;
      previousEnd = a.high;
    }
    if (b.high <= ofA.front().low || b.low >= ofA.back().high) return kRelationApart;
  }
  return -1;
}

DRect shrunk(DRect box) {
  DRectInflate(box, -kBoxShrink, -kBoxShrink);
  return box;
}

int containment(const TSubPath& a, const TSubPath& b, const DRect& overlap) {
  // Unless one box, slightly shrunk, fits in the other, neither outline can contain the other. The
  // shrinking lets boxes that share an edge pass despite rounding.
  if (!DRectIsInside(shrunk(a.Box()), b.Box()) && !DRectIsInside(shrunk(b.Box()), a.Box())) return kRelationApart;
  const DRect both = DRectUnionOf(a.Box(), b.Box());
  const double middle = (overlap.y1 + overlap.y2) / 2;
  const float step = static_cast<float>((overlap.y2 - overlap.y1) / 30);
  const PathView viewA = PathView::Of(a), viewB = PathView::Of(b);
  for (int i = 0; i < kProbeHeights; ++i) {
    // Heights alternate around the middle: 0, -0.5, +1, -1.5 steps and so on to -9.5. With a step
    // of a thirtieth of the overlap, the probes stay within about a third of its height from the
    // middle.
    const double y = i % 2 == 0 ? middle + step * i / 2.0 : middle - step * i / 2.0;
    TSubPath probe;
    probe.MoveTo(both.x1 - kProbeReach, y);
    probe.LineTo(both.x2 + kProbeReach, y);
    probe.UpdateBounds();
    const PathView viewProbe = PathView::Of(probe);
    CrossingList alongB = FindViewCrossings(viewB, viewProbe);
    CrossingList alongA = FindViewCrossings(viewA, viewProbe);
    if (alongA.getLength() < 2 || alongB.getLength() < 2) continue;
    const int answer = compareIntervals(coveredIntervals(alongA), coveredIntervals(alongB));
    // The first height that decides settles the relation; if none does, the outlines count as
    // apart.
    if (answer >= 0) return answer;
  }
  return kRelationApart;
}

}  // namespace

int TSubPath::Relation(const TSubPath& a, const TSubPath& b, int mode) {
  const DRect overlap = DRectIntersectionOf(a.Box(), b.Box());
  if (!(overlap.x2 - overlap.x1 > 0) || !(overlap.y2 - overlap.y1 > 0)) return kRelationApart;
  if (mode & kRelationCrossing) {
    // Tested before containment, so crossing wins when the mode asks for both. A single crossing
    // is not enough.
    if (FindViewCrossings(PathView::Of(b), PathView::Of(a)).getLength() >= 2) return kRelationCrosses;
  }
  if (!(mode & kRelationContainment)) return kRelationApart;
  return containment(a, b, overlap);
}

NestingLists TPath::ContainmentLists(const TPath& path) {
  const int n = path.GetCount();
  NestingLists lists(n);
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      // One test per pair serves both directions: the inner sub-path's list receives the outer
      // one's index.
      const int relation = TSubPath::Relation(path.SubPath(j), path.SubPath(i), kRelationContainment);
      if (relation == kRelationAInsideB) lists[j].push_back(i);
      if (relation == kRelationBInsideA) lists[i].push_back(j);
    }
  }
  for (auto& list : lists) {
    SortByComparison(list, [&lists](int i, int j) { return CompareNestingDepth(i, j, lists); });
  }
  return lists;
}

void TPath::OrientByNesting(TPath& path, const NestingLists& lists) {
  for (int i = 0; i < path.GetCount(); ++i) {
    // An outline inside one other is a hole, one inside two is filled again. A sub-path that the
    // lists do not reach counts as no hole.
    const bool hole = i < static_cast<int>(lists.size()) && lists[i].size() % 2 == 1;
    TSubPath& sub = path.SubPath(i);
    // Holes end up clockwise and the other outlines the opposite way.
    if (sub.IsClockwise() != hole) sub.Reverse();
  }
}

void TPath::SortSubPathsByTop(TPath& path) {
  std::vector<std::unique_ptr<TSubPath>> subs;
  while (path.GetCount() > 0) subs.push_back(path.RemoveSubPath(0));
  SortByComparison(subs, [](const auto& s, const auto& t) { return CompareSubPathTops(*s, *t); });
  for (auto& sub : subs) path.InsertSubPath(path.GetCount(), std::move(sub));
  path.UpdateClosed();
}

int TPath::FindInnermostContainer(const TSubPath& s, const TPath& path, const NestingLists& lists) {
  std::vector<int> candidates(path.GetCount());
  std::iota(candidates.begin(), candidates.end(), 0);
  // The order matters, because the first candidate found to contain s is returned.
  SortByComparison(candidates, [&lists](int i, int j) { return CompareNestingDepth(i, j, lists); });
  for (int j : candidates) {
    // If s is itself in the path it is not its own container, as equal stretches decide nothing.
    if (TSubPath::Relation(path.SubPath(j), s, kRelationContainment) == kRelationBInsideA) return j;
  }
  return -1;
}
