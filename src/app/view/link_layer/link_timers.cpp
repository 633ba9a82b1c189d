/*
 * Keeps a QTimer for each kind and number, made when first armed and then reused. Stopping one
 * leaves it in the map, so armed asks whether it is active.
 */
#include "app/view/link_layer/link_timers.h"

#include <algorithm>

void QtLinkTimers::arm(LinkTimerKind kind, int number, int milliseconds) {
  std::unique_ptr<QTimer>& timer = timers_[{kind, number}];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, kind, number] { fire(kind, number); });
  }
  // A negative wait becomes 0 and fires as soon as the event loop runs.
  timer->start(std::max(0, milliseconds));
}

void QtLinkTimers::kill(LinkTimerKind kind, int number) {
  auto it = timers_.find({kind, number});
  if (it != timers_.end()) it->second->stop();
}

void QtLinkTimers::killAll() {
  for (auto& [key, timer] : timers_) timer->stop();
}

bool QtLinkTimers::armed(LinkTimerKind kind, int number) const {
  auto it = timers_.find({kind, number});
  return it != timers_.end() && it->second->isActive();
}
