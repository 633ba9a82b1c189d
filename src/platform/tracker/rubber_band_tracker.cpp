#include "platform/tracker/rubber_band_tracker.h"

#include <QEventLoop>
#include <algorithm>
#include <cstdlib>

namespace velto::platform {

RubberBandTracker* RubberBandTracker::active_ = nullptr;

RubberBandTracker::~RubberBandTracker() {
  if (active_ == this) active_ = nullptr;
}

bool RubberBandTracker::trackRubberBand(TrackingSurface& surface, QPoint start) {
  if (active_ != nullptr) return false;
  start_ = pointer_ = start;
  outcome_ = Outcome::kNone;
  modifiers_ = {};
  active_ = this;
  if (!surface.beginTracking(*this)) {
    active_ = nullptr;
    return false;
  }
  QEventLoop loop;
  loop_ = &loop;
  // The surface may have refused the first input already.
  if (outcome_ == Outcome::kNone) loop.exec();
  loop_ = nullptr;
  surface.endTracking();
  active_ = nullptr;
  // The loop also ends when the application quits: that is no release.
  if (outcome_ == Outcome::kNone) outcome_ = Outcome::kCancelled;
  if (outcome_ == Outcome::kCancelled) pointer_ = start_;
  onTrackingEnded();
  return outcome_ == Outcome::kReleased && pointer_ != start_;
}

void RubberBandTracker::cancel() {
  if (active_ == this) finish(Outcome::kCancelled);
}

void RubberBandTracker::finish(Outcome outcome) {
  // The first end wins: a cancel from inside the last change keeps the release from counting, and the reverse.
  if (outcome_ != Outcome::kNone) return;
  outcome_ = outcome;
  if (loop_ != nullptr) loop_->quit();
}

QRect RubberBandTracker::normalizedRect() const {
  const QPoint topLeft(std::min(start_.x(), pointer_.x()), std::min(start_.y(), pointer_.y()));
  return {topLeft, QSize(std::abs(pointer_.x() - start_.x()), std::abs(pointer_.y() - start_.y()))};
}

bool RubberBandTracker::pointerMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  if (outcome_ != Outcome::kNone) return true;
  modifiers_ = modifiers;
  // The left button came up where the surface could not see it: the grab was lost on the way.
  if (!(buttons & Qt::LeftButton)) {
    cancel();
    return true;
  }
  if (position == pointer_) return true;
  const QPoint previous = pointer_;
  pointer_ = position;
  onChangedRect(previous);
  return true;
}

bool RubberBandTracker::buttonPressed(QPoint /*position*/, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (outcome_ != Outcome::kNone) return true;
  modifiers_ = modifiers;
  if (button == Qt::RightButton) cancel();
  return true;
}

bool RubberBandTracker::buttonReleased(QPoint position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (outcome_ != Outcome::kNone) return true;
  modifiers_ = modifiers;
  if (button != Qt::LeftButton) return true;
  const QPoint previous = pointer_;
  pointer_ = position;
  onChangedRect(previous);
  finish(Outcome::kReleased);
  return true;
}

bool RubberBandTracker::keyPressed(int key, Qt::KeyboardModifiers modifiers) {
  if (outcome_ != Outcome::kNone) return true;
  modifiers_ = modifiers;
  if (key == Qt::Key_Escape) cancel();
  return true;
}

bool RubberBandTracker::keyReleased(int /*key*/, Qt::KeyboardModifiers modifiers) {
  if (outcome_ != Outcome::kNone) return true;
  modifiers_ = modifiers;
  return true;
}

}  // namespace velto::platform
