/*
 * Answers where a page lies, which page lies at a point and which pages an area touches, all from
 * a finished layout that is only read. Each query splits on the view mode: the scroll modes index
 * rects by page and search the rows by halving, while the other modes count slots from the spread
 * start. The searches need rows ordered from top to bottom. Right and bottom edges lie outside a
 * rectangle throughout.
 */
#include "book/layout/geometry/layout_geometry.h"

#include <algorithm>

#include "book/layout/geometry/rect_edges.h"

// Touching edges do not meet: for spans 0 to 10 and 10 to 20 the test is 10 < 10. An empty
// rectangle meets nothing.
bool RectsMeet(const QRect& a, const QRect& b) {
  return std::max(a.x(), b.x()) < std::min(RightEdge(a), RightEdge(b)) &&
         std::max(a.y(), b.y()) < std::min(BottomEdge(a), BottomEdge(b));
}

namespace {

bool Contains(const QRect& r, int x, int y) {
  return r.x() <= x && x < RightEdge(r) && r.y() <= y && y < BottomEdge(r);
}

// The slot's band with the margin above and below, both ends included.
bool BandContains(const QRect& r, int margin, int y) { return r.y() - margin <= y && y <= BottomEdge(r) + margin; }

}  // namespace

int LayoutGeometry::ClampPage(int page) const {
  if (inputs.pageCount < 1) return 0;
  return std::clamp(page, 1, inputs.pageCount);
}

QRect LayoutGeometry::PageWindowRect(int page) const {
  if (IsScrollMode()) {
    // Without pages ClampPage gives 0, the index becomes -1 and the answer is an empty rectangle.
    int index = ClampPage(page) - 1;
    return index >= 0 && index < static_cast<int>(rects.size()) ? rects[index] : QRect();
  }
  int slot = std::clamp(page - inputs.spreadStart, 0, SpreadSlotCount() - 1);
  return rects[slot];
}

int LayoutGeometry::PageAtPoint(int givenPage, int x, int y) const {
  if (!IsScrollMode()) return PageAtPointInSpread(givenPage, x, y);
  if (givenPage > 0) return ClampPage(givenPage);
  return PageAtPointInRows(y, x);
}

int LayoutGeometry::PageAtPointInSpread(int givenPage, int x, int y) const {
  int n = SpreadSlotCount();
  // A point outside the slots leaves slot at n, which the clamp below turns into the last slot.
  // With spread start 0, a hit in slot 0 gives page 0, which ClampPage raises to 1.
  int slot = n;
  if (givenPage >= 0) {
    slot = givenPage - inputs.spreadStart;
  } else {
    for (int i = 0; i < n; ++i) {
      if (Contains(rects[i], x, y)) {
        slot = i;
        break;
      }
    }
  }
  return ClampPage(inputs.spreadStart + std::clamp(slot, 0, n - 1));
}

int LayoutGeometry::PageAtPointInRows(int y, int x) const {
  if (inputs.pageCount < 1 || rects.empty()) return 0;
  int m = inputs.margin;
  // The rows' bands follow each other downwards, so the first one that reaches y is the only candidate.
  auto row = std::partition_point(rows.begin(), rows.end(), [&](const PageRow& r) { return r.bottom + m < y; });
  if (row != rows.end() && row->top - m <= y) {
    bool leftHit = row->leftPage > 0 && BandContains(rects[row->leftPage - 1], m, y);
    bool rightHit = row->rightPage > 0 && BandContains(rects[row->rightPage - 1], m, y);
    // Two hits split in the middle of the gutter.
    if (leftHit && rightHit) return x + (m / 2) / 2 < rects[row->rightPage - 1].x() ? row->leftPage : row->rightPage;
    if (leftHit) return row->leftPage;
    if (rightHit) return row->rightPage;
  }
  // A point that no page's band takes goes to page 1 down to that page's bottom edge, and to the
  // last page below it.
  return y <= BottomEdge(rects[0]) ? 1 : inputs.pageCount;
}

std::pair<int, int> LayoutGeometry::PagesMeeting(const QRect& area) const {
  // The pair (0, -1) makes a loop from first to last run zero times.
  int first = 0, last = -1;
  auto take = [&](int page) {
    // Empty slots of a row arrive as page 0 and drop out here.
    if (page < 1 || page > inputs.pageCount || !RectsMeet(PageWindowRect(page), area)) return;
    first = first == 0 ? page : std::min(first, page);
    last = std::max(last, page);
  };
  if (!IsScrollMode()) {
    for (int i = 0; i < SpreadSlotCount(); ++i) take(inputs.spreadStart + i);
    return {first, last};
  }
  // A row that ends exactly where the area begins is skipped, in keeping with RectsMeet.
  auto row = std::partition_point(rows.begin(), rows.end(), [&](const PageRow& r) { return r.bottom <= area.y(); });
  for (; row != rows.end() && row->top < BottomEdge(area); ++row) {
    take(row->leftPage);
    take(row->rightPage);
  }
  return {first, last};
}

bool LayoutGeometry::IsPageVisible(int page, const QRect& visibleArea) const {
  // A spread is shown as a whole, so the visible area plays no part here.
  if (!IsScrollMode()) return page >= inputs.spreadStart && page < inputs.spreadStart + SpreadSlotCount();
  return page >= 1 && page <= inputs.pageCount && RectsMeet(PageWindowRect(page), visibleArea);
}
