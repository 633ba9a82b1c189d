#pragma once

class QWidget;

namespace velto::app {

// Posts a control's command: the owner's command to the owner, or, without an owner, the control's own id to the
// frame that holds it.
void postControlCommand(QWidget* control, QWidget* owner, int ownerCommand, int controlId);

}  // namespace velto::app
