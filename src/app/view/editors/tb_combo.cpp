/*
 * Extends the in-place text editor with a drop-down list and a button drawn inside the field.
 * Items live in two parallel vectors, and selected_ ties them to the editor's text: the arrow
 * keys, and a choice that arrives through OnNotify, move it and the text follows. The list widget
 * is made at the first opening and refilled from the combo at each one. A press elsewhere in the
 * field or a loss of focus hides it again.
 */
#include "app/view/editors/tb_combo.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/view/editors/button_face.h"
#include "app/view/editors/tb_list.h"
#include "app/view/page_window/page_window.h"

namespace {

constexpr int kButtonThickness = 20;

}  // namespace

TB_Combo::TB_Combo(PageWindow& owner, const EditorFont& font, std::uint32_t flags) : TB_Edit(owner, font, flags) {
  setObjectName(QStringLiteral("TB_ComboBox"));
}

// The pointer clears itself when the page window has already deleted the list, and deleting null
// does nothing.
TB_Combo::~TB_Combo() { delete list_; }

void TB_Combo::ClearItems() {
  texts_.clear();
  values_.clear();
}

void TB_Combo::AddItem(const QString& text, const QString& value) {
  texts_.push_back(text);
  values_.push_back(value);
}

QString TB_Combo::GetItemText(int index) const { return index >= 0 && index < ItemCount() ? texts_[index] : QString(); }

QString TB_Combo::GetItemValue(int index) const {
  return index >= 0 && index < ItemCount() ? values_[index] : QString();
}

// The selection is mutable so that the const GetText can bring it into line with the typed text
// through this search.
int TB_Combo::FindItem(const QString& text) const {
  selected_ = -1;
  for (int i = 0; i < ItemCount(); ++i) {
    if (texts_[i] == text) {
      selected_ = i;
      break;
    }
  }
  return selected_;
}

// While the combo is hidden only the index is recorded, and an index out of range never touches
// the text.
void TB_Combo::SelectItem(int index) {
  selected_ = index;
  if (isVisible() && index >= 0 && index < ItemCount()) SetText(texts_[index]);
}

QString TB_Combo::GetText() const {
  QString typed = TB_Edit::GetText();
  if (IsReadOnly()) return selected_ >= 0 && selected_ < ItemCount() ? values_[selected_] : typed;
  // With an item shown as "Red" and exported as "1", this answers "1" as long as that item is
  // selected and its text still stands in the editor.
  if (selected_ >= 0 && selected_ < ItemCount() && texts_[selected_] == typed) return values_[selected_];
  FindItem(typed);
  return typed;
}

int TB_Combo::OnNotify(BookNotification code, const NotifyArg& arg) {
  if (code == BookNotification::kListItemChosen && arg.number() >= 0) {
    SelectItem(static_cast<int>(arg.number()));
  } else if (code == BookNotification::kViewState) {
    HideDropDown();
  }
  return 0;
}

//----- The drop-down

bool TB_Combo::IsDropDownOpen() const { return list_ && list_->isVisible(); }

void TB_Combo::HideDropDown() {
  if (list_) list_->hide();
}

void TB_Combo::OpenDropDown() {
  if (ItemCount() == 0) return;
  if (!list_) {
    list_ = new TB_List(owner());
    list_->SetOwnerCombo(this);
  }
  // Look and geometry are copied at each opening, so changes made to the combo since the last one
  // reach the list. A transparent combo has an invalid background colour, for which the list uses
  // white.
  list_->borderWidth = BorderWidth();
  list_->borderColor = BorderColor();
  list_->textColor = TextColor();
  list_->background = BackgroundColor().isValid() ? BackgroundColor() : QColor(Qt::white);
  list_->font = Model().Font();
  list_->font.height = FontPoints();
  list_->layoutRect = Model().LayoutRect();
  list_->deviceRect = DeviceRect();
  list_->rotation = QuarterTurns() * 90;
  list_->ResetContent();
  for (int i = 0; i < ItemCount(); ++i) list_->AddItem(texts_[i], i == selected_);
  list_->Show(-1);
  if (selected_ >= 0) list_->SetCurSel(selected_);
  list_->setEnabled(true);
  list_->show();
  list_->raise();
}

// The button sits at one edge of the widget, chosen by the quarter turns: right, bottom, left,
// then top. The final inset leaves a pixel free on each side, so an unturned field of 100 by 24
// gets a button at 81, 1 of 18 by 22.
QRect TB_Combo::ButtonRect() const {
  const int w = DeviceRect().width(), h = DeviceRect().height();
  const int t = kButtonThickness;
  QRect button;
  switch (QuarterTurns()) {
    case 0:
      button = QRect(w - t, 0, t, h);
      break;
    case 1:
      button = QRect(0, h - t, w, t);
      break;
    case 2:
      button = QRect(0, 0, t, h);
      break;
    default:
      button = QRect(0, 0, w, t);
      break;
  }
  return button.adjusted(1, 1, -1, -1);
}

void TB_Combo::DrawButton(QPainter& painter) const {
  const QRect b = ButtonRect();
  if (b.isEmpty()) return;
  QPolygon arrow;
  // The arrow is eight pixels long and eight across, so a smaller button is drawn without one. Its
  // tip turns with the field: down, left, up, then right.
  if (b.width() > 8 && b.height() > 8) {
    const int cx = b.x() + b.width() / 2, cy = b.y() + b.height() / 2;
    switch (QuarterTurns()) {
      case 0:
        arrow << QPoint(cx, cy + 5) << QPoint(cx - 4, cy - 3) << QPoint(cx + 4, cy - 3);
        break;
      case 1:
        arrow << QPoint(cx - 5, cy) << QPoint(cx + 3, cy - 4) << QPoint(cx + 3, cy + 4);
        break;
      case 2:
        arrow << QPoint(cx, cy - 3) << QPoint(cx - 4, cy + 5) << QPoint(cx + 4, cy + 5);
        break;
      default:
        arrow << QPoint(cx + 5, cy) << QPoint(cx - 3, cy - 4) << QPoint(cx - 3, cy + 4);
        break;
    }
  }
  DrawButtonFace(painter, b, Qt::white, arrow);
}

void TB_Combo::Draw(QPainter& painter) {
  DrawButton(painter);
  TB_Edit::Draw(painter);
}

//----- Input

void TB_Combo::mousePressEvent(QMouseEvent* event) {
  // The event's position is in logical pixels and the button's rectangle in device pixels, hence
  // the conversion.
  if (event->button() == Qt::LeftButton && ButtonRect().contains(ToDevice(event->position()))) {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    if (IsDropDownOpen()) {
      HideDropDown();
    } else {
      OpenDropDown();
    }
    event->accept();
    return;
  }
  HideDropDown();
  TB_Edit::mousePressEvent(event);
}

bool TB_Combo::HandlesKey(const QKeyEvent& key) const {
  return key.key() == Qt::Key_Up || key.key() == Qt::Key_Down || TB_Edit::HandlesKey(key);
}

// Steps stop at both ends without wrapping. With nothing selected (-1), Down goes to the first
// item and Up does nothing.
void TB_Combo::Step(int direction) {
  int index = selected_;
  if (direction < 0) {
    if (index <= 0) return;
    --index;
  } else {
    if (index >= ItemCount() - 1) return;
    index = index < 0 ? 0 : index + 1;
  }
  selected_ = index;
  SetText(texts_[index]);
  // An editable combo leaves the new text selected; a read-only one drops the selection again,
  // which leaves the caret at the end.
  RunCommand(kSelectAll);
  if (IsReadOnly()) RunCommand(kClearSelection);
  if (IsDropDownOpen()) list_->SetCurSel(index);
}

void TB_Combo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    Step(event->key() == Qt::Key_Up ? -1 : 1);
    UpdateCaret(true);
    return;
  }
  TB_Edit::keyPressEvent(event);
}

void TB_Combo::focusOutEvent(QFocusEvent* event) {
  // The list closes before the base class ends the edit, so it is already hidden when the owner is
  // told.
  HideDropDown();
  TB_Edit::focusOutEvent(event);
}
