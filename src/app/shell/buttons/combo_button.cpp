#include "app/shell/buttons/combo_button.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "app/shell/buttons/control_command.h"

namespace velto::app {

CComboButton::CComboButton(QWidget* owner, int ownerCommand, QWidget* parent)
    : toolkit::CExtComboBox(parent), m_owner(owner), m_ownerCommand(ownerCommand) {
  Create(true);
  setInsertPolicy(QComboBox::NoInsert);
  if (lineEdit() != nullptr) {
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_textIsItem = false; });
  }
  connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { m_textIsItem = true; });
  connect(this, qOverload<int>(&QComboBox::activated), this, [this] { OnActivated(); });
}

void CComboButton::PostOwnerCommand() { postControlCommand(this, m_owner, m_ownerCommand, m_controlId); }

void CComboButton::SelectItem(int index) {
  setCurrentIndex(index);
  if (index >= 0 && index < count()) setEditText(itemText(index));
  m_textIsItem = true;
}

void CComboButton::showPopup() {
  m_listDropped = true;
  toolkit::CExtComboBox::showPopup();
}

// Only a choice made from the dropped list navigates at once.
void CComboButton::OnActivated() {
  if (m_listDropped) PostOwnerCommand();
  m_listDropped = false;
}

bool CComboButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) PostOwnerCommand();
  }
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress && m_focusOnlyClick) {
    setFocus(Qt::MouseFocusReason);
    return true;
  }
  return toolkit::CExtComboBox::eventFilter(watched, event);
}

// The box keeps the focus and hands typed keys to its edit directly, past the edit's event filters, so Enter is
// caught here as well as in the filter (which sees keys sent to the edit itself).
void CComboButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) PostOwnerCommand();
  toolkit::CExtComboBox::keyPressEvent(event);
}

void CComboButton::mousePressEvent(QMouseEvent* event) {
  if (m_focusOnlyClick) {
    setFocus(Qt::MouseFocusReason);
    return;
  }
  toolkit::CExtComboBox::mousePressEvent(event);
}

}  // namespace velto::app
