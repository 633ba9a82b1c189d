#pragma once

#include <vector>

#include "book/annots/geometry/path_crossing_record.h"
#include "engine/core/base/stable_sort.h"
#include "engine/core/geometry/angle.h"
#include "engine/core/geometry/rect.h"

class TPath;
class TSubPath;

// The orderings that the crossing, nesting and combination steps sort by. Each answers 1 when its first argument
// sorts first, -1 when the second does, 0 for equals, which keep their order.

// Mode 1 and 2: by the place on A (or B), sub-path, segment and parameter in double precision; mode 3 and 4: by the
// sub-path and segment alone. Any other mode: 0.
int CompareCrossings(const TPathCrossing& r, const TPathCrossing& s, int mode);
// By the angle turned from the reference, larger first; the reference itself first of all.
int CompareDirections(TAngle p, TAngle q, TAngle reference);
// Longer containment list first.
int CompareNestingDepth(int i, int j, const std::vector<std::vector<int>>& lists);
// Ids 10000 + i (sub-path i of the first path) and 20000 + j (of the second): higher box top first, then the
// smaller box left.
int CompareSubPathIdsByTop(int p, int q, const TPath& first, const TPath& second);
// The same order for two boxes.
int CompareBoxesByTop(const DRect& a, const DRect& b);
// The higher top-most point first.
int CompareSubPathTops(const TSubPath& s, const TSubPath& t);

// Sorts stably by one of the comparisons above (first argument first on 1).
template <typename T, typename Compare>
void SortByComparison(std::vector<T>& items, Compare compare) {
  stableSort(items, [&compare](const T& a, const T& b) { return -compare(a, b); });
}
