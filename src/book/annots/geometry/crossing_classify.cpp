#include <deque>
#include <optional>
#include <vector>

#include "book/annots/geometry/path.h"
#include "book/annots/geometry/path_compare.h"
#include "book/annots/geometry/path_region.h"

namespace {

constexpr int kMaxPasses = 10;
// From this pass on, undecided crossings are judged by probe points further along the paths.
constexpr int kFirstProbePass = 6;
// Nearer than this to an outline, a sample point tells nothing about inside and outside.
constexpr double kOffOutline = 0.01;

bool strictlyLeft(DPoint from, DPoint to, DPoint p) {
  return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x) > 0;
}

unsigned flipped(unsigned mark) { return mark == kEnteringMarks ? kLeavingMarks : kEnteringMarks; }

// Marks the crossing rings from seeds, alternating entering and leaving along each ring and spreading through every
// record into the other path's ring.
class Classifier {
 public:
  Classifier(TPath& a, TPath& b, const NestingLists& listsA, const NestingLists& listsB, CrossingList& crossings)
      : a_(a), b_(b), listsA_(listsA), listsB_(listsB), crossings_(crossings) {
    parityA_ = parities(a, listsA);
    parityB_ = parities(b, listsB);
  }

  bool Run() {
    SeedOutlines();
    for (int pass = 0; pass < kMaxPasses && !AllMarked(); ++pass) DecideRest(pass);
    MarkPlaceholders();
    return AllMarked();
  }

 private:
  static std::vector<int> parities(const TPath& path, const NestingLists& lists) {
    std::vector<int> parity(path.GetCount(), 0);
    for (int i = 0; i < path.GetCount(); ++i) parity[i] = i < static_cast<int>(lists.size()) ? lists[i].size() % 2 : 0;
    return parity;
  }

  std::vector<int>& Parity(bool onB) { return onB ? parityB_ : parityA_; }
  static TPathCrossing* Next(const TPathCrossing* r, bool onB) { return onB ? r->nextB : r->nextA; }
  static int SubOf(const TPathCrossing& r, bool onB) { return onB ? r.posB.subPath : r.posA.subPath; }

  bool AllMarked() const {
    for (const auto& r : crossings_.Records()) {
      if (!r->IsCut() && !(r->marks & kClassMarks)) return false;
    }
    return true;
  }

  // The real records of a sub-path, in the order of its ring.
  std::vector<TPathCrossing*> RingOf(int sub, bool onB) const {
    std::vector<TPathCrossing*> ring;
    for (const auto& r : crossings_.Records()) {
      if (!r->IsPlaceholder() && !r->IsCut() && SubOf(*r, onB) == sub) ring.push_back(r.get());
    }
    SortByComparison(
        ring, [onB](const TPathCrossing* r, const TPathCrossing* s) { return CompareCrossings(*r, *s, onB ? 2 : 1); });
    return ring;
  }

  static bool EntersOnA(const TPathCrossing& r) {
    return strictlyLeft(r.aBefore, r.aAfter, r.bBefore) && !strictlyLeft(r.bBefore, r.bAfter, r.aBefore);
  }
  static bool EntersOnB(const TPathCrossing& r) {
    return !strictlyLeft(r.aBefore, r.aAfter, r.bBefore) && strictlyLeft(r.bBefore, r.bAfter, r.aBefore);
  }

  void SeedOutlines() {
    // The sub-paths of both paths, highest box top first. Held as pairs, not as the ids 10000 + i and 20000 + j,
    // which a path of more than 10,000 sub-paths would confuse.
    struct SubPathId {
      bool onB;
      int sub;
    };
    std::vector<SubPathId> ids;
    for (int i = 0; i < a_.GetCount(); ++i) ids.push_back({false, i});
    for (int j = 0; j < b_.GetCount(); ++j) ids.push_back({true, j});
    auto boxOf = [this](const SubPathId& id) { return (id.onB ? b_ : a_).SubPath(id.sub).Box(); };
    SortByComparison(
        ids, [&boxOf](const SubPathId& p, const SubPathId& q) { return CompareBoxesByTop(boxOf(p), boxOf(q)); });
    for (const auto [onB, sub] : ids) {
      if (Parity(onB)[sub] != 0) continue;
      if (TPathCrossing* seed = FindEntryCrossing(sub, onB)) {
        MarkCrossingRings(seed, onB, onB ? kLeavingMarks : kEnteringMarks);
      }
    }
  }

  TPathCrossing* FindEntryCrossing(int sub, bool onB) const {
    const std::vector<TPathCrossing*> ring = RingOf(sub, onB);
    if (ring.empty()) return nullptr;
    const TSubPath& path = onB ? b_.SubPath(sub) : a_.SubPath(sub);
    const int top = path.FindExtremePoint();
    std::size_t first = 0;
    while (first < ring.size() && (onB ? ring[first]->posB.index : ring[first]->posA.index) <= top) ++first;
    if (first == ring.size()) first = 0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
      TPathCrossing* r = ring[(first + k) % ring.size()];
      if (onB ? EntersOnB(*r) : EntersOnA(*r)) return r;
    }
    return nullptr;
  }

  void MarkCrossingRings(TPathCrossing* seed, bool onB, unsigned mark) {
    struct Work {
      TPathCrossing* record;
      bool onB;
      unsigned mark;
    };
    std::deque<Work> work{{seed, onB, mark}};
    while (!work.empty()) {
      const Work item = work.front();
      work.pop_front();
      const int sub = SubOf(*item.record, item.onB);
      std::vector<int>& parity = Parity(item.onB);
      if (sub < 0 || sub >= static_cast<int>(parity.size()) || parity[sub] >= 2) continue;
      parity[sub] += 2;
      TPathCrossing* r = item.record;
      unsigned m = item.mark;
      for (int steps = 0; steps <= crossings_.getLength() && r; ++steps) {
        if (!r->IsCut()) {
          if (!(r->marks & kClassMarks)) r->marks |= m;
          work.push_back({r, !item.onB, r->marks & kClassMarks});
          m = flipped(m);
        }
        r = Next(r, item.onB);
        if (r == item.record) break;
      }
    }
  }

  // Steps along the ring to the next record carrying the bit; 0 on a ring not marked yet.
  int StepsToMark(const TPathCrossing& r, bool onB, unsigned bit) {
    const int sub = SubOf(r, onB);
    if (Parity(onB)[sub] < 2) return 0;
    int steps = 0;
    const TPathCrossing* s = Next(&r, onB);
    for (int visits = 0; s && visits <= crossings_.getLength(); ++visits, s = Next(s, onB)) {
      if (s->IsCut()) continue;
      ++steps;
      if (s->marks & bit) return steps;
      if (s == &r) break;
    }
    return 0;
  }

  // Entering 1, leaving -1, undecided 0, by the points before and after along both paths.
  static int JudgeBy(DPoint aBehind, DPoint aAhead, DPoint bBehind, DPoint bAhead) {
    const bool bLeftOfA = strictlyLeft(aBehind, aAhead, bBehind);
    const bool aLeftOfB = strictlyLeft(bBehind, bAhead, aBehind);
    if (bLeftOfA && !aLeftOfB) return 1;
    if (!bLeftOfA && aLeftOfB) return -1;
    return 0;
  }

  int JudgeByProbes(const TPathCrossing& r, int pass) const {
    const double distance = 10.0 * pass - 5;
    const TSubPath& subA = a_.SubPath(r.posA.subPath);
    const TSubPath& subB = b_.SubPath(r.posB.subPath);
    return JudgeBy(subA.PointAtDistance(r.posA.index, 1, -distance), subA.PointAtDistance(r.posA.index, 1, distance),
                   subB.PointAtDistance(r.posB.index, 1, -distance), subB.PointAtDistance(r.posB.index, 1, distance));
  }

  void Decide(TPathCrossing& r, unsigned mark) {
    if (!(r.marks & kClassMarks)) r.marks |= mark;
    MarkCrossingRings(&r, false, r.marks & kClassMarks);
    MarkCrossingRings(&r, true, r.marks & kClassMarks);
  }

  void DecideRest(int pass) {
    for (const auto& owned : crossings_.Records()) {
      TPathCrossing& r = *owned;
      if (r.IsPlaceholder() || r.IsCut() || (r.marks & kClassMarks)) continue;
      const int j = StepsToMark(r, false, kFollowAInsideB);
      const int k = StepsToMark(r, true, kFollowBInsideA);
      int verdict = 0;
      if (j % 2 == 0 && k % 2 == 1) {
        verdict = 1;
      } else if (j % 2 == 1 && k % 2 == 0) {
        verdict = -1;
      } else if (j % 2 == 0) {
        verdict = JudgeBy(r.aBefore, r.aAfter, r.bBefore, r.bAfter);
        if (verdict == 0 && pass >= kFirstProbePass) verdict = JudgeByProbes(r, pass);
      }
      if (verdict != 0) Decide(r, verdict > 0 ? kEnteringMarks : kLeavingMarks);
    }
  }

  // A sub-path that meets nothing lies inside the other path when an outline (even depth) of it holds it. Where the
  // probes cannot tell, as for outlines that share edges, a point of the sub-path off the other's outline decides;
  // one that repeats an outline of the first path counts as inside it, so identical shapes come out once.
  void MarkPlaceholders() {
    for (const auto& owned : crossings_.Records()) {
      TPathCrossing& r = *owned;
      if (!r.IsPlaceholder() || (r.marks & kClassMarks)) continue;
      const bool ofA = r.posA.IsValid();
      const TSubPath& sub = ofA ? a_.SubPath(r.posA.subPath) : b_.SubPath(r.posB.subPath);
      const TPath& other = ofA ? b_ : a_;
      const NestingLists& otherLists = ofA ? listsB_ : listsA_;
      const int container = TPath::FindInnermostContainer(sub, other, otherLists);
      bool inside =
          container >= 0 && container < static_cast<int>(otherLists.size()) && otherLists[container].size() % 2 == 0;
      if (!inside) {
        const std::optional<bool> sampled = InsideBySample(sub, other);
        inside = sampled ? *sampled : !ofA;
      }
      r.marks |= ofA ? (inside ? kFollowAInsideB : kFollowAOutsideB) : (inside ? kFollowBInsideA : kFollowBOutsideA);
    }
  }

  // Whether the first end point or segment middle that lies off the other path's outline is inside it; nothing when
  // the whole sub-path runs along that outline.
  static std::optional<bool> InsideBySample(const TSubPath& sub, const TPath& other) {
    for (int i = 0; i < sub.GetCount(); ++i) {
      if (!sub.IsSegmentEnd(i)) continue;
      for (const DPoint& p : {sub.PointOnSegment(i, 0.5), sub.GetPoint(i).Point()}) {
        const OutlinePlace place = PlaceAgainst(other, p, kOffOutline);
        if (!place.onOutline) return place.inside;
      }
    }
    return std::nullopt;
  }

  TPath& a_;
  TPath& b_;
  const NestingLists& listsA_;
  const NestingLists& listsB_;
  CrossingList& crossings_;
  std::vector<int> parityA_, parityB_;
};

}  // namespace

bool TPath::ClassifyCrossings(TPath& a, TPath& b, const NestingLists& listsA, const NestingLists& listsB,
                              CrossingList& crossings) {
  return Classifier(a, b, listsA, listsB, crossings).Run();
}
