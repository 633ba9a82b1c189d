#include <cmath>
#include <optional>

#include "book/annots/geometry/path.h"
#include "book/annots/geometry/path_region.h"

namespace {

// Nearer than this to the other path's outline, a piece runs along it: shared edges are collinear to rounding.
constexpr double kSharedOutline = 0.001;

enum class Side { kInside, kOutside, kSharedSame, kSharedOpposite };

// What a kind keeps of each path, and which way it runs along it.
struct KindRule {
  bool forwardA, forwardB;
  Side wantA, wantB;
  // The path whose copy of an edge that both share, running the same way, is kept.
  bool sharedFromA;
};

KindRule ruleOf(BooleanKind kind) {
  switch (kind) {
    case kBooleanBMinusA:
      return {true, false, Side::kInside, Side::kOutside, false};
    case kBooleanAMinusB:
      return {false, true, Side::kOutside, Side::kInside, true};
    default:
      return {true, true, Side::kOutside, Side::kOutside, true};
  }
}

class Tracer {
 public:
  Tracer(BooleanKind kind, TPath& a, TPath& b, CrossingList& crossings)
      : kind_(kind), rule_(ruleOf(kind)), a_(a), b_(b), crossings_(crossings) {}

  TPath Run(bool& complete) {
    for (const auto& r : crossings_.Records()) r->marks &= ~(kVisitedOnA | kVisitedOnB);
    TPath result;
    for (const auto& owned : crossings_.Records()) {
      TPathCrossing& r = *owned;
      if (r.IsPlaceholder()) {
        TracePlaceholder(r, result);
        continue;
      }
      for (const bool onB : {kind_ == kBooleanAMinusB, kind_ != kBooleanAMinusB}) {
        if (!Visited(r, onB) && Wanted(r, onB)) result.InsertSubPath(0, TracePiece(r, onB, complete));
      }
    }
    result.GetBounds();
    return result;
  }

 private:
  static unsigned VisitedMark(bool onB) { return onB ? kVisitedOnB : kVisitedOnA; }
  static bool Visited(const TPathCrossing& r, bool onB) { return (r.marks & VisitedMark(onB)) != 0; }
  bool Forward(bool onB) const { return onB ? rule_.forwardB : rule_.forwardA; }
  TPath& PathOf(bool onB) { return onB ? b_ : a_; }
  static const PathPosition& PosOf(const TPathCrossing& r, bool onB) { return onB ? r.posB : r.posA; }
  TPathCrossing* Step(const TPathCrossing& r, bool onB) const {
    if (onB) return Forward(true) ? r.nextB : r.prevB;
    return Forward(false) ? r.nextA : r.prevA;
  }

  void TracePlaceholder(TPathCrossing& r, TPath& result) {
    const bool ofA = r.posA.IsValid();
    unsigned wanted = 0;
    if (kind_ == kBooleanUnion) wanted = ofA ? kFollowAOutsideB : kFollowBOutsideA;
    if (kind_ == kBooleanBMinusA) wanted = ofA ? kFollowAInsideB : kFollowBOutsideA;
    if (kind_ == kBooleanAMinusB) wanted = ofA ? kFollowAOutsideB : kFollowBInsideA;
    if (!(r.marks & wanted) || Visited(r, !ofA)) return;
    r.marks |= VisitedMark(!ofA);
    const PathPosition& pos = ofA ? r.posA : r.posB;
    result.InsertSubPath(0, PathOf(!ofA).SubPath(pos.subPath).Clone());
  }

  // The length of the run from one vertex to the next, walking forward with the wrap of a closed sub-path.
  static double RunLength(const TSubPath& sub, int from, int to) {
    double length = 0;
    int j = from;
    for (int steps = 0; steps <= sub.GetCount(); ++steps) {
      j = sub.NextSegmentEnd(j);
      if (j >= sub.GetCount()) j = sub.NextSegmentEnd(0);
      if (j >= sub.GetCount()) break;
      length += sub.SegmentLength(j);
      if (j == to) break;
    }
    return length;
  }

  // Where the piece from r along one path lies against the other; nothing when the piece has no length.
  std::optional<Side> SideOfPiece(const TPathCrossing& r, bool onB) {
    const TPathCrossing* next = Step(r, onB);
    if (!next) return std::nullopt;
    const TSubPath& sub = PathOf(onB).SubPath(PosOf(r, onB).subPath);
    const int from = PosOf(r, onB).index, to = PosOf(*next, onB).index;
    const bool forward = Forward(onB);
    // Two records on one vertex have nothing between them.
    if (from == to && next != &r) return std::nullopt;
    const double length = forward ? RunLength(sub, from, to) : RunLength(sub, to, from);
    if (!(length > 1e-9)) return std::nullopt;
    const double half = forward ? length / 2 : -length / 2;
    const DPoint middle = sub.PointAtDistance(from, 1, half);
    const OutlinePlace place = PlaceAgainst(PathOf(!onB), middle, kSharedOutline);
    if (!place.onOutline) return place.inside ? Side::kInside : Side::kOutside;
    TAngle along = sub.AngleAtDistance(from, 1, half);
    const double dx = std::cos(along.angle) * (forward ? 1 : -1), dy = std::sin(along.angle) * (forward ? 1 : -1);
    return dx * place.direction.x + dy * place.direction.y > 0 ? Side::kSharedSame : Side::kSharedOpposite;
  }

  // Whether the kind keeps the piece after r along one path: by where it lies, and by the classification marks
  // where the piece has no length.
  bool Wanted(const TPathCrossing& r, bool onB) {
    const std::optional<Side> side = SideOfPiece(r, onB);
    if (side) {
      if (*side == (onB ? rule_.wantB : rule_.wantA)) return true;
      return *side == Side::kSharedSame && rule_.sharedFromA != onB;
    }
    switch (kind_) {
      case kBooleanBMinusA:
        return onB ? (r.marks & kFollowBInsideA) : (r.marks & kFollowAInsideB);
      case kBooleanAMinusB:
        return onB ? (r.marks & kFollowBInsideA) : (r.marks & kFollowAInsideB);
      default:
        return onB ? (r.marks & kFollowBOutsideA) : (r.marks & kFollowAOutsideB);
    }
  }

  // The path to go on along from r, reached along onB: the other path where its piece belongs to the result, as
  // strict alternation has it; else the same path, where the paths touch or run together and only its piece
  // belongs; else the other path, unless that piece was traced already.
  std::optional<bool> NextPath(const TPathCrossing& r, bool onB) {
    for (const bool path : {!onB, onB}) {
      if (!Visited(r, path) && Wanted(r, path)) return path;
    }
    if (!Visited(r, !onB)) return !onB;
    return std::nullopt;
  }

  void AppendRun(TSubPath& piece, const TSubPath& sub, int from, int to, bool forward, bool sameRecord) {
    if (from == to && !sameRecord) return;
    if (forward) {
      if (to > from) {
        piece.AppendRange(sub, from + 1, to);
      } else {
        piece.AppendRange(sub, from + 1, sub.GetCount() - 1);
        piece.AppendRange(sub, 1, to);
      }
      return;
    }
    TSubPath run;
    if (from > to) {
      run.AppendRange(sub, to, from);
    } else {
      run.AppendRange(sub, to, sub.GetCount() - 1);
      run.AppendRange(sub, 1, from);
    }
    run.Reverse();
    piece.AppendRange(run, 1, run.GetCount() - 1);
  }

  std::unique_ptr<TSubPath> TracePiece(TPathCrossing& start, bool onB, bool& complete) {
    auto piece = std::make_unique<TSubPath>();
    const TPathPoint first = PathOf(onB).SubPath(PosOf(start, onB).subPath).GetPoint(PosOf(start, onB).index);
    piece->MoveTo(first.x, first.y);
    TPathCrossing* current = &start;
    for (int steps = 0; steps <= 2 * crossings_.getLength() + 2; ++steps) {
      current->marks |= VisitedMark(onB);
      TPathCrossing* next = Step(*current, onB);
      if (!next) {
        complete = false;
        break;
      }
      const TSubPath& sub = PathOf(onB).SubPath(PosOf(*current, onB).subPath);
      AppendRun(*piece, sub, PosOf(*current, onB).index, PosOf(*next, onB).index, Forward(onB), next == current);
      if (next == &start || next->serial == start.serial) break;
      const std::optional<bool> follow = NextPath(*next, onB);
      if (!follow) {
        // Inconsistent marks would lead round for ever: the piece ends here and the result is incomplete.
        complete = false;
        break;
      }
      current = next;
      onB = *follow;
    }
    piece->Reclose();
    return piece;
  }

  BooleanKind kind_;
  KindRule rule_;
  TPath& a_;
  TPath& b_;
  CrossingList& crossings_;
};

}  // namespace

TPath TPath::TraceBoolean(BooleanKind kind, TPath& a, TPath& b, CrossingList& crossings, bool& complete) {
  return Tracer(kind, a, b, crossings).Run(complete);
}
