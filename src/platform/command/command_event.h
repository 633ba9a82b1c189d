#pragma once

#include <QEvent>
#include <QObject>
#include <QPoint>

namespace velto::platform {

// A command id: a named constant of the program, greater than 0.
using CommandId = int;

inline bool isCommandId(CommandId id) { return id > 0; }

// A command on its way to a window, by number. A system command (a window operation such as closing) carries the
// cursor position at the moment it was given.
class CommandEvent : public QEvent {
 public:
  explicit CommandEvent(CommandId id, bool systemCommand = false, QPoint cursor = {})
      : QEvent(type()), id_(id), systemCommand_(systemCommand), cursor_(cursor) {}

  static QEvent::Type type();

  CommandId id() const { return id_; }
  bool isSystemCommand() const { return systemCommand_; }
  QPoint cursor() const { return cursor_; }

  // Whether a receiver carried the command out; set by the router.
  bool handled() const { return handled_; }
  void setHandled(bool handled) { handled_ = handled; }

 private:
  CommandId id_;
  bool systemCommand_;
  QPoint cursor_;
  bool handled_ = false;
};

// Sends the command to the window at once (the answer tells whether it was carried out) or posts it to the event
// queue (the answer tells whether it was queued).
bool deliverCommand(QObject* window, CommandId id, bool send, bool systemCommand = false, QPoint cursor = {});

}  // namespace velto::platform
