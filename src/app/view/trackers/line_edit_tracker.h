#pragma once

#include <QPainter>
#include <functional>

#include "app/view/trackers/book_tracker.h"

// Drags one end of a line annotation while the other stays. The moving end follows the pointer from the first
// pixel, and with Shift held the line snaps to the nearest multiple of 45 degrees. The tracker draws its own line
// and end handles through paint(), which the owner calls in each paint while the tracking runs; a cancelled drag
// leaves the end where it was.
class CLineEditTracker : public BookTracker {
 public:
  CLineEditTracker(PageWindow& window, CPDFBook* book, QPoint fixedEnd, QPoint movingEnd,
                   std::function<void()> feedbackChanged);

  bool started() const { return started_; }
  QPoint fixedEnd() const { return fixed_; }
  QPoint movingEnd() const { return moving_; }

  // The line from the fixed end to the moving end with a handle on each end; nothing while both ends meet.
  void paint(QPainter& painter) const;

 protected:
  void followPointer(QPoint previous) override;
  void onTrackingEnded() override;

 private:
  QPoint fixed_;
  QPoint moving_;
  QPoint movingAtStart_;
  bool started_ = false;
  std::function<void()> feedbackChanged_;
};
