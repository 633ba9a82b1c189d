/*
 * Carries a named message as a Qt event: the name's registered id becomes the event type, and
 * `Send` delivers it synchronously and hands back what the receiver left in the result.
 */
#include "toolkit/controls/window/toolkit_message.h"

#include <QCoreApplication>

#include "toolkit/core/globals/registered_messages.h"

namespace velto::toolkit {

ToolkitMessage::ToolkitMessage(std::string_view name, std::int64_t wParam, std::int64_t lParam)
    : QEvent(RegisteredMessages::Id(name)), wParam_(wParam), lParam_(lParam) {}

bool ToolkitMessage::Is(const QEvent* event, std::string_view name) {
  // Without the `None` test, an untyped event would match a name whose id is `None`.
  return event != nullptr && event->type() != QEvent::None && event->type() == RegisteredMessages::Id(name);
}

std::int64_t ToolkitMessage::Send(QObject* receiver, std::string_view name, std::int64_t wParam, std::int64_t lParam) {
  if (receiver == nullptr || RegisteredMessages::Id(name) == QEvent::None) return 0;
  ToolkitMessage message(name, wParam, lParam);
  QCoreApplication::sendEvent(receiver, &message);
  return message.result();
}

}  // namespace velto::toolkit
