/*
 * Turns one pointer step into one relative scroll; nothing is accumulated here between steps.
 */
#include "app/view/page_window/hand_tracker.h"

#include <algorithm>

#include "app/view/page_window/page_window_base.h"

CHandTracker::CHandTracker(PageWindowBase& window, CPDFBook* book) : BookTracker(window, book), view_(window) {}

void CHandTracker::followPointer(QPoint previous) {
  const QPoint delta = pointer() - previous;
  if (delta.isNull()) return;
  const QPoint scroll = view_.scrollPosition();
  // From scroll 3, a step of 5 to the right stops at 0, not -2.
  const int x = view_.scrollsHorizontally() ? std::max(0, scroll.x() - delta.x()) : 0;
  const int y = view_.scrollsVertically() ? std::max(0, scroll.y() - delta.y()) : 0;
  view_.OnScrollBy(x - scroll.x(), y - scroll.y(), true);
}
