#pragma once

#include <functional>

#include "app/view/trackers/book_tracker.h"

// Moves a layer's selection (annotations or links) by dragging. It starts once the pointer has gone more than 4
// pixels from the pressed point; from then on the owner draws its selection shifted by offset(), asked to repaint
// through the callback after every step. A cancelled drag reports no move, and the owner draws the selection in
// place again.
class CMoveTracker : public BookTracker {
 public:
  static constexpr int kStartThreshold = 4;

  CMoveTracker(PageWindow& window, CPDFBook* book, QPoint pressed, std::function<void()> feedbackChanged);

  bool started() const { return started_; }
  QPoint startPoint() const { return start_; }
  QPoint currentPoint() const { return current_; }
  // current minus start as last shown; (0, 0) until the drag started.
  QPoint offset() const { return offset_; }

 protected:
  void followPointer(QPoint previous) override;
  void onTrackingEnded() override;

 private:
  QPoint start_;
  QPoint current_;
  QPoint offset_;
  bool started_ = false;
  std::function<void()> feedbackChanged_;
};
