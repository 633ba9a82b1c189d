/*
 * Reduces the raw meetings of two paths to true crossings and, when option bit 1 is set and both
 * paths are closed, also touchings where the paths share a direction. FilterViewCrossings has
 * judge compare the four neighbour points of each record, and judge marks the touchings as it
 * goes. Closed outlines then need an even count: if an odd number is left, evenTouchings gives up
 * one touching, and evenByNearest does the job when there is none. The repair reads those marks,
 * so it has to follow the judging.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include "book/annots/geometry/crossing_search.h"
#include "book/annots/geometry/path_compare.h"

namespace {

// The sign of a cross product: from (0, 0), to (1, 0) and p (0, 1) give 1, so true. A p on the
// line gives 0, so false.
bool strictlyLeft(DPoint from, DPoint to, DPoint p) {
  return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x) > 0;
}

// Whole degrees in [0, 360), so directions a hair either side of the negative x axis agree.
int wholeDegrees(TAngle angle) {
  double degrees = angle.angle * 180 / std::numbers::pi;
  if (degrees < 0) degrees += 360;
  // Rounding can reach 360, which has to wrap: -0.3 degrees becomes 359.7, then 360, then 0, the
  // same as +0.3.
  int whole = static_cast<int>(std::floor(degrees + 0.5));
  return whole >= 360 ? whole - 360 : whole;
}

TAngle directionTo(DPoint from, DPoint to) { return TAngle::FromVector(to.x - from.x, to.y - from.y); }

// A true crossing has A's and B's directions alternating round the point.
bool directionsAlternate(const TPathCrossing& r) {
  struct Direction {
    TAngle angle;
    bool onB;
  };
  const TAngle reference = directionTo(r.point, r.aBefore);
  std::vector<Direction> directions{{reference, false},
                                    {directionTo(r.point, r.aAfter), false},
                                    {directionTo(r.point, r.bBefore), true},
                                    {directionTo(r.point, r.bAfter), true}};
  SortByComparison(directions, [&reference](const Direction& p, const Direction& q) {
    return CompareDirections(p.angle, q.angle, reference);
  });
  // The order starts at A's incoming side, so a crossing reads A, B, A, B whichever way round the
  // sort turns. When both ends of B lie on one side of A, the two B entries stand together and the
  // test fails.
  return !directions[0].onB && directions[1].onB && !directions[2].onB && directions[3].onB;
}

void drop(CrossingList& list, int i, CrossingList* dropped) {
  std::unique_ptr<TPathCrossing> record = list.Take(i);
  if (dropped) dropped->Adopt(std::move(record));
}

// Removes one touching so that two closed outlines keep an even count.
void evenTouchings(CrossingList& list, CrossingList* dropped) {
  auto touching = [](const TPathCrossing& r) { return (r.marks & (kTouchBLeft | kTouchALeft)) != 0; };
  int firstTouch = -1;
  for (int i = 0; i < list.getLength(); ++i) {
    const TPathCrossing& r = list[i];
    if (!touching(r)) continue;
    if (firstTouch < 0) firstTouch = i;
    // Dropping a touching whose sub-paths both have odd counts, say 3 and 5, makes both even at
    // once. If no touching qualifies, the first one goes, which still evens the total.
    if (CountCrossingsOnSubPath(list, false, r.posA.subPath) % 2 == 1 &&
        CountCrossingsOnSubPath(list, true, r.posB.subPath) % 2 == 1) {
      drop(list, i, dropped);
      return;
    }
  }
  if (firstTouch >= 0) drop(list, firstTouch, dropped);
}

// Removes the record nearest to its predecessor along B.
void evenByNearest(CrossingList& list, CrossingList* dropped) {
  list.Records().sort([](const auto& r, const auto& s) { return -CompareCrossings(*r, *s, 2); });
  const int n = list.getLength();
  int nearest = -1;
  float nearestDistance = 0;
  for (int i = 0; i < n; ++i) {
    const TPathCrossing& r = list[i];
    // Record 0 is compared with the last one, since the outline is closed. A lone record is its
    // own predecessor and is skipped, so the fallback to index 0 drops it.
    const TPathCrossing& before = list[(i + n - 1) % n];
    if (&r == &before || r.posA.subPath != before.posA.subPath || r.posB.subPath != before.posB.subPath) continue;
    const float distance = static_cast<float>(PointDistance(r.point, before.point));
    if (nearest < 0 || distance < nearestDistance) {
      nearest = i;
      nearestDistance = distance;
    }
  }
  drop(list, nearest >= 0 ? nearest : 0, dropped);
}

enum class Verdict { kDrop, kCrossing, kTouching };

// Whether a record stays: a true crossing, or between closed paths a touching, which gets its mark.
Verdict judge(TPathCrossing& r, bool closedMode) {
  const int d0 = wholeDegrees(directionTo(r.point, r.aBefore)), d1 = wholeDegrees(directionTo(r.point, r.aAfter));
  const int d2 = wholeDegrees(directionTo(r.point, r.bBefore)), d3 = wholeDegrees(directionTo(r.point, r.bAfter));
  // k is 2 less one for each side of A that runs along a direction of B: 2 when nothing is shared,
  // 0 when both sides are.
  int k = (d1 == d2 || d1 == d3) ? 1 : 2;
  if (d0 == d2 || d0 == d3) --k;
  // No direction shared: the paths cross when their directions alternate round the point, else they touch.
  if (k == 2) return directionsAlternate(r) ? Verdict::kCrossing : Verdict::kDrop;
  if (!closedMode) return Verdict::kDrop;
  if (strictlyLeft(r.aBefore, r.aAfter, r.bBefore)) {
    r.marks |= kTouchBLeft;
    return Verdict::kTouching;
  }
  if (strictlyLeft(r.bBefore, r.bAfter, r.aBefore)) {
    r.marks |= kTouchALeft;
    return Verdict::kTouching;
  }
  return Verdict::kDrop;
}

}  // namespace

int FilterViewCrossings(bool aClosed, bool bClosed, CrossingList& list, int option, CrossingList* dropped) {
  const bool closedMode = (option & 1) && aClosed && bClosed;
  int touches = 0;
  for (int i = 0; i < list.getLength();) {
    TPathCrossing& r = list[i];
    const Verdict verdict = judge(r, closedMode);
    if (verdict == Verdict::kTouching) ++touches;
    if (verdict != Verdict::kDrop) {
      ++i;
    } else {
      // i stays where it is, because the next record moves into this place; r must not be used
      // after this.
      drop(list, i, dropped);
    }
  }
  if (closedMode && touches > 0 && list.getLength() % 2 == 1) evenTouchings(list, dropped);
  if (closedMode && list.getLength() % 2 == 1) evenByNearest(list, dropped);
  return list.getLength();
}

int TPath::FilterCrossings(const TPath& a, const TPath& b, CrossingList& list, int option) {
  return FilterViewCrossings(a.IsClosed(), b.IsClosed(), list, option);
}
