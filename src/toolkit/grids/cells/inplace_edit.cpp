/*
 * Runs the editing of one grid cell in a line edit laid over it. CreateEditor dresses the widget
 * from the cell and the grid, loads the text and takes the focus. From then on event() offers
 * input to the cell before the line edit sees it, and filtered() wraps changes so that CheckText
 * can refuse them. Enter, Escape, focus loss and arrows at the text's ends lead to Finish, whose
 * EndEdit reports to the cell and schedules the deletion. The bits in state_ keep these paths from
 * re-entering one another.
 */
#include "toolkit/grids/cells/inplace_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>

#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/grids/grid/grid_wnd.h"

namespace velto::toolkit {

namespace {

// The application's style with the cell's own password character.
class PasswordStyle : public QProxyStyle {
 public:
  // QProxyStyle takes ownership of the style it is given, so it gets a fresh instance created by
  // name and not the shared application style.
  explicit PasswordStyle(QChar character)
      : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), character_(character) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return character_.unicode();
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

 private:
  QChar character_;
};

}  // namespace

CExtGridInplaceEdit::CExtGridInplaceEdit(const CellEditArgs& where, CExtGridCell* cell, int lastColumn, int lastRow)
    : QLineEdit(where.grid), where_(where), cell_(cell), lastColumn_(lastColumn), lastRow_(lastRow) {
  setAttribute(Qt::WA_DeleteOnClose);
  hide();
  // The flat editor gives up a pixel at the right and bottom, the framed one grows by a pixel on
  // each side: 80 by 20 becomes 79 by 19 or 82 by 22.
  if (cell->GetStyleEx() & CExtGridCell::kFlatEditor) {
    margins_ = QMargins(2, 2, 2, 0);
    where_.editor.adjust(0, 0, -1, -1);
  } else {
    margins_ = QMargins(3, 3, 3, 2);
    where_.editor.adjust(-1, -1, 1, 1);
    state_ |= kFramed;
  }
}

// Covers an editor destroyed without EndEdit. After EndEdit the grid is told of the same editor a
// second time.
CExtGridInplaceEdit::~CExtGridInplaceEdit() {
  if (where_.grid) where_.grid->OnEditorClosed(this);
}

bool CExtGridInplaceEdit::CreateEditor() {
  CExtGridWnd* grid = where_.grid;
  if (!grid) {
    deleteLater();
    return false;
  }
  QFont font;
  if (!cell_->GetFont(grid, where_.column, where_.row, where_.columnKind, where_.rowKind,
                      GridHitInfo::AreaCode(where_.columnKind, where_.rowKind), font))
    font = grid->GetItemFont();
  setFont(font);
  const unsigned format =
      cell_->GetTextFormat(where_.column, where_.row, where_.columnKind, where_.rowKind,
                           GridHitInfo::AreaCode(where_.columnKind, where_.rowKind), true, true, true);
  bool readOnly = false, password = false;
  cell_->GetEditOptions(grid, readOnly, password, background_, text_);
  // Right wins if both bits are set, and neither bit means left. The vertical position is centred
  // whatever the format says.
  setAlignment((format & dt::kRight)    ? Qt::AlignRight | Qt::AlignVCenter
               : (format & dt::kCenter) ? Qt::AlignHCenter | Qt::AlignVCenter
                                        : Qt::AlignLeft | Qt::AlignVCenter);
  setReadOnly(readOnly || (cell_->GetStyle() & CExtGridCell::kLocked));
  if (password) {
    // setStyle does not take ownership, so the editor is made the parent and the style goes with
    // it.
    auto* style = new PasswordStyle(cell_->GetPasswordChar());
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
  }
  setFrame(false);
  setTextMargins(margins_);
  QPalette palette = this->palette();
  // An invalid colour from GetEditOptions means that the cell has no preference, and the grid's
  // system colour fills in.
  palette.setColor(QPalette::Base, background_.isValid() ? background_ : grid->GetItemSysColor(sys_color::kWindow));
  palette.setColor(QPalette::Text, text_.isValid() ? text_ : grid->GetItemSysColor(sys_color::kWindowText));
  palette.setColor(QPalette::Disabled, QPalette::Text,
                   text_.isValid() ? text_ : grid->GetItemSysColor(sys_color::kGrayText));
  setPalette(palette);
  setGeometry(where_.editor);
  // While this bit is set, filtered() applies changes unchecked, so filling the editor cannot be
  // refused.
  state_ |= kCreating;
  QString text;
  cell_->GetText(text);
  accepted_ = initial_ = text;
  if (!text.isEmpty()) setText(text);
  // The caret goes to the side the edit came from. For column 4, a last column of 5 in the same
  // row puts it at the end and a last column of 3 at the start, so a repeated arrow key walks on
  // through the text. Any other origin selects everything.
  if (lastRow_ == where_.row && lastColumn_ == where_.column + 1) {
    deselect();
    setCursorPosition(static_cast<int>(this->text().size()));
  } else if (lastRow_ == where_.row && lastColumn_ == where_.column - 1) {
    deselect();
    setCursorPosition(0);
  } else {
    selectAll();
  }
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
  state_ &= ~unsigned(kCreating);
  return true;
}

void CExtGridInplaceEdit::EndEdit(bool save) {
  // The cell receives accepted_, not the widget's text, so after a refused final check it still
  // holds the last text that passed.
  cell_->OnEditComplete(this, where_, accepted_, save);
  hide();
  if (where_.grid) where_.grid->OnEditorClosed(this);
  deleteLater();
}

bool CExtGridInplaceEdit::VerifyText(const QString& initial, const QString& accepted, QString& text, bool final) {
  return cell_->OnEditVerify(this, where_, initial, accepted, text, final);
}

bool CExtGridInplaceEdit::CheckText(bool final) {
  QString text = this->text();
  // The verifier gets empty strings in place of null ones. It may alter the text through the
  // reference; accepted_ takes the altered version while the widget keeps what it shows.
  if (!VerifyText(initial_.isNull() ? QString("") : initial_, accepted_.isNull() ? QString("") : accepted_, text,
                  final))
    return false;
  accepted_ = text;
  return true;
}

void CExtGridInplaceEdit::Finish(bool save) {
  // Hiding the editor in EndEdit takes its focus away, and focusOutEvent calls Finish again; this
  // bit stops that second round.
  if (state_ & kFinishing) return;
  state_ |= kFinishing;
  QPointer<CExtGridInplaceEdit> alive(this);
  // A refused final check does not keep the editor open: the edit ends as a cancelled one.
  if (save && !CheckText(true)) save = false;
  if (!alive) return;
  EndEdit(save);
}

template <typename Change>
void CExtGridInplaceEdit::filtered(Change change) {
  // A nested change runs bare, because the outermost call compares the text before and after and
  // judges the result as a whole.
  if (state_ & (kCreating | kFiltering)) {
    change();
    return;
  }
  state_ |= kFiltering;
  const QString before = text();
  const int cursor = cursorPosition();
  const int selStart = selectionStart(), selLength = static_cast<int>(selectedText().size());
  // Painting is held back so that a refused text never shows on screen.
  setUpdatesEnabled(false);
  change();
  if (text() != before && !CheckText(false)) {
    // setText moves the caret to the end, so the old position has to be restored. With the caret
    // at 2 in "12.5", a refused "x" gives "12x.5" for a moment, then "12.5" with the caret at 2
    // again, not at 4. A selectionStart of -1 means that nothing was selected.
    setText(before);
    if (selStart >= 0)
      setSelection(selStart, selLength);
    else
      setCursorPosition(cursor);
  }
  setUpdatesEnabled(true);
  update();
  state_ &= ~unsigned(kFiltering);
}

void CExtGridInplaceEdit::ReplaceText(const QString& text) {
  filtered([&] { setText(text); });
}

bool CExtGridInplaceEdit::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonPress:
      if (cell_->OnEditPreTranslate(event, this, where_)) return true;
      break;
    default:
      break;
  }
  // Unlike the hook above, this one is offered every type of event; true from either keeps the
  // event from the line edit.
  if (cell_->OnEditWindowProc(event, this, where_)) return true;
  // Only the application losing activation cancels: when another of its windows becomes active, the focus leaves the
  // editor and that saves.
  if (event->type() == QEvent::WindowDeactivate && !QApplication::activeWindow()) {
    Finish(false);
    return true;
  }
  return QLineEdit::event(event);
}

void CExtGridInplaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A popup, such as the context menu, takes the focus only for a while, so the edit goes on.
  if (event->reason() == Qt::PopupFocusReason) return;
  Finish(true);
}

void CExtGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  filtered([&] { QLineEdit::mouseDoubleClickEvent(event); });
}

void CExtGridInplaceEdit::contextMenuEvent(QContextMenuEvent* event) {
  filtered([&] { QLineEdit::contextMenuEvent(event); });
}

void CExtGridInplaceEdit::inputMethodEvent(QInputMethodEvent* event) {
  filtered([&] { QLineEdit::inputMethodEvent(event); });
}

void CExtGridInplaceEdit::dropEvent(QDropEvent* event) {
  filtered([&] { QLineEdit::dropEvent(event); });
}

void CExtGridInplaceEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!(state_ & kFramed) || !where_.grid) return;
  QPainter dc(this);
  dc.setPen(where_.grid->GetItemSysColor(sys_color::k3dDkShadow));
  // A one-pixel pen draws one pixel beyond the rectangle's width and height, so the outline is
  // shrunk to keep its right and bottom edges inside the widget.
  dc.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool CExtGridInplaceEdit::leaveByArrow(QKeyEvent* event) {
  CExtGridWnd* grid = where_.grid;
  const int key = event->key();
  if (where_.columnKind != 0 || where_.rowKind != 0) return false;
  if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) return false;
  const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
  const std::uint32_t style = grid->GetGridStyle();
  if (!(style & (horizontal ? CExtGridWnd::kEditLeaveLeftRight : CExtGridWnd::kEditLeaveUpDown))) return false;
  if ((horizontal ? grid->GetHorzMode() : grid->GetVertMode()) == CExtScrollItemWnd::kModeVirtual) return false;
  // Left and Right leave only when the caret has nowhere to go and a neighbour column exists. With
  // 10 columns, Right at the end of the text in column 9 stays in the editor.
  if (key == Qt::Key_Left && (hasSelectedText() || cursorPosition() != 0 || where_.column == 0)) return false;
  if (key == Qt::Key_Right &&
      (hasSelectedText() || cursorPosition() != text().size() || where_.column >= grid->GetColumnCount() - 1))
    return false;
  // Closing the edit calls into the cell and the grid, so the grid is watched here and again after
  // the key is sent.
  QPointer<CExtGridWnd> alive(grid);
  Finish(true);
  if (!alive) return true;
  QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
  // sendEvent returns after the grid has handled the key, so EditCell comes after any move, and
  // only if no editor has opened by then.
  QApplication::sendEvent(alive, &copy);
  if (alive && !alive->activeEditor()) alive->EditCell();
  return true;
}

void CExtGridInplaceEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      CExtGridWnd* grid = where_.grid;
      if (grid && !grid->isWindow() && grid->parentWidget()) {
        // The editor loses the focus to the next control, and saves.
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        QWidget* next = back ? grid->previousInFocusChain() : grid->nextInFocusChain();
        // Skips the editor, the grid's other children and widgets that take no Tab focus. The
        // focus chain is a ring, so arriving back at the grid means there is no other control, and
        // the edit is finished directly.
        while (next && next != grid &&
               (next == this || grid->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus)))
          next = back ? next->previousInFocusChain() : next->nextInFocusChain();
        if (next && next != grid)
          next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        else
          Finish(true);
      }
      return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Finish(true);
      return;
    case Qt::Key_Escape:
      Finish(false);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (leaveByArrow(event)) return;
      break;
    default:
      break;
  }
  filtered([&] { QLineEdit::keyPressEvent(event); });
}

}  // namespace velto::toolkit
