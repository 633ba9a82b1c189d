/*
 * Gives the sort orders for crossings, directions, nesting depths and sub-path positions. The
 * functions keep no state and answer 1 when the first argument sorts first, the reverse of the
 * usual sign, which SortByComparison negates for the stable sort. Several of them compare in
 * float, so that values differing only beyond float precision tie.
 */
#include "book/annots/geometry/path_compare.h"

#include <numbers>
#include <tuple>

#include "book/annots/geometry/path.h"

namespace {

template <typename T>
int ascending(const T& a, const T& b) {
  // Only operator< is used, so tuples compare field by field: (0, 3, 0.2) against (0, 3, 0.7)
  // answers 1.
  if (a < b) return 1;
  if (b < a) return -1;
  return 0;
}

}  // namespace

int CompareCrossings(const TPathCrossing& r, const TPathCrossing& s, int mode) {
  switch (mode) {
    case 1:
      return ascending(std::tuple(r.posA.subPath, r.posA.index, r.posA.t),
                       std::tuple(s.posA.subPath, s.posA.index, s.posA.t));
    case 2:
      return ascending(std::tuple(r.posB.subPath, r.posB.index, r.posB.t),
                       std::tuple(s.posB.subPath, s.posB.index, s.posB.t));
    case 3:
      return ascending(std::pair(r.posA.subPath, r.posA.index), std::pair(s.posA.subPath, s.posA.index));
    case 4:
      return ascending(std::pair(r.posB.subPath, r.posB.index), std::pair(s.posB.subPath, s.posB.index));
    default:
      return 0;
  }
}

int CompareDirections(TAngle p, TAngle q, TAngle reference) {
  // The reference has a turn of 0 and would sort last under larger first, so it is picked out
  // before the turns are compared.
  if (p.angle == reference.angle) return 1;
  if (q.angle == reference.angle) return -1;
  auto turned = [&reference](TAngle a) {
    float angle = static_cast<float>(TAngle::Difference(a, reference).angle);
    // Negative differences wrap by a full turn: a quarter turn back becomes three quarters forward
    // and sorts before a quarter forward.
    if (angle < 0) angle += static_cast<float>(2 * std::numbers::pi);
    return angle;
  };
  const float pa = turned(p), qa = turned(q);
  if (pa > qa) return 1;
  if (pa < qa) return -1;
  return 0;
}

int CompareNestingDepth(int i, int j, const std::vector<std::vector<int>>& lists) {
  // An index outside the lists, such as -1, counts as depth 0.
  const std::size_t a = i >= 0 && i < static_cast<int>(lists.size()) ? lists[i].size() : 0;
  const std::size_t b = j >= 0 && j < static_cast<int>(lists.size()) ? lists[j].size() : 0;
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}

int CompareSubPathIdsByTop(int p, int q, const TPath& first, const TPath& second) {
  auto box = [&first, &second](int id) -> DRect {
    // Id 20003 is sub-path 3 of the second path and 10003 is sub-path 3 of the first, so indexes
    // must stay below 10000. An index past the end compares as a default box.
    const TPath& path = id >= 20000 ? second : first;
    const int i = id % 10000;
    return i < path.GetCount() ? path.SubPath(i).Box() : DRect{};
  };
  return CompareBoxesByTop(box(p), box(q));
}

int CompareBoxesByTop(const DRect& a, const DRect& b) {
  const float topA = static_cast<float>(a.y2), topB = static_cast<float>(b.y2);
  if (topA > topB) return 1;
  if (topA < topB) return -1;
  if (a.x1 < b.x1) return 1;
  if (a.x1 > b.x1) return -1;
  return 0;
}

int CompareSubPathTops(const TSubPath& s, const TSubPath& t) {
  auto top = [](const TSubPath& sub) {
    const int i = sub.FindExtremePoint();
    return static_cast<float>(i >= 0 ? sub.GetPoint(i).y : 0);
  };
  const float a = top(s), b = top(t);
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}
