#include <algorithm>
#include <cmath>

#include "book/annots/geometry/path.h"
#include "book/annots/geometry/path_compare.h"

namespace {

// The smallest and largest parameters at which a vertex is inserted, so no piece has zero length.
constexpr float kMinSplit = 0.0001f, kMaxSplit = 0.9999f;

// A crossing at a segment's end lies on a vertex already there: the outline keeps it exactly, with no sliver between
// a clamped new vertex and the corner. -1 where a vertex must be inserted; the first point of an open sub-path has no
// segment before it and gets one inserted next to it. The start of a closed sub-path is taken as its point 0 while
// vertices go in, since those inserted later move the index of the repeated last point on.
int existingVertexAt(TSubPath& sub, int segment, double t) {
  if (!sub.IsSegmentEnd(segment)) return -1;
  int vertex = -1;
  if (t >= kMaxSplit) {
    vertex = segment;
  } else if (t <= kMinSplit) {
    vertex = sub.SegmentStart(segment);
    if (vertex == 0 && !sub.IsClosed()) vertex = -1;
  }
  return vertex;
}

void sortBy(CrossingList& list, int mode) {
  list.Records().sort([mode](const auto& r, const auto& s) { return -CompareCrossings(*r, *s, mode); });
}

// Inserts the vertices on one path, records in path order; each sub-path counts the points inserted so far, and each
// segment the parameter of the previous record on it, so later parameters are re-based onto what remains.
void splitOnePath(TPath& path, CrossingList& list, bool onB) {
  sortBy(list, onB ? 2 : 1);
  int subPath = -1, segment = -1, offset = 0;
  double previousT = 0;
  for (int k = 0; k < list.getLength(); ++k) {
    TPathCrossing& r = list[k];
    PathPosition& pos = onB ? r.posB : r.posA;
    if (!pos.IsValid() || pos.subPath >= path.GetCount()) continue;
    if (pos.subPath != subPath) {
      subPath = pos.subPath;
      segment = -1;
      offset = 0;
    }
    if (pos.index != segment) {
      segment = pos.index;
      previousT = 0;
    }
    const double t = previousT >= 1 ? 1 : (pos.t - previousT) / (1 - previousT);
    TSubPath& sub = path.SubPath(subPath);
    const int before = sub.GetCount();
    int vertex = existingVertexAt(sub, segment + offset, t);
    if (vertex < 0) {
      const double rebased =
          std::clamp(std::isnan(t) ? 0.0 : t, static_cast<double>(kMinSplit), static_cast<double>(kMaxSplit));
      vertex = sub.SplitAt(segment + offset, rebased);
    }
    if (vertex < 0) continue;
    offset += sub.GetCount() - before;
    previousT = pos.t;
    pos.index = vertex;
  }
  // The start of a closed sub-path is its last point too; once every vertex is in, that index stays.
  for (int k = 0; k < list.getLength(); ++k) {
    PathPosition& pos = onB ? list[k].posB : list[k].posA;
    if (!pos.IsValid() || pos.index != 0 || pos.subPath >= path.GetCount()) continue;
    const TSubPath& sub = path.SubPath(pos.subPath);
    if (sub.IsClosed() && sub.GetCount() > 1) pos.index = sub.GetCount() - 1;
  }
}

// Links the records of each sub-path into a ring in path order.
void linkRings(CrossingList& list, bool onB) {
  sortBy(list, onB ? 4 : 3);
  // Equal integer places keep the order of the parameter sort before.
  const int n = list.getLength();
  int begin = 0;
  while (begin < n) {
    const int subPath = onB ? list[begin].posB.subPath : list[begin].posA.subPath;
    int end = begin;
    while (end < n && (onB ? list[end].posB.subPath : list[end].posA.subPath) == subPath) ++end;
    for (int k = begin; k < end; ++k) {
      TPathCrossing& r = list[k];
      TPathCrossing& next = list[k + 1 < end ? k + 1 : begin];
      if (onB) {
        r.nextB = &next;
        next.prevB = &r;
      } else {
        r.nextA = &next;
        next.prevA = &r;
      }
    }
    begin = end;
  }
}

void addPlaceholders(const TPath& path, CrossingList& list, bool onB) {
  for (int i = 0; i < path.GetCount(); ++i) {
    if (CountCrossingsOnSubPath(list, onB, i) > 0) continue;
    TPathCrossing& r = list.Add();
    const PathPosition start{i, 0, 0};
    const DPoint first = path.SubPath(i).GetPoint(0).Point();
    r.point = first;
    if (onB) {
      r.posB = start;
      r.prevB = r.nextB = &r;
    } else {
      r.posA = start;
      r.prevA = r.nextA = &r;
    }
  }
}

}  // namespace

int TPath::SplitAtCrossings(TPath& a, TPath& b, CrossingList& list) {
  splitOnePath(a, list, false);
  splitOnePath(b, list, true);
  // The rings follow the places in double precision: first by parameter, then stably by vertex.
  sortBy(list, 2);
  linkRings(list, true);
  sortBy(list, 1);
  linkRings(list, false);
  const int crossings = static_cast<int>(std::count_if(list.Records().items().begin(), list.Records().items().end(),
                                                       [](const auto& r) { return !r->IsCut(); }));
  addPlaceholders(a, list, false);
  addPlaceholders(b, list, true);
  return crossings;
}
