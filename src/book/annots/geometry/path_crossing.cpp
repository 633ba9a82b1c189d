/*
 * Finds where the outlines of two paths, or of one sub-path with itself, meet. Each pair of
 * segments is halved until its pieces are nearly straight, and the chords of those pieces are
 * intersected. The raw records then get their sub-path places and neighbour points, lose the
 * doubles at joints, and go through FilterViewCrossings. Callers choose whether the meetings
 * dropped there disappear or come back as cuts.
 */
#include <algorithm>
#include <cmath>

#include "book/annots/geometry/crossing_search.h"
#include "book/annots/geometry/path_compare.h"

namespace {

// Halving depth and work for one pair of segments: deeper than the flatness rule needs at page sizes, and a bound
// for huge or overlapping curves.
constexpr int kMaxIntersectDepth = 40;
constexpr int kIntersectBudget = 1 << 16;
// Places closer than this count as one point of the path.
constexpr double kSamePlace = 0.01;

// The tolerance holds for each axis on its own, not for the distance.
bool sameWithin(DPoint a, DPoint b, float tolerance) {
  return std::fabs(static_cast<float>(a.x - b.x)) <= tolerance && std::fabs(static_cast<float>(a.y - b.y)) <= tolerance;
}

// The same segment, either way round, within 0.1.
bool sameSegment(const TBezier& a, const TBezier& b) {
  constexpr float kTolerance = 0.1f;
  const bool forward = sameWithin(a.p0, b.p0, kTolerance) && sameWithin(a.p1, b.p1, kTolerance) &&
                       sameWithin(a.p2, b.p2, kTolerance) && sameWithin(a.p3, b.p3, kTolerance);
  const bool backward = sameWithin(a.p0, b.p3, kTolerance) && sameWithin(a.p1, b.p2, kTolerance) &&
                        sameWithin(a.p2, b.p1, kTolerance) && sameWithin(a.p3, b.p0, kTolerance);
  return forward || backward;
}

bool widenedHullsOverlap(const TBezier& a, const TBezier& b) {
  // Both hulls grow by 0.1, so gaps of less than about 0.2 still overlap. Without it the strict
  // comparisons would reject a horizontal line, whose hull has no height, against another hull
  // starting at the same y.
  constexpr float kWiden = 0.1f;
  return a.hull.x1 - kWiden < b.hull.x2 + kWiden && a.hull.x2 + kWiden > b.hull.x1 - kWiden &&
         a.hull.y1 - kWiden < b.hull.y2 + kWiden && a.hull.y2 + kWiden > b.hull.y1 - kWiden;
}

bool boxesOverlapWidened(const DRect& a, const DRect& b) {
  constexpr float kWiden = 0.1f;
  return a.x1 - kWiden < b.x2 + kWiden && a.x2 + kWiden > b.x1 - kWiden && a.y1 - kWiden < b.y2 + kWiden &&
         a.y2 + kWiden > b.y1 - kWiden;
}

// One budget serves the whole recursion for a pair of segments, so a costly branch leaves less for
// the branches after it.
struct IntersectState {
  CrossingList& list;
  int budget = kIntersectBudget;
};

bool isFlat(const TBezier& piece) {
  // A straight line passes at any length; a curve must also have a chord under 50, so long gentle
  // curves are still halved.
  return piece.IsLine() || (piece.Flatness() < 10 && PointDistance(piece.p0, piece.p3) < 50);
}

// Where the chord a.p0-a.p3 extends past its end: the direction of the piece beyond a meeting at its end.
DPoint beyond(DPoint from, DPoint to) { return {2 * to.x - from.x, 2 * to.y - from.y}; }

// Intersects two flat pieces as chords and adds at most one record. ta0 to ta1 and tb0 to tb1 are
// the ranges the pieces cover on their whole segments.
int intersectFlat(IntersectState& state, const TBezier& a, const TBezier& b, float ta0, float ta1, float tb0,
                  float tb1) {
  const double lengthA = PointDistance(a.p0, a.p3), lengthB = PointDistance(b.p0, b.p3);
  // A zero length would be a divisor below.
  if (lengthA == 0 || lengthB == 0) return 0;
  // A meeting at the start of a piece belongs to the piece that ends there, so shared joints count once.
  if (PointDistance(a.p0, b.p0) <= 1 || PointDistance(a.p0, b.p3) <= 1 || PointDistance(b.p0, a.p3) <= 1) return 0;
  DPoint x;
  const int found = ChordIntersect(a.p0, a.p3, b.p0, b.p3, x);
  if (found == 1) {
    const float sa = static_cast<float>(std::clamp(PointDistance(a.p0, x) / lengthA, 0.0, 1.0));
    const float sb = static_cast<float>(std::clamp(PointDistance(b.p0, x) / lengthB, 0.0, 1.0));
    TPathCrossing& record = state.list.Add();
    SetCrossingPoint(record, x, a.p0, a.p3, b.p0, b.p3);
    // The fraction along the chord maps linearly into the range of the piece: a piece from 0.25 to
    // 0.5 met at fraction 0.4 gives 0.25 + 0.25 * 0.4 = 0.35. On a curve this is an approximation.
    record.posA.t = ta0 + (ta1 - ta0) * sa;
    record.posB.t = tb0 + (tb1 - tb0) * sb;
    return 1;
  }
  // Ends within 0.5 were already answered with 1 by ChordIntersect, so only parallel pieces whose
  // ends lie more than 0.5 and at most 1 apart get here.
  if (found == 2 && PointDistance(a.p3, b.p3) <= 1) {
    // Collinear pieces ending together: the meeting is at their ends, so the parameters are the ends' too.
    TPathCrossing& record = state.list.Add();
    // The chords stop at the meeting, so the points after it are made by extending each chord by
    // its own length.
    SetCrossingPoint(record, a.p3, a.p0, beyond(a.p0, a.p3), b.p0, beyond(b.p0, b.p3));
    record.posA.t = ta1;
    record.posB.t = tb1;
    return 1;
  }
  return 0;
}

int intersect(IntersectState& state, const TBezier& a, const TBezier& b, float ta0, float ta1, float tb0, float tb1,
              int depth) {
  // This test prunes the recursion: halves that lie apart end here without using budget.
  if (!widenedHullsOverlap(a, b)) return 0;
  --state.budget;
  // Running out of depth or budget does not drop the pair. The pieces count as flat and their
  // chords are intersected, so the recursion ends with a coarser answer. Depth counts the halvings
  // of both curves together.
  const bool exhausted = depth >= kMaxIntersectDepth || state.budget <= 0;
  const bool flatA = exhausted || isFlat(a), flatB = exhausted || isFlat(b);
  if (flatA && flatB) return intersectFlat(state, a, b, ta0, ta1, tb0, tb1);
  if (!flatA && flatB) {
    const float mid = (ta0 + ta1) / 2;
    const auto [first, second] = a.Split(0.5);
    return intersect(state, first, b, ta0, mid, tb0, tb1, depth + 1) +
           intersect(state, second, b, mid, ta1, tb0, tb1, depth + 1);
  }
  // Reached when b is not flat, whatever a is, so of two curved pieces b is halved first and a
  // only once b is flat.
  const float mid = (tb0 + tb1) / 2;
  const auto [first, second] = b.Split(0.5);
  return intersect(state, a, first, ta0, ta1, tb0, mid, depth + 1) +
         intersect(state, a, second, ta0, ta1, mid, tb1, depth + 1);
}

}  // namespace

void SetCrossingPoint(TPathCrossing& record, DPoint point, DPoint aBefore, DPoint aAfter, DPoint bBefore,
                      DPoint bAfter) {
  record.point = point;
  record.aBefore = aBefore;
  record.aAfter = aAfter;
  record.bBefore = bBefore;
  record.bAfter = bAfter;
}

// Moves each neighbour along its ray from the crossing point until it is length away. With the
// point at (0, 0) and length 20, a neighbour at (3, 4) has distance 5 and scale 4, and moves to
// (12, 16). A neighbour on the point itself has no direction and stays.
void SetNeighbourDistance(TPathCrossing& record, double length) {
  for (DPoint* neighbour : {&record.aBefore, &record.aAfter, &record.bBefore, &record.bAfter}) {
    const float dx = static_cast<float>(neighbour->x - record.point.x);
    const float dy = static_cast<float>(neighbour->y - record.point.y);
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance == 0 || !std::isfinite(distance)) continue;
    const float scale = static_cast<float>(length) / distance;
    neighbour->x = static_cast<float>(record.point.x + dx * scale);
    neighbour->y = static_cast<float>(record.point.y + dy * scale);
  }
}

// Answers 0 for no meeting, 1 for one, 2 for parallel chords; point is written only with 1. For
// (0, 0)-(10, 0) and (4, -5)-(4, 5) the denominator is 100, s is 0.4 and u is 0.5, which gives (4,
// 0).
int ChordIntersect(DPoint p1, DPoint p2, DPoint p3, DPoint p4, DPoint& point) {
  // Ends this close count as a meeting even if the chords are parallel or just miss each other.
  // This is how a joint shared by both paths gets its record.
  if (PointDistance(p2, p4) <= 0.5) {
    point = p2;
    return 1;
  }
  const float x1 = static_cast<float>(p1.x), y1 = static_cast<float>(p1.y);
  const float dx1 = static_cast<float>(p2.x) - x1, dy1 = static_cast<float>(p2.y) - y1;
  const float x3 = static_cast<float>(p3.x), y3 = static_cast<float>(p3.y);
  const float dx2 = static_cast<float>(p4.x) - x3, dy2 = static_cast<float>(p4.y) - y3;
  const float denominator = dx1 * dy2 - dy1 * dx2;
  if (denominator == 0) return 2;
  const float s = ((x3 - x1) * dy2 - (y3 - y1) * dx2) / denominator;
  const float u = ((x3 - x1) * dy1 - (y3 - y1) * dx1) / denominator;
  // Written as a negated range test so that NaN is rejected too.
  if (!(s >= 0 && s <= 1 && u >= 0 && u <= 1)) return 0;
  point = {p1.x + s * (p2.x - p1.x), p1.y + s * (p2.y - p1.y)};
  return 1;
}

int BezierIntersect(CrossingList& list, const TBezier& a, const TBezier& b, float ta0, float ta1, float tb0, float tb1,
                    int depth) {
  // Answers the number of records added. Each call starts with a full budget, and a segment with a
  // non-finite coordinate adds nothing.
  if (!a.IsFinite() || !b.IsFinite()) return 0;
  IntersectState state{list};
  return intersect(state, a, b, ta0, ta1, tb0, tb1, depth);
}

// The view borrows raw pointers to the sub-paths, so the path must outlive it and keep those
// sub-paths meanwhile.
PathView PathView::Of(const TPath& path) {
  PathView view;
  view.closed = path.IsClosed();
  for (int i = 0; i < path.GetCount(); ++i) view.subPaths.push_back(&path.SubPath(i));
  return view;
}

int CountCrossingsOnSubPath(const CrossingList& list, bool onB, int subPath) {
  int count = 0;
  for (const auto& r : list.Records()) {
    if ((onB ? r->posB.subPath : r->posA.subPath) == subPath) ++count;
  }
  return count;
}

TPathCrossing& CrossingList::Add() {
  records_.append(std::make_unique<TPathCrossing>());
  TPathCrossing& record = *records_.items().back();
  // Serials start at 1 and are not reused after a removal. The record lives on the heap, so the
  // reference survives growth of the list.
  record.Init(++lastSerial_);
  return record;
}

TPathCrossing& CrossingList::AddTwin(TPathCrossing& of) {
  records_.append(std::make_unique<TPathCrossing>());
  TPathCrossing& record = *records_.items().back();
  // Init points the twin at the record itself, so it has to run before the two are linked.
  record.Init(of.serial);
  record.twin = &of;
  of.twin = &record;
  return record;
}

namespace {

// The records of one pair of sub-paths, completed: places, the neighbours at segment ends, and one record for a
// meeting at a joint, which the segments on both sides would otherwise report.
void completeRecords(CrossingList& list, int from, const TSubPath& subA, int i, int segmentA, const TSubPath& subB,
                     int j, int segmentB) {
  for (int k = from; k < list.getLength(); ++k) {
    TPathCrossing& r = list[k];
    // The intersection step filled in only t; the sub-path and segment are added here.
    r.posA = {i, segmentA, r.posA.t};
    r.posB = {j, segmentB, r.posB.t};
    // At the end of a segment the path goes on into the next one, so the chord no longer shows
    // where it leads. The point after the meeting is therefore taken from the sub-path; the three
    // tests below do the same for the other sides.
    if (r.posA.t >= 1 || PointDistance(r.point, subA.GetPoint(segmentA).Point()) < kSamePlace) {
      r.aAfter = subA.PointAtDistance(segmentA, r.posA.t, 1);
    }
    if (r.posA.t <= 0 || PointDistance(r.point, subA.GetPoint(subA.SegmentStart(segmentA)).Point()) < kSamePlace) {
      r.aBefore = subA.PointAtDistance(segmentA, r.posA.t, -1);
    }
    if (r.posB.t >= 1 || PointDistance(r.point, subB.GetPoint(segmentB).Point()) < kSamePlace) {
      r.bAfter = subB.PointAtDistance(segmentB, r.posB.t, 1);
    }
    if (r.posB.t <= 0 || PointDistance(r.point, subB.GetPoint(subB.SegmentStart(segmentB)).Point()) < kSamePlace) {
      r.bBefore = subB.PointAtDistance(segmentB, r.posB.t, -1);
    }
    // Puts all neighbours at one distance, so that they differ in direction and not in the length
    // of the chords they came from.
    SetNeighbourDistance(r, 20);
  }
}

// Whether a segment's start is a joint with an earlier segment of the same sub-path.
bool startsAtJoint(const TSubPath& sub, int segment) { return sub.SegmentStart(segment) > 0 || sub.IsClosed(); }

// Drops a record at the start of a segment when the meeting is already recorded at the joint.
void dropJointDoubles(CrossingList& list, int from, const std::vector<const TSubPath*>& a,
                      const std::vector<const TSubPath*>& b) {
  // Runs backwards so that a removal does not shift the records still to be visited. Since a
  // removed record is gone before the next is tested, two doubles cannot remove each other.
  for (int k = list.getLength() - 1; k >= from; --k) {
    const TPathCrossing& r = list[k];
    const TSubPath& subA = *a[r.posA.subPath];
    const TSubPath& subB = *b[r.posB.subPath];
    const bool atStartA = startsAtJoint(subA, r.posA.index) &&
                          PointDistance(r.point, subA.GetPoint(subA.SegmentStart(r.posA.index)).Point()) < kSamePlace;
    const bool atStartB = startsAtJoint(subB, r.posB.index) &&
                          PointDistance(r.point, subB.GetPoint(subB.SegmentStart(r.posB.index)).Point()) < kSamePlace;
    if (!atStartA && !atStartB) continue;
    for (int m = from; m < list.getLength(); ++m) {
      const TPathCrossing& other = list[m];
      if (m == k || other.posA.subPath != r.posA.subPath || other.posB.subPath != r.posB.subPath) continue;
      // On a path where r sits at a segment start, the other record must lie on a different
      // segment. If the joint of A's segments 3 and 4 lies on B's segment 2, the record (4, 2)
      // goes because (3, 2) exists; (3, 2) is not at a start and stays.
      if (PointDistance(other.point, r.point) <= 1 && (other.posA.index != r.posA.index || !atStartA) &&
          (other.posB.index != r.posB.index || !atStartB)) {
        list.Remove(k);
        // r refers to the record just destroyed, so the search must stop here.
        break;
      }
    }
  }
}

}  // namespace

CrossingList FindViewMeetings(const PathView& a, const PathView& b) {
  CrossingList list;
  for (int i = 0; i < static_cast<int>(a.subPaths.size()); ++i) {
    const TSubPath& subA = *a.subPaths[i];
    for (int j = 0; j < static_cast<int>(b.subPaths.size()); ++j) {
      const TSubPath& subB = *b.subPaths[j];
      // Skips the segment loops for sub-paths too far apart to meet.
      if (!boxesOverlapWidened(subA.Hull(), subB.Hull())) continue;
      const int pairStart = list.getLength();
      for (int sa = 1; sa < subA.GetCount(); ++sa) {
        // A segment is named by the index of its end point, so the count starts at 1 and other
        // points are passed over.
        if (!subA.IsSegmentEnd(sa)) continue;
        const TBezier segmentA = subA.SegmentAt(sa);
        for (int sb = 1; sb < subB.GetCount(); ++sb) {
          if (!subB.IsSegmentEnd(sb)) continue;
          const TBezier segmentB = subB.SegmentAt(sb);
          // Coinciding segments meet along their length and not at one point, so they add no
          // record; those at their ends can come only from other segment pairs.
          if (sameSegment(segmentA, segmentB)) continue;
          const int from = list.getLength();
          if (BezierIntersect(list, segmentA, segmentB, 0, 1, 0, 1, 0) > 0) {
            completeRecords(list, from, subA, i, sa, subB, j, sb);
          }
        }
      }
      // Waits until all segments of the two sub-paths are done, because the doubles of a joint
      // come from different segment pairs.
      dropJointDoubles(list, pairStart, a.subPaths, b.subPaths);
    }
  }
  return list;
}

CrossingList FindViewCrossings(const PathView& a, const PathView& b) {
  CrossingList list = FindViewMeetings(a, b);
  FilterViewCrossings(a.closed, b.closed, list, 1);
  return list;
}

CrossingList TPath::FindCrossings(const TPath& a, const TPath& b) {
  return FindViewCrossings(PathView::Of(a), PathView::Of(b));
}

CrossingList TPath::FindMeetings(const TPath& a, const TPath& b) {
  CrossingList list = FindViewMeetings(PathView::Of(a), PathView::Of(b));
  CrossingList dropped;
  FilterViewCrossings(a.IsClosed(), b.IsClosed(), list, 1, &dropped);
  while (!dropped.empty()) {
    std::unique_ptr<TPathCrossing> cut = dropped.Take(0);
    // Replaces whatever marks the record carried. The cuts follow the true crossings in the list
    // and keep their serials.
    cut->marks = kCutOnly;
    list.Adopt(std::move(cut));
  }
  return list;
}

// Only the first sub-path of a is searched; b supplies just its count and closed flag.
CrossingList TPath::FindSelfCrossings(const TPath& a, const TPath& b) {
  CrossingList list;
  if (a.GetCount() == 0 || b.GetCount() == 0) return list;
  const TSubPath& sub = a.SubPath(0);
  CrossingList found;
  for (int i = 1; i < sub.GetCount(); ++i) {
    if (!sub.IsSegmentEnd(i)) continue;
    const TBezier first = sub.SegmentAt(i);
    // Starting at i + 1 tests each pair once. The joint between neighbouring segments is no
    // crossing: intersectFlat refuses pieces where one starts at the end of the other.
    for (int j = i + 1; j < sub.GetCount(); ++j) {
      if (!sub.IsSegmentEnd(j)) continue;
      const TBezier second = sub.SegmentAt(j);
      if (sameSegment(first, second)) continue;
      const int from = found.getLength();
      if (BezierIntersect(found, first, second, 0, 1, 0, 1, 0) > 0) completeRecords(found, from, sub, 0, i, sub, 0, j);
    }
  }
  const std::vector<const TSubPath*> subs{&sub};
  // Doubles go before the twins are made, so no removal here has to break a twin pair.
  dropJointDoubles(found, 0, subs, subs);
  for (int k = 0; k < found.getLength(); ++k) {
    const TPathCrossing& meeting = found[k];
    TPathCrossing& r = list.Add();
    SetCrossingPoint(r, meeting.point, meeting.aBefore, meeting.aAfter, meeting.bBefore, meeting.bAfter);
    r.posA = meeting.posA;
    r.posB = meeting.posB;
    // The twin is the same meeting seen from the other branch, with the sides swapped: segments 2
    // and 5 give one record with A on 2 and B on 5, and one with A on 5 and B on 2.
    TPathCrossing& twin = list.AddTwin(r);
    SetCrossingPoint(twin, meeting.point, meeting.bBefore, meeting.bAfter, meeting.aBefore, meeting.aAfter);
    twin.posA = meeting.posB;
    twin.posB = meeting.posA;
  }
  FilterViewCrossings(a.IsClosed(), b.IsClosed(), list, 0);
  return list;
}
