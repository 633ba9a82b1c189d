/*
 * Turns each pointer change of a drag into a result to be read from the tracker: the line's end
 * and target for a pair line, or whether the pointer is inside the spot.
 */
#include "book/forms/quiz/quiz_trackers.h"

#include <utility>

CPairLineTracker::CPairLineTracker(QPoint from, std::vector<QRect> targets,
                                   std::function<void(QPoint, QPoint)> onChange)
    : from_(from), to_(from), targets_(std::move(targets)), onChange_(std::move(onChange)) {}

void CPairLineTracker::onChangedRect(QPoint) {
  changed_ = true;
  to_ = pointer();
  // The hit is found afresh on each change, so a pointer that leaves a target loses it.
  hit_ = -1;
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    if (targets_[i].contains(pointer())) {
      hit_ = static_cast<int>(i);
      to_ = targets_[i].center();
    }
  }
  if (onChange_) onChange_(from_, to_);
}

void CSpotDifferenceTracker::onChangedRect(QPoint) { inside_ = spot_.contains(pointer()); }
