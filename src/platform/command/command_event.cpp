/*
 * Carries a command to a window as a Qt event, under a type number registered once on first use,
 * either synchronously with the receiver's answer or through the event queue.
 */
#include "platform/command/command_event.h"

#include <QCoreApplication>

namespace velto::platform {

QEvent::Type CommandEvent::type() {
  static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
  return registered;
}

bool deliverCommand(QObject* window, CommandId id, bool send, bool systemCommand, QPoint cursor) {
  if (!window) return false;
  if (!send) {
    // The queue takes ownership of a posted event and deletes it, so it must be on the heap; a
    // sent one may live on the stack.
    QCoreApplication::postEvent(window, new CommandEvent(id, systemCommand, cursor));
    return true;
  }
  CommandEvent event(id, systemCommand, cursor);
  QCoreApplication::sendEvent(window, &event);
  return event.handled();
}

}  // namespace velto::platform
