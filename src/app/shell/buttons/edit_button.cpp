#include "app/shell/buttons/edit_button.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "app/shell/buttons/control_command.h"
#include "platform/command/command_event.h"

namespace velto::app {

CEditButton::CEditButton(QWidget* owner, int ownerCommand, QWidget* parent)
    : toolkit::CExtEdit(parent), m_owner(owner), m_ownerCommand(ownerCommand) {}

int CEditButton::SelectionEndOnFocus() const {
  const QString content = text();
  qsizetype stop = -1;
  for (const QChar c : m_stopCharacters) {
    const qsizetype at = content.indexOf(c);
    if (at >= 0 && (stop < 0 || at < stop)) stop = at;
  }
  return stop > 0 ? static_cast<int>(stop) : static_cast<int>(content.size());
}

bool CEditButton::TranslateClipboardKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
  const int key = event.key();
  if (mods == Qt::ControlModifier && (key == Qt::Key_Insert || key == Qt::Key_C)) {
    if (m_copyElsewhere != 0 && m_owner && !hasSelectedText())
      platform::deliverCommand(m_owner, m_copyElsewhere, false);
    else
      copy();
  } else if ((mods == Qt::ControlModifier && key == Qt::Key_V) ||
             (mods == Qt::ShiftModifier && key == Qt::Key_Insert)) {
    paste();
  } else if ((mods == Qt::ControlModifier && key == Qt::Key_X) ||
             (mods == Qt::ShiftModifier && key == Qt::Key_Delete)) {
    cut();
  } else {
    return false;
  }
  return true;
}

void CEditButton::keyPressEvent(QKeyEvent* event) {
  const QKeySequence pressed(event->keyCombination());
  for (const Accelerator& accelerator : m_accelerators) {
    if (accelerator.keys == pressed && m_owner) {
      platform::deliverCommand(m_owner, accelerator.command, false);
      return;
    }
  }
  if (TranslateClipboardKey(*event)) return;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    postControlCommand(this, m_owner, m_ownerCommand, m_controlId);
  toolkit::CExtEdit::keyPressEvent(event);
}

void CEditButton::focusInEvent(QFocusEvent* event) {
  toolkit::CExtEdit::focusInEvent(event);
  if (!m_focusOnlyClick && !m_stopCharacters.isEmpty()) setSelection(0, SelectionEndOnFocus());
}

void CEditButton::mousePressEvent(QMouseEvent* event) {
  if (m_focusOnlyClick) {
    setFocus(Qt::MouseFocusReason);
    return;
  }
  toolkit::CExtEdit::mousePressEvent(event);
}

}  // namespace velto::app
