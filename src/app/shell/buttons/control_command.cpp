#include "app/shell/buttons/control_command.h"

#include <QWidget>

#include "platform/command/command_event.h"

namespace velto::app {

void postControlCommand(QWidget* control, QWidget* owner, int ownerCommand, int controlId) {
  if (owner != nullptr)
    platform::deliverCommand(owner, ownerCommand, false);
  else if (control != nullptr && control->window() != control)
    platform::deliverCommand(control->window(), controlId, false);
}

}  // namespace velto::app
