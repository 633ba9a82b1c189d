/*
 * Cuts sub-paths that cross themselves into separate closed pieces. Two clones of a sub-path are
 * crossed with each other and split at the meetings, then the records where a loop starts are
 * marked and a piece is traced from each. The marks carry the state between these steps, so
 * marking must come before tracing, and the indexes in the records refer to the split clone, not
 * to the source.
 */
#include "book/annots/geometry/path.h"
#include "book/annots/geometry/path_compare.h"

namespace {

// A record starts a simple loop when walking on along the ring comes back to its own meeting before any other loop
// start.
void markLoopCrossings(CrossingList& crossings) {
  // Sorting comes first because a start marked early stops the walks of later records.
  crossings.Records().sort([](const auto& r, const auto& s) { return -CompareCrossings(*r, *s, 1); });
  for (const auto& owned : crossings.Records()) {
    TPathCrossing& r = *owned;
    if (r.IsPlaceholder() || (r.marks & kFollowAInsideB)) continue;
    const TPathCrossing* s = r.nextA;
    // The step limit ends a walk on a ring that never returns to this serial.
    for (int steps = 0; s && steps <= crossings.getLength(); ++steps, s = s->nextA) {
      if (s->serial == r.serial) {
        r.marks |= kFollowAInsideB;
        break;
      }
      if ((s->marks & kFollowAInsideB) || (s->twin && (s->twin->marks & kFollowAInsideB))) break;
    }
  }
}

void appendRun(TSubPath& piece, const TSubPath& sub, int from, int to, bool sameRecord) {
  // Two records on one vertex have nothing between them, but a record that leads back to itself
  // stands for the whole ring.
  if (from == to && !sameRecord) return;
  if (to > from) {
    piece.AppendRange(sub, from + 1, to);
  } else {
    // The wrap goes on at index 1, since point 0 repeats the last point. With 6 points, a run from
    // 4 to 2 appends 5, then 1 and 2.
    piece.AppendRange(sub, from + 1, sub.GetCount() - 1);
    piece.AppendRange(sub, 1, to);
  }
}

std::unique_ptr<TSubPath> tracePiece(const TSubPath& sub, TPathCrossing& start, int limit, bool& complete) {
  auto piece = std::make_unique<TSubPath>();
  const TPathPoint first = sub.GetPoint(start.posA.index);
  piece->MoveTo(first.x, first.y);
  TPathCrossing* current = &start;
  for (int steps = 0; steps <= limit; ++steps) {
    current->marks |= kVisitedOnA;
    TPathCrossing* next = current->nextA;
    if (!next) {
      complete = false;
      break;
    }
    appendRun(*piece, sub, current->posA.index, next->posA.index, next == current);
    // Checked before the visited mark, which the start already carries, so a finished loop is not
    // taken for an incomplete one.
    if (next->serial == start.serial) break;
    if (next->marks & kVisitedOnA) {
      complete = false;
      break;
    }
    // At a loop start the walk turns onto the other branch.
    if ((next->marks & kFollowAInsideB) && next->twin) {
      // Both branches get the mark, this one here and the twin in the next round, so neither
      // starts another piece.
      next->marks |= kVisitedOnA;
      next = next->twin;
    }
    current = next;
  }
  piece->Reclose();
  return piece;
}

}  // namespace

std::vector<std::unique_ptr<TSubPath>> TSubPath::SplitIntoSimplePieces(const TSubPath& s, bool& complete) {
  std::vector<std::unique_ptr<TSubPath>> pieces;
  TPath p, q;
  p.InsertSubPath(0, s.Clone());
  q.InsertSubPath(0, s.Clone());
  p.SubPath(0).UpdateBounds();
  q.SubPath(0).UpdateBounds();
  CrossingList crossings = TPath::FindSelfCrossings(p, q);
  // An empty result tells the caller to keep the sub-path as it is.
  if (crossings.empty()) return pieces;
  TPath::SplitAtCrossings(p, q, crossings);
  markLoopCrossings(crossings);
  const TSubPath& split = p.SubPath(0);
  for (const auto& owned : crossings.Records()) {
    TPathCrossing& r = *owned;
    if (r.IsPlaceholder() || !(r.marks & kFollowAInsideB) || (r.marks & kVisitedOnA)) continue;
    pieces.push_back(tracePiece(split, r, crossings.getLength() + 2, complete));
  }
  return pieces;
}

int TPath::SplitSelfIntersections(TPath& path) {
  TPath rebuilt;
  bool complete = true;
  while (path.GetCount() > 0) {
    std::unique_ptr<TSubPath> sub = path.RemoveSubPath(0);
    std::vector<std::unique_ptr<TSubPath>> pieces = TSubPath::SplitIntoSimplePieces(*sub, complete);
    if (pieces.empty()) {
      rebuilt.InsertSubPath(rebuilt.GetCount(), std::move(sub));
      continue;
    }
    for (auto& piece : pieces) rebuilt.InsertSubPath(rebuilt.GetCount(), std::move(piece));
  }
  path = std::move(rebuilt);
  path.GetBounds();
  return 1;
}
