// What the user does to the editor: the mouse, keys, typed characters and input-method compositions.
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/view/editors/tb_edit.h"
#include "app/view/page_window/page_window.h"

namespace {

bool IsControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7f && ch < 0xa0); }

bool IsCaretKey(int key) {
  switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TB_Edit::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (HandlesKey(*key)) {
      key->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

bool TB_Edit::HandlesKey(const QKeyEvent& key) const {
  const Qt::KeyboardModifiers mods = key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  const int k = key.key();
  if (mods & Qt::AltModifier) return false;
  if (mods & Qt::ControlModifier) {
    return k == Qt::Key_C || k == Qt::Key_V || k == Qt::Key_X || k == Qt::Key_Z || k == Qt::Key_A ||
           k == Qt::Key_Insert || IsCaretKey(k);
  }
  if (IsCaretKey(k) || k == Qt::Key_Insert || k == Qt::Key_Delete || k == Qt::Key_Backspace || k == Qt::Key_Return ||
      k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_PageUp || k == Qt::Key_PageDown) {
    return true;
  }
  // Typed text is the field's, never a single-key shortcut's.
  return !key.text().isEmpty() && !IsControl(key.text().front().unicode());
}

//----- Mouse

void TB_Edit::SetSelectionFromPoint(QPoint device) {
  const QPoint m = DeviceToModel(device);
  const int pos = model_.PosFromPoint(nullptr, m.x(), m.y());
  if (pos < 0 || (pos == model_.Caret() && trackAnchor_ == model_.Anchor())) return;
  model_.SetCaret(pos);
  model_.SetAnchor(trackAnchor_ < 0 ? pos : trackAnchor_);
  update();
}

void TB_Edit::mousePressEvent(QMouseEvent* event) {
  const QPoint device = ToDevice(event->position());
  // A press beside a framed text is the page window's: Qt hands an ignored press to the parent.
  if (event->button() != Qt::LeftButton || !ClaimsPoint(device)) {
    event->ignore();
    return;
  }
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  tracking_ = true;
  const QPoint m = DeviceToModel(device);
  const int pos = model_.PosFromPoint(nullptr, m.x(), m.y());
  trackAnchor_ = (event->modifiers() & Qt::ShiftModifier) ? model_.Anchor() : pos;
  SetSelectionFromPoint(device);
  event->accept();
}

void TB_Edit::mouseMoveEvent(QMouseEvent* event) {
  if (!tracking_) return QWidget::mouseMoveEvent(event);
  SetSelectionFromPoint(ToDevice(event->position()));
}

void TB_Edit::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracking_) return QWidget::mouseReleaseEvent(event);
  SetSelectionFromPoint(ToDevice(event->position()));
  tracking_ = false;
  UpdateCaret(true);
}

void TB_Edit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !ClaimsPoint(ToDevice(event->position()))) {
    event->ignore();
    return;
  }
  tracking_ = false;
  RunCommand(kSelectAll);
}

void TB_Edit::wheelEvent(QWheelEvent* event) {
  // Taken in every case, so the page never scrolls under an editor with the focus.
  event->accept();
  if (!activeBar_) return;
  // A touchpad turns the wheel in small steps: they add up to whole lines instead of each rounding to none.
  wheelTurn_ += event->angleDelta().y() * QApplication::wheelScrollLines();
  const int lines = wheelTurn_ / 120;
  wheelTurn_ -= lines * 120;
  if (lines != 0) ScrollTo(activeBar_->value() - lines * LineStep());
}

//----- Keys

bool TB_Edit::focusNextPrevChild(bool next) {
  // Qt asks the same when the owner hides the editor with the focus: that is no Tab, and the focus goes back to the
  // page window rather than to the next field or to whatever widget follows in the window.
  if (isHidden()) {
    owner_.giveFocus();
    return true;
  }
  // Tab belongs to the owner, which moves to the next field; the focus never wanders off by itself.
  if (tabHandler_) tabHandler_(next);
  return true;
}

void TB_Edit::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const int key = event->key();
  if (ctrl) {
    switch (key) {
      case Qt::Key_Insert:
      case Qt::Key_C:
        RunCommand(kCopy);
        return;
      case Qt::Key_A:
        RunCommand(kSelectAll);
        return;
      case Qt::Key_V:
        RunCommand(kPaste);
        return;
      case Qt::Key_X:
        RunCommand(kCut);
        return;
      case Qt::Key_Z:
        RunCommand(shift ? kRedo : kUndo);
        return;
      default:
        break;
    }
  } else if (shift && key == Qt::Key_Insert) {
    RunCommand(kPaste);
    return;
  } else if (shift && key == Qt::Key_Delete) {
    RunCommand(kCut);
    return;
  }
  if (key == Qt::Key_Escape) return OnChar(27);
  // Enter ends a one-line edit even in a read-only editor, so that a combo that allows no typing takes its choice.
  if (readOnly_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) return OnChar(13);
  if (readOnly_ && key != Qt::Key_Tab && key != Qt::Key_Backtab) return;
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      DeleteKey(key);
      break;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      tracking_ = false;
      const bool home = key == Qt::Key_Home, end = key == Qt::Key_End;
      if (ctrl && home) model_.SetCaret(0);
      if (ctrl && end) model_.SetCaret(model_.GetVisibleLength());
      const int chars = home ? INT_MIN : end ? INT_MAX : key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
      const int lines = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
      model_.MoveCaret(chars, lines, shift);
      update();
      break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      OnChar(13);
      break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      // The editor's own, so that the page does not scroll away under it; they move nothing.
      break;
    default:
      if (ctrl || (event->modifiers() & Qt::AltModifier)) return QWidget::keyPressEvent(event);
      for (char32_t ch : event->text().toStdU32String()) OnChar(ch);
      break;
  }
  UpdateCaret(true);
}

void TB_Edit::OnChar(char32_t ch) {
  tracking_ = false;
  if (ch == 8 || ch == 9) return;
  if (ch == 27) {
    // Read-only first: the owner tells a cancel from a commit by it.
    SetReadOnly(true);
    cancelled_ = true;
    EndEdit();
    return;
  }
  if (ch == 13 && (model_.Flags() & TB_Text::kSingleLine)) {
    EndEdit();
    return;
  }
  if (readOnly_) return;
  if (ch == 13) {
    ch = U'\n';
  } else if (IsControl(ch)) {
    return;
  }
  const int before = model_.Caret();
  int code = 0;
  if (model_.HasSelection()) {
    const int from = model_.SelectionStart();
    code = model_.ReplaceRange(from, model_.SelectionEnd(), std::u32string(1, ch));
    model_.SetCaret(from);
    model_.SetAnchor(from);
    model_.MoveCaret(1, 0, false);
  } else if (maxLength_ <= 0 || model_.GetVisibleLength() < maxLength_) {
    code = model_.InsertChar(model_.Caret(), ch);
    model_.MoveCaret(1, 0, false);
  }
  if (code != 0) Repaint(code, before);
  UpdateCaret(true);
  Snapshot();
}

//----- Input methods

void TB_Edit::ApplyResult(const std::u32string& result) {
  const int length = static_cast<int>(result.size());
  if (FitsMaxLength(length)) {
    const int before = model_.Caret();
    int code;
    if (length > 1 || model_.HasSelection()) {
      const int from = model_.SelectionStart();
      code = model_.ReplaceRange(from, model_.SelectionEnd(), result);
      model_.SetCaret(from);
      model_.SetAnchor(from);
      model_.MoveCaret(length, 0, false);
    } else {
      code = model_.InsertChar(model_.Caret(), result.front());
      model_.MoveCaret(1, 0, false);
    }
    Repaint(code, before);
  } else if (composing_ && model_.HasSelection()) {
    // The composition that the result would have replaced goes too.
    const int from = model_.SelectionStart();
    Repaint(model_.DeleteRange(from, model_.SelectionEnd()), from);
    model_.SetCaret(from);
    model_.SetAnchor(from);
  }
  Snapshot();
  composing_ = false;
}

void TB_Edit::ApplyComposition(const std::u32string& composition) {
  const int length = static_cast<int>(composition.size());
  if (length == 0) {
    if (model_.HasSelection()) {
      const int from = model_.SelectionStart();
      Repaint(model_.DeleteRange(from, model_.SelectionEnd()), from);
      model_.SetCaret(from);
      model_.SetAnchor(from);
    }
    composing_ = false;
    return;
  }
  if (!FitsMaxLength(length)) return;
  const int from = model_.HasSelection() ? model_.SelectionStart() : model_.Caret();
  const int code = model_.ReplaceRange(from, model_.HasSelection() ? model_.SelectionEnd() : from, composition);
  // Shown selected: the caret at its start, the anchor at its end.
  model_.SetCaret(from);
  model_.SetAnchor(from + length);
  Repaint(code, from);
  composing_ = true;
}

void TB_Edit::inputMethodEvent(QInputMethodEvent* event) {
  if (readOnly_) {
    event->ignore();
    return;
  }
  tracking_ = false;
  const std::u32string result = event->commitString().toStdU32String();
  const std::u32string composition = event->preeditString().toStdU32String();
  // A Hangul input method sends a finished syllable and the next composition in one event: the result first.
  if (!result.empty()) ApplyResult(result);
  if (!composition.empty() || composing_) ApplyComposition(composition);
  update();
  UpdateCaret(true);
  event->accept();
}

QVariant TB_Edit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The composition, while there is one, is not yet part of the surrounding text. A password is shown to the input
  // method as asterisks only.
  const int from = composing_ ? model_.SelectionStart() : model_.Caret();
  const int to = composing_ ? model_.SelectionEnd() : model_.Caret();
  const int length = model_.GetVisibleLength();
  const auto shown = [this](int a, int b) {
    return model_.IsPassword() ? QString(b - a, QLatin1Char('*')) : model_.GetQString(a, b);
  };
  switch (query) {
    case Qt::ImEnabled:
      return !readOnly_;
    case Qt::ImCursorRectangle:
      return ToLogical(GetCaretRect());
    case Qt::ImCursorPosition:
      return static_cast<int>(shown(0, from).size());
    case Qt::ImAnchorPosition: {
      if (composing_ || !model_.HasSelection()) return static_cast<int>(shown(0, from).size());
      const int anchor = model_.Anchor();
      return static_cast<int>(anchor <= from ? shown(0, anchor).size()
                                             : shown(0, from).size() + shown(to, anchor).size());
    }
    case Qt::ImSurroundingText:
      return shown(0, from) + shown(to, length);
    case Qt::ImCurrentSelection:
      if (composing_ || !model_.HasSelection()) return QString();
      return shown(model_.SelectionStart(), model_.SelectionEnd());
    case Qt::ImMaximumTextLength:
      return maxLength_ > 0 ? QVariant(maxLength_) : QVariant();
    case Qt::ImHints: {
      Qt::InputMethodHints hints = (model_.Flags() & TB_Text::kSingleLine) ? Qt::ImhNone : Qt::ImhMultiLine;
      if (model_.IsPassword()) hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
      return static_cast<int>(hints);
    }
    default:
      return QWidget::inputMethodQuery(query);
  }
}
