/*
 * Shows and edits a field's text in a widget on the page window. The model holds the text, anchor
 * and caret; the widget adds painting, a blinking caret, focus, the clipboard and undo. Pasting
 * and deleting change the model, repaint by the code that the change returned, place the caret and
 * then take a snapshot, while SetText starts again with a single undo record. An edit lasts until
 * the focus moves away or EndEdit is called.
 */
#include "app/view/editors/tb_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "app/view/editors/device_pixels.h"
#include "app/view/page_window/page_window.h"

TB_Edit::TB_Edit(PageWindow& owner, const EditorFont& font, std::uint32_t flags)
    : QWidget(owner.widget()), owner_(owner), model_(flags, font, 0, 0, 200, 300) {
  setObjectName(QStringLiteral("TB_TextEdit"));
  setAttribute(Qt::WA_InputMethodEnabled, true);
  setFocusPolicy(Qt::ClickFocus);
  setCursor(Qt::IBeamCursor);
  setMouseTracking(false);
  hide();
  // Painting and ToLogical divide by the ratio, so zero or less is replaced by 1.
  ratio_ = owner.pixelRatio() > 0 ? owner.pixelRatio() : 1.0;
  // The flash time covers one on and one off phase, hence the half: 1000 ms gives a 500 ms timer.
  // The floor keeps a flash time of 0 from making the timer fire without pause.
  blink_.setInterval(std::max(100, QApplication::cursorFlashTime() / 2));
  connect(&blink_, &QTimer::timeout, this, [this] { BlinkCaret(); });
  undo_.assign(1, TB_Undo{});
  SetText(QString());
}

TB_Edit::~TB_Edit() = default;

//----- Set-up

int TB_Edit::SetText(const QString& text) {
  model_.SetText(text);
  composing_ = false;
  // Both the caller's string and the model's form of it are kept. GetText compares the visible
  // text with the second and hands back the first, so an unedited value returns exactly as it was
  // given.
  setValue_ = text;
  setModelText_ = std::u32string(model_.VisibleText());
  update();
  UpdateCaret(false);
  undo_.assign(1, TB_Undo{setModelText_, model_.Anchor(), model_.Caret()});
  current_ = 0;
  editing_ = true;
  cancelled_ = false;
  // One more than the visible length: three visible characters give 4, an empty text 1.
  return model_.GetVisibleLength() + 1;
}

QString TB_Edit::GetText() const {
  // The contents are compared, not a changed flag, so a letter typed and deleted again counts as
  // no edit.
  if (model_.VisibleText() == setModelText_) return setValue_;
  return model_.GetQString();
}

void TB_Edit::SetFont(const EditorFont& font) {
  model_.SetFont(&font);
  update();
  UpdateCaret(false);
}

void TB_Edit::SetFlags(std::uint32_t flags) {
  model_.SetFlags(flags);
  model_.Layout();
  UpdateTransform();
  update();
  UpdateCaret(false);
}

QColor TB_Edit::SetTextColor(QColor color) {
  const QColor previous = textColor_;
  textColor_ = color;
  if (previous != color) update();
  return previous;
}

QColor TB_Edit::SetBackgroundColor(QColor color) {
  const QColor previous = background_;
  background_ = color;
  if (previous != color) update();
  return previous;
}

void TB_Edit::SetBorder(QColor color, int width) {
  borderColor_ = color;
  borderWidth_ = width;
}

void TB_Edit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  // A read-only editor takes no composition.
  setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
  // The input method asks for this state only when told to, so a focused editor has to announce
  // the change.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void TB_Edit::SetFrameMode(bool frame, bool tight) {
  frame_ = frame;
  tight_ = tight;
}

//----- Ending an edit

void TB_Edit::EndEdit() {
  if (!editing_) return;
  // Cleared before the notice goes out, so a second call or a focus loss that the owner causes
  // while handling it sends nothing more.
  editing_ = false;
  owner_.sendNotify(BookNotification::kEditorClosed, NotifyArg::object<TB_Edit*>(this));
}

//----- Painting

void TB_Edit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // This cancels the toolkit's scaling, so everything drawn from here on is in device pixels.
  painter.scale(1 / ratio_, 1 / ratio_);
  if (fillBackground_ && background_.isValid()) {
    const QRect area = (frame_ || tight_) ? GetTextBoundsDevice() : QRect(QPoint(0, 0), deviceRect_.size());
    painter.fillRect(area, background_);
  }
  Draw(painter);
}

void TB_Edit::Draw(QPainter& painter) {
  painter.save();
  // Qt applies the left-hand matrix first: model coordinates pass through xform_ and then through
  // the device scaling.
  painter.setTransform(xform_.toTransform() * painter.transform());
  painter.setPen(textColor_);
  painter.setRenderHint(QPainter::Antialiasing, true);
  model_.Draw(painter, -scrollX_, -scrollY_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  model_.DrawSelection(painter, -scrollX_, -scrollY_);
  painter.restore();
  if (caretHeight_ > 0 && caretOn_ && hasFocus()) {
    painter.save();
    // Difference with white inverts what lies beneath, so the caret shows on dark and light
    // grounds alike.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(caretRect_, Qt::white);
    painter.restore();
  }
}

void TB_Edit::BlinkCaret() {
  caretOn_ = !caretOn_;
  update(ToLogical(caretRect_.adjusted(-1, -1, 1, 1)));
}

void TB_Edit::Repaint(int code, int caretBefore) {
  if (!isVisible() || !parentWidget() || !parentWidget()->isVisible()) return;
  QRect area;
  if (code >= TB_Text::kAllChanged || tight_) {
    area = QRect(QPoint(0, 0), size() * ratio_);
  } else {
    const EdgeRect r = ModelRectToDevice(model_.GetRect(code, caretBefore));
    // The right and bottom edges are taken as exclusive, but this QRect constructor wants
    // inclusive corners. Edges 10 and 20 thus mean pixels 10 to 19, which the margin widens to 8
    // to 21.
    area = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).normalized().adjusted(-2, -2, 2, 2);
  }
  // A transparent editor shows the page beneath: the page window draws that part again.
  if (!background_.isValid()) InvalidateAround(&area, 2, 2);
  update(ToLogical(area));
  UpdateScrollBars();
}

QRect TB_Edit::ToLogical(const QRect& device) const { return DeviceToLogical(device, ratio_); }

QPoint TB_Edit::ToDevice(QPointF logical) const { return LogicalToDevice(logical, ratio_); }

//----- Focus

void TB_Edit::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  tracking_ = false;
  editing_ = true;
  cancelled_ = false;
  const QRect caret = GetCaretRect();
  // At least 1, because Draw takes a height above 0 as the sign that there is a caret;
  // focusOutEvent sets it back to 0.
  caretHeight_ = std::max(1, caret.height());
  caretOn_ = true;
  blink_.start();
  UpdateScrollBars();
  fillBackground_ = true;
  if (frame_ || tight_) {
    const QRect all(QPoint(0, 0), size() * ratio_);
    InvalidateAround(&all, 6, 6);
  }
  UpdateCaret(false);
  update();
}

void TB_Edit::focusOutEvent(QFocusEvent* event) {
  // The composition becomes text before the edit ends, so the value holds what the user saw.
  if (composing_) QGuiApplication::inputMethod()->commit();
  // A composition whose commit went elsewhere, as when the window lost the focus, stays as the text it shows.
  composing_ = false;
  QWidget::focusOutEvent(event);
  tracking_ = false;
  // The selection collapses onto the caret, so none stays marked in an editor without the focus.
  if (model_.HasSelection()) model_.SetAnchor(model_.Caret());
  caretHeight_ = 0;
  blink_.stop();
  UpdateScrollBars();
  update();
  // An owner that hides the editor has ended the edit itself; only a focus that moves away ends it here.
  if (!isHidden()) EndEdit();
}

//----- Commands

bool TB_Edit::IsCommandEnabled(int command) const {
  switch (command) {
    case kClearSelection:
    case kSelectAll:
      return true;
    case kCopy:
      return model_.HasSelection();
    case kCut:
      return model_.HasSelection() && !readOnly_;
    case kPaste: {
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      return !readOnly_ && data && data->hasText();
    }
    case kUndo:
      // current_ is the record on show. With three records, index 1 allows both undo and redo,
      // index 2 only undo.
      return current_ > 0 && !readOnly_;
    case kRedo:
      return current_ + 1 < undo_.size() && !readOnly_;
    default:
      return false;
  }
}

// The answer tells whether the command is known, not whether it did something: an undo with
// nothing to undo still answers true.
bool TB_Edit::RunCommand(int command) {
  switch (command) {
    case kClearSelection:
      model_.SetAnchor(model_.Caret());
      update();
      break;
    case kCopy:
      Copy();
      break;
    case kCut:
      if (!readOnly_ && model_.HasSelection()) {
        Copy();
        // With a selection DeleteKey removes all of it and takes one snapshot, so a cut is a
        // single undo step.
        DeleteKey(Qt::Key_Delete);
      }
      break;
    case kPaste:
      if (IsCommandEnabled(kPaste)) Paste();
      break;
    case kSelectAll:
      model_.SetAnchor(0);
      model_.SetCaret(model_.GetVisibleLength());
      update();
      UpdateCaret(false);
      break;
    case kUndo:
      // The index moves first, so the record restored is the one that becomes current.
      if (IsCommandEnabled(kUndo)) Restore(undo_[--current_]);
      break;
    case kRedo:
      if (IsCommandEnabled(kRedo)) Restore(undo_[++current_]);
      break;
    default:
      return false;
  }
  return true;
}

void TB_Edit::Copy() {
  if (!model_.HasSelection()) return;
  const int from = model_.SelectionStart(), to = model_.SelectionEnd();
  // A password leaves the field only as one asterisk per character.
  const QString text = model_.IsPassword() ? QString(to - from, QLatin1Char('*')) : model_.GetQString(from, to);
  QGuiApplication::clipboard()->setText(text);
}

void TB_Edit::Paste() {
  std::u32string text = QGuiApplication::clipboard()->text().toStdU32String();
  std::replace(text.begin(), text.end(), U'\t', U' ');
  // The length is checked on the normalized text, since that is what goes in. A paste that does
  // not fit is dropped whole, not shortened.
  const std::u32string pasted = model_.NormalizeInput(text);
  if (!FitsMaxLength(static_cast<int>(pasted.size()))) return;
  const int from = model_.SelectionStart(), to = model_.SelectionEnd();
  const int code = model_.ReplaceRange(from, to, pasted);
  model_.SetCaret(model_.SnapPosition(from + static_cast<int>(pasted.size())));
  model_.SetAnchor(model_.Caret());
  Repaint(code, from);
  UpdateCaret(true);
  // Taken last, so the record holds the caret's final place.
  Snapshot();
}

// The selection counts as gone, since the insertion replaces it. With a limit of 10, 8 characters
// and 3 of them selected, 5 new ones fit (8 - 3 + 5 = 10) and 6 do not. A limit of 0 or less means
// none.
bool TB_Edit::FitsMaxLength(int inserted) const {
  if (maxLength_ <= 0) return true;
  const int selected = model_.HasSelection() ? model_.SelectionEnd() - model_.SelectionStart() : 0;
  return model_.GetVisibleLength() - selected + inserted <= maxLength_;
}

//----- Undo

void TB_Edit::Snapshot() {
  // A new edit after an undo discards the records that redo would have used: with four records and
  // current_ at 1, two are kept, the new one becomes the third and current_ is 2.
  undo_.resize(current_ + 1);
  undo_.push_back(TB_Undo{std::u32string(model_.VisibleText()), model_.Anchor(), model_.Caret()});
  current_ = undo_.size() - 1;
}

void TB_Edit::Restore(const TB_Undo& record) {
  // This sets the model's text, not the editor's: SetText would replace the undo list that the
  // record itself lives in. The text goes in before the anchor and caret, which are positions in
  // it.
  model_.SetText(record.text);
  model_.SetAnchor(record.anchor);
  model_.SetCaret(record.caret);
  update();
  UpdateScrollBars();
  UpdateCaret(true);
}

void TB_Edit::DeleteKey(int key) {
  if (readOnly_) return;
  const int before = model_.Caret();
  int code;
  if (!model_.HasSelection()) {
    // Backspace takes the character just before the caret: at the start of a line wrapped at a space that is the
    // space, which belongs to no line, not the last letter of the line above.
    const int at = key == Qt::Key_Backspace ? before - 1 : before;
    // Only Backspace at the very start gets here, with nothing before the caret to remove.
    if (at < 0) {
      Snapshot();
      return;
    }
    code = model_.DeleteChar(at);
    model_.SetCaret(model_.SnapPosition(at));
    model_.SetAnchor(model_.Caret());
  } else {
    const int from = model_.SelectionStart();
    code = model_.DeleteRange(from, model_.SelectionEnd());
    model_.SetCaret(model_.SnapPosition(from));
    model_.SetAnchor(model_.Caret());
  }
  // Backspace moves the caret back, so the smaller of the old and new positions marks where the
  // change begins.
  Repaint(code, std::min(before, model_.Caret()));
  UpdateCaret(true);
  Snapshot();
}
