#pragma once

#include <QRect>
#include <vector>

#include "book/layout/geometry/layout_snapshot.h"

// What the jobs know of the page window: the visible part of the layout, copied from what the GUI thread last
// published. Workers read it instead of asking the window, so they never wait for the GUI thread.
struct JobViewSnapshot {
  int viewMode = 1;  // 0 to 2 show one spread, 3 and 4 scroll
  int spreadStart = 0;
  int pageCount = 0;
  QRect visibleArea;  // the client rectangle moved by the scroll position, in layout pixels
  int firstVisible = 1;
  int lastVisible = 0;
  std::vector<QRect> pageRects;  // the layout rectangles of the pages firstVisible to lastVisible
  int viewRotation = 0;
  int zoomPercent = 0;

  // The pages on screen with their rectangles: the spread in the page modes, else the pages that meet the visible
  // area, found by bisection so that the copy costs the same for ten pages as for ten thousand.
  static JobViewSnapshot Of(const LayoutSnapshot& layout, int viewRotation, int zoomPercent);

  // Whether the page is in the current spread (page modes) or meets the visible area (scroll modes).
  bool IsPageVisible(int page) const;
  // The page's layout rectangle, when the snapshot holds it; else an empty rectangle.
  QRect PageRect(int page) const;
};
