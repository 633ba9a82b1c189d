/*
 * Feeds the pointer's distance from the handle's point to ScaleRect, keeps the rectangle for the
 * owner to draw, and settles it when the tracking ends.
 */
#include "app/view/trackers/scale_tracker.h"

CScaleTracker::CScaleTracker(PageWindow& window, CPDFBook* book, ResizeHandle handle, const EdgeRect& initial,
                             std::function<void()> feedbackChanged)
    : BookTracker(window, book),
      handle_(handle),
      initial_(initial),
      current_(initial),
      anchor_(HandlePoint(initial, handle)),
      feedbackChanged_(std::move(feedbackChanged)) {}

void CScaleTracker::followPointer(QPoint /*previous*/) {
  if (!started_ && !BeyondThreshold(pointer(), anchor_, kStartThreshold)) return;
  started_ = true;
  const Qt::KeyboardModifiers keys = modifiers();
  // Every step starts from the initial rectangle, so rounding does not add up, and pressing or
  // releasing Shift or Ctrl during the drag takes full effect at the next step.
  current_ = ScaleRect(initial_, handle_, pointer() - anchor_, keys.testFlag(Qt::ShiftModifier),
                       keys.testFlag(Qt::ControlModifier));
  if (feedbackChanged_) feedbackChanged_();
}

void CScaleTracker::onTrackingEnded() {
  if (cancelled() && started_) {
    started_ = false;
    current_ = initial_;
    if (feedbackChanged_) feedbackChanged_();
    return;
  }
  current_ = current_.normalized();
}
