#pragma once

#include "app/view/trackers/book_tracker.h"

class PageWindowBase;

// The hand's drag of the page: the rubber band is never drawn, and each change of its corner scrolls the window the
// other way, so the page follows the mouse. Axes without a scroll range stay put. Both page windows use it.
class CHandTracker : public BookTracker {
 public:
  CHandTracker(PageWindowBase& window, CPDFBook* book);

 protected:
  void followPointer(QPoint previous) override;

 private:
  PageWindowBase& view_;
};
