/*
 * Turns pointer steps into an offset from the pressed point and calls the owner back after each
 * change it makes.
 */
#include "app/view/trackers/move_tracker.h"

CMoveTracker::CMoveTracker(PageWindow& window, CPDFBook* book, QPoint pressed, std::function<void()> feedbackChanged)
    : BookTracker(window, book), start_(pressed), current_(pressed), feedbackChanged_(std::move(feedbackChanged)) {}

void CMoveTracker::followPointer(QPoint /*previous*/) {
  // The threshold counts only until the drag starts; afterwards a move back towards the start
  // still updates the offset.
  if (!started_ && !BeyondThreshold(pointer(), start_, kStartThreshold)) return;
  started_ = true;
  current_ = pointer();
  offset_ = current_ - start_;
  if (feedbackChanged_) feedbackChanged_();
}

void CMoveTracker::onTrackingEnded() {
  if (!cancelled() || !started_) return;
  started_ = false;
  current_ = start_;
  offset_ = {};
  if (feedbackChanged_) feedbackChanged_();
}
