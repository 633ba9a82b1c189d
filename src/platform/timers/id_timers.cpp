/*
 * Leads Qt's timer events back to the caller's ids through one QBasicTimer per id; an event that
 * matches none of them goes on to QObject.
 */
#include "platform/timers/id_timers.h"

#include <QTimerEvent>

namespace velto::platform {

void IdTimers::start(int id, int milliseconds) { timers_[id].start(milliseconds, this); }

void IdTimers::stop(int id) {
  const auto found = timers_.find(id);
  if (found == timers_.end()) return;
  found->second.stop();
  timers_.erase(found);
}

bool IdTimers::isActive(int id) const {
  const auto found = timers_.find(id);
  return found != timers_.end() && found->second.isActive();
}

void IdTimers::stopAll() {
  for (auto& [id, timer] : timers_) timer.stop();
  timers_.clear();
}

void IdTimers::timerEvent(QTimerEvent* event) {
  for (const auto& [id, timer] : timers_) {
    if (timer.timerId() == event->timerId()) {
      // The handler may stop this very timer, which erases the entry `id` refers to, so the number
      // is copied first and the loop is left right after the call.
      const int ours = id;
      if (handler_) handler_(ours);
      return;
    }
  }
  QObject::timerEvent(event);
}

}  // namespace velto::platform
