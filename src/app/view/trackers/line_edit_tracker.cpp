/*
 * Moves one end of a line with the pointer and draws the feedback. followPointer updates the end
 * and tells the owner through the callback; a finished drag leaves its result in movingEnd().
 */
#include "app/view/trackers/line_edit_tracker.h"

#include "app/view/trackers/line_snap.h"
#include "app/view/trackers/xor_feedback.h"

CLineEditTracker::CLineEditTracker(PageWindow& window, CPDFBook* book, QPoint fixedEnd, QPoint movingEnd,
                                   std::function<void()> feedbackChanged)
    : BookTracker(window, book),
      fixed_(fixedEnd),
      moving_(movingEnd),
      movingAtStart_(movingEnd),
      feedbackChanged_(std::move(feedbackChanged)) {}

void CLineEditTracker::followPointer(QPoint /*previous*/) {
  // The threshold of 0 keeps a press without movement from counting as a drag. After the first
  // move the end follows even back to where it began.
  if (!started_ && !BeyondThreshold(pointer(), movingAtStart_, 0)) return;
  started_ = true;
  moving_ = modifiers().testFlag(Qt::ShiftModifier) ? SnapLineEnd(fixed_, pointer()) : pointer();
  if (feedbackChanged_) feedbackChanged_();
}

void CLineEditTracker::onTrackingEnded() {
  if (!cancelled() || !started_) return;
  started_ = false;
  moving_ = movingAtStart_;
  if (feedbackChanged_) feedbackChanged_();
}

void CLineEditTracker::paint(QPainter& painter) const {
  if (fixed_ == moving_) return;
  painter.save();
  SetUpXorFrames(painter);
  painter.drawLine(fixed_, moving_);
  painter.restore();
  DrawXorHandle(painter, fixed_);
  DrawXorHandle(painter, moving_);
}
