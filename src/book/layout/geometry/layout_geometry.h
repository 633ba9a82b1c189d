#pragma once

#include <QRect>
#include <utility>
#include <vector>

#include "book/layout/geometry/layout_document.h"
#include "book/layout/geometry/view_mode.h"

// One band of the scroll modes: a page of the single column, or the pages side by side in a row of two columns.
struct PageRow {
  int leftPage = 0;   // 0: an empty slot
  int rightPage = 0;  // 0: an empty slot, and always so in the single column
  int top = 0;        // the band of the row's rects, without margins
  int bottom = 0;
};

// One finished layout of a book. It never changes once made, so the GUI thread and the render workers can share it.
// In the scroll modes rects holds one slot per page (index page - 1) and rows the bands in order from the top;
// in the page modes rects holds the four slots of the spread (index page - spread start) and rows is empty.
struct LayoutGeometry {
  LayoutInputs inputs;
  std::vector<QRect> rects = std::vector<QRect>(4);
  std::vector<PageRow> rows;
  QRect bounds;
  int width = 1;  // the scroll size
  int height = 1;
  QRect beadWindowRect;

  bool IsScrollMode() const { return view_mode::IsScroll(inputs.viewMode); }
  // The spread's slots in the page modes: 2 in the two-page view, else 1.
  int SpreadSlotCount() const { return view_mode::SpreadWidth(inputs.viewMode); }

  // The page's slot: the page clamped to the document in the scroll modes, the slot clamped to the spread in the
  // page modes.
  QRect PageWindowRect(int page) const;
  // The page at a layout point, in 1..page count (0 without pages). A given page of 0 or more in the page modes, or
  // above 0 in the scroll modes, is answered (clamped) without a hit test.
  int PageAtPoint(int givenPage, int x, int y) const;
  // The lowest and highest page whose slot meets the area; (0, -1) when none does.
  std::pair<int, int> PagesMeeting(const QRect& area) const;
  // The page is in the current spread, or its slot meets the visible area (layout coordinates).
  bool IsPageVisible(int page, const QRect& visibleArea) const;

 private:
  int PageAtPointInSpread(int givenPage, int x, int y) const;
  int PageAtPointInRows(int y, int x) const;
  int ClampPage(int page) const;
};

// True when the rectangles, with their right and bottom edges outside, share a pixel.
bool RectsMeet(const QRect& a, const QRect& b);
