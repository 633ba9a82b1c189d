#include "toolkit/controls/edit/ext_edit.h"

#include <QStyleOptionFrame>

namespace velto::toolkit {

CExtEditBase::CExtEditBase(QWidget* parent) : QLineEdit(parent) { setAttribute(Qt::WA_Hover, true); }

void CExtEdit::initStyleOption(QStyleOptionFrame* option) const {
  CExtEditBase::initStyleOption(option);
  if (QueryEnabledState()) {
    option->state |= QStyle::State_Enabled;
  } else {
    option->state &= ~QStyle::State_Enabled;
    option->palette.setCurrentColorGroup(QPalette::Disabled);
  }
  if (underMouse()) option->state |= QStyle::State_MouseOver;
}

void CExtEdit::enterEvent(QEnterEvent* event) {
  CExtEditBase::enterEvent(event);
  update();
}

void CExtEdit::leaveEvent(QEvent* event) {
  CExtEditBase::leaveEvent(event);
  update();
}

void CExtEdit::focusInEvent(QFocusEvent* event) {
  CExtEditBase::focusInEvent(event);
  update();
}

void CExtEdit::focusOutEvent(QFocusEvent* event) {
  CExtEditBase::focusOutEvent(event);
  update();
}

}  // namespace velto::toolkit
