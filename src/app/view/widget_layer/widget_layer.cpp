/*
 * Turns mouse, key and scroll events and the book's notifications into focus, edits and actions on
 * form widgets, and draws the tints, frames and feedback over the page. A press or Tab picks a
 * widget, which becomes focused_; its editor then opens and its actions run. focused_, current_
 * and focusActive_ carry that state between calls, and ending an edit has to come before the focus
 * is moved or cleared. Attaching or closing a document drops the editors, while a relayout may
 * suspend an edit and resume it. Fields are not available until takeBookLists has accepted the
 * document.
 */
#include "app/view/widget_layer/widget_layer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "app/view/commands/view_commands.h"
#include "app/view/editors/tb_combo.h"
#include "app/view/editors/tb_edit.h"
#include "app/view/editors/tb_list.h"
#include "app/view/page_window/page_window.h"
#include "app/view/paint_layer/widget_coloring.h"
#include "app/view/quiz/quiz_coloring_editor.h"
#include "app/view/trackers/page_tracking_surface.h"
#include "app/view/widget_layer/button_tracker.h"
#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/core/prompts/book_prompts.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/edit/book_forms.h"
#include "book/forms/fields/form_field.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_widget.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "engine/annot/annotation/annot.h"

namespace {

// The highlight tints and focus pens as (alpha, red, green, blue): ordinary fields and required ones.
constexpr int kTint[2][4] = {{100, 120, 200, 255}, {100, 255, 200, 120}};
constexpr int kFocusPen[2][4] = {{200, 0, 120, 255}, {200, 255, 120, 0}};
constexpr double kFocusPenWidth = 2.0;
// FlashWidget shows the first frame itself and the timer's ticks the other four, 100 ms apart, so
// the count runs out after about 0.4 seconds.
constexpr int kFlashFrames = 5;

// Code 248: highlight off, toggled, or on below 100; the focus frame the same from 100 up.
constexpr std::int64_t kHighlightOff = 0;
// Values without a name here switch on: 1 lights the highlight and 101 the focus frame.
constexpr std::int64_t kHighlightToggle = 2;
constexpr std::int64_t kFrameOff = 100;
constexpr std::int64_t kFrameToggle = 102;

// The pens are centred on the widget's edge, so half of their width falls outside it: 1 for the
// focus frame and 3 for the flash. The margin covers both, and no trace is left when they go.
constexpr int kRepaintMargin = 4;

}  // namespace

// A null type matches nothing, so the result of a lookup can be passed in without a test.
bool IsFieldType(const GString* type, const char* name) { return type != nullptr && *type == name; }

QRect WidgetRepaintArea(const QRect& widget) {
  return widget.adjusted(-kRepaintMargin, -kRepaintMargin, kRepaintMargin, kRepaintMargin);
}

// Blends the tint over white and gives an opaque colour, because drawPage combines it with the
// page bit by bit and has no use for an alpha value. For ordinary fields red is 255 - 135 * 100 /
// 255 = 203, which makes the colour (203, 234, 255); required fields get (255, 234, 203).
QColor CLayerWidget::HighlightTint(bool required) {
  const int* tint = kTint[required ? 1 : 0];
  const auto over = [&](int c) { return 255 - (255 - c) * tint[0] / 255; };
  return QColor(over(tint[1]), over(tint[2]), over(tint[3]));
}

CLayerWidget::CLayerWidget(CPDFBook* book, PageWindow* owner) : CLayerBase(QString::fromLatin1(kName), book, owner) {
  flashTimer_.setInterval(100);
  QObject::connect(&flashTimer_, &QTimer::timeout, [this] { onFlashTick(); });
  registerCommands();
  Attach(book, owner);
}

CLayerWidget::~CLayerWidget() { ReleaseEditors(); }

//----- What the layer works on

CPDFAnnotList* CLayerWidget::annots() const { return book() ? book()->GetAnnotList() : nullptr; }

// Null until takeBookLists has accepted the document, and also when the form has no field tree.
// Most methods use this as their gate, so clearing fieldsTaken_ is enough to make the layer idle.
CPDFFormFields* CLayerWidget::fields() const {
  CPDFFormFields* form = book() && fieldsTaken_ ? book()->GetFormFields() : nullptr;
  return form && form->GetTree() ? form : nullptr;
}

CVeltoTestManager* CLayerWidget::quiz() const { return book() ? book()->GetQuizManager() : nullptr; }

// The test to make before fields(), annots() or book() is dereferenced without a check of its own.
bool CLayerWidget::hasLists() const { return book() && book()->IsOpen() && fields() && annots(); }

// A layer without a view behaves as if the hand tool were chosen.
bool CLayerWidget::handToolCurrent() const {
  return !bookView() || bookView()->GetCurrentTool() == 0 || bookView()->GetCurrentTool() == view_command::kHandTool;
}

CVeltoTestWidget* CLayerWidget::quizWidget(int widgetNum) const {
  CVeltoTestManager* manager = quiz();
  return manager && widgetNum > 0 ? manager->FindWidget(widgetNum) : nullptr;
}

// The outputs can be changed even when the result is false: a field found without this widget
// leaves widget negative and page that of the first widget. Callers set them to -1, -1 and 0
// beforehand, so that 0 still means "no page" when the field is unknown.
bool CLayerWidget::locate(int widgetNum, int& field, int& widget, int& page) const {
  CPDFFormFields* form = fields();
  if (!form || widgetNum <= 0) return false;
  field = form->FindByRef(widgetNum);
  if (field < 0) return false;
  widget = form->FindWidgetByRef(field, widgetNum);
  page = form->GetWidgetPage(field, std::max(0, widget));
  return widget >= 0;
}

QString CLayerWidget::fieldName(int field) const { return PDFTextToCString(fields()->GetFieldName(field)); }

Annot* CLayerWidget::engineAnnot(int widgetNum, int page) const {
  return book() && page > 0 ? book()->Actions().FindAnnotByRef(widgetNum, -1, page) : nullptr;
}

// An empty key asks for the widget's main action, other keys for its additional ones. Without an
// annotation or an action nothing happens. withKey tells whether the action learns its trigger:
// mouse presses pass it on, button presses from the keyboard do not.
void CLayerWidget::runAction(int widgetNum, int page, const char* key, bool withKey) {
  Annot* annot = engineAnnot(widgetNum, page);
  LinkAction* action = annot ? annot->getAdditionalAction(key) : nullptr;
  if (!action) return;
  const QString trigger = QString::fromLatin1(key);
  // The main action runs as a plain action, without an event key.
  book()->Actions().ExecuteAction(action, annot, nullptr, withKey && *key != '\0' ? &trigger : nullptr);
}

void CLayerWidget::markModified() {
  if (book()) MarkFormModified(*book());
}

// repaint() paints before it returns, unlike update(), so the new state is on the screen before
// slow actions or a scroll go on.
void CLayerWidget::updateNow() {
  if (QWidget* window = owner() ? owner()->widget() : nullptr) window->repaint();
}

// The main action goes first and the mouse-up action second, for the mouse and the keyboard alike.
void CLayerWidget::runReleaseActions(int widgetNum, int page, bool withKey) {
  runAction(widgetNum, page, "", withKey);
  runAction(widgetNum, page, "U", withKey);
}

// For an answer widget the question it belongs to is looked up, and checked if it is set to do so
// by itself. A question widget or a plain field does nothing here.
void CLayerWidget::checkQuestionOf(int widgetNum) {
  CVeltoTestWidget* q = quizWidget(widgetNum);
  if (!q || q->IsQuestion()) return;
  CVeltoTestWidget* question = q->GetQuestionWidget(*quiz());
  if (question && question->ChecksAutomatically()) quiz()->CheckAnswer(*question);
}

void CLayerWidget::repaintChanged() {
  if (book()) book()->Actions().InvalidateChangedAnnots();
}

// A quiz widget brings its own rectangle and page, and the page passed in is then ignored. For
// other widgets an empty rectangle means that the page's list does not hold them.
QRect CLayerWidget::widgetWindowRect(int widgetNum, int page) {
  if (CVeltoTestWidget* q = quizWidget(widgetNum)) {
    const DRect& r = q->RepaintRect();
    return book()->Coords().PageToWindowRect(q->Page(), r.x1, r.y1, r.x2, r.y2).normalized();
  }
  CPDFAnnotList* list = annots();
  if (!list || page < 1) return {};
  QRect rect;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool found = false;
  {
    const ScopedPageSelection selection(list, page);
    const int i = selection ? list->FindByObjNum(widgetNum) : -1;
    found = i >= 0 && list->GetRect(i, x1, y1, x2, y2, false);
  }
  if (found) rect = book()->Coords().PageToWindowRect(page, x1, y1, x2, y2).normalized();
  return rect;
}

// Does nothing when the widget's page is not visible, so callers need not test that first.
void CLayerWidget::InvalidateWidget(int widgetNum) {
  int field = -1, widget = -1, page = 0;
  if (!owner() || !locate(widgetNum, field, widget, page) || !book()->Navigation().IsPageVisible(page)) return;
  const QRect rect = widgetWindowRect(widgetNum, page);
  if (!rect.isEmpty()) owner()->invalidateClient(WidgetRepaintArea(rect));
}

void CLayerWidget::InvalidateFieldWidgets(int field) {
  CPDFFormFields* form = fields();
  if (!form || field < 0) return;
  for (int w = 0; w < form->GetWidgetCount(field); ++w) InvalidateWidget(form->GetWidgetObjNum(field, w));
}

// Runs no blur action and closes no editor: EndFieldEdit has to be called before it. The repaint
// comes first, as it needs the number that is then set to 0.
void CLayerWidget::clearFocus() {
  if (focused_ != 0) InvalidateWidget(focused_);
  focused_ = 0;
  focusActive_ = false;
}

//----- Attaching

void CLayerWidget::Attach(CPDFBook* book, PageWindow* owner) {
  // The editors belong to the old window and document, so they go before the base class takes the
  // new ones.
  ReleaseEditors();
  CLayerBase::Attach(book, owner);
  if (owner && !surface_) surface_ = std::make_unique<PageTrackingSurface>(*owner);
  // Reset for the new book and then asked for at once. If the book is not open or still arriving,
  // the notifications try again later.
  fieldsTaken_ = false;
  takeBookLists();
}

void CLayerWidget::OnDestroy(bool final) {
  (void) final;
  ReleaseEditors();
}

void CLayerWidget::takeBookLists() {
  if (fieldsTaken_ || !book() || !book()->IsOpen()) return;
  // A document still arriving over HTTP hands its fields over once it is complete.
  if (!book()->GetSourceName().isEmpty() && book()->GetHttpStreamState() == HttpStreamState::kDownloading) return;
  fieldsTaken_ = true;
}

void CLayerWidget::ReleaseEditors() {
  // An edit waiting for the end of a relayout is forgotten, or the next Show would open it in
  // another document.
  resumeWidget_ = 0;
  // This drops what was typed. A caller that wants to keep it commits first, as the handler for a
  // closing document does.
  if (current_ != EditorKind::kNone) EndFieldEdit(false);
  if (combo_ && combo_->DropDown()) combo_->HideDropDown();
  // The edit that ends here may have begun in one of the editors, whose key handler is still on the stack: a
  // script run by the commit can close the document.
  for (QWidget* editor : {static_cast<QWidget*>(edit_.data()), static_cast<QWidget*>(combo_.data()),
                          static_cast<QWidget*>(list_.data())}) {
    if (!editor) continue;
    editor->hide();
    editor->deleteLater();
  }
  // The pointers are cleared at once, although the widgets live on until the event loop deletes
  // them. An editor needed before then is made anew and does not reuse a dying one.
  edit_ = nullptr;
  combo_ = nullptr;
  list_ = nullptr;
  quizControl_ = nullptr;
  current_ = EditorKind::kNone;
  focused_ = 0;
  focusActive_ = false;
}

int CLayerWidget::Show(bool show) {
  if (!show && current_ != EditorKind::kNone) {
    // The page window hides its layers while it lays the pages out again, as when the window is resized or the
    // menu bar comes and goes: a text or list edit is kept and goes on over the new layout; other controls end.
    if (current_ == EditorKind::kQuiz || showCount() <= 0) {
      EndFieldEdit(true);
    } else {
      suspendEdit();
    }
  }
  const int count = CLayerBase::Show(show);
  // The edit comes back only when the count is above zero again; until then resumeWidget_ keeps
  // waiting.
  if (show && count > 0 && resumeWidget_ != 0) resumeEdit();
  return count;
}

void CLayerWidget::suspendEdit() {
  // Written here because the EndFieldEdit(false) below would throw the text away.
  CommitFieldEdit();
  resumeWidget_ = focused_;
  // The editor closes without the blur action: the focus stays where it is.
  const bool active = std::exchange(focusActive_, false);
  EndFieldEdit(false);
  // Put back so that the blur action still runs when the focus really ends, and without a second
  // focus action when the editor opens again.
  focusActive_ = active;
}

void CLayerWidget::resumeEdit() {
  const int widgetNum = std::exchange(resumeWidget_, 0);
  int field = -1, widget = -1, page = 0;
  // The edit is not resumed if the focus has moved, another editor has opened or the widget has
  // gone since it was suspended.
  if (widgetNum != focused_ || current_ != EditorKind::kNone || !hasLists() || !locate(widgetNum, field, widget, page))
    return;
  if (book()->Navigation().IsPageVisible(page)) {
    // The focus never ended, so its action must not run a second time.
    openEditor(widgetNum, false);
  } else {
    // Laid out where it is no longer seen: the focus ends with its blur action.
    EndFieldEdit(true);
  }
}

void CLayerWidget::OnScrollBy(int dx, int dy, bool doScroll) {
  (void)doScroll;
  if (current_ == EditorKind::kNone || current_ == EditorKind::kQuiz || (dx == 0 && dy == 0)) return;
  // The recorded position moves by the same amount as the editor. Without this followScroll would
  // see a difference at the next paint and apply the same scroll twice.
  editorScroll_ += QPoint(dx, dy);
  moveEditor(QPoint(dx, dy));
}

// Scrolls that the window makes itself, to show a page or a place, reach the layer only through its paint.
void CLayerWidget::followScroll() {
  if (current_ == EditorKind::kNone || current_ == EditorKind::kQuiz || !owner()) return;
  // The distance scrolled since the editor was last placed; zero when OnScrollBy has already dealt
  // with it.
  const QPoint scrolled = owner()->scrollPosition() - editorScroll_;
  if (scrolled.isNull()) return;
  editorScroll_ += scrolled;
  moveEditor(scrolled);
}

void CLayerWidget::moveEditor(QPoint scrolled) {
  if (!owner()) return;
  // The drop-down hangs under the field where it was opened: it closes rather than float over another place.
  if (current_ == EditorKind::kCombo && combo_) combo_->HideDropDown();
  TB_Edit* text = current_ == EditorKind::kCombo  ? static_cast<TB_Edit*>(combo_.data())
                  : current_ == EditorKind::kText ? edit_.data()
                                                  : nullptr;
  if (text) {
    text->SetDeviceRect(text->DeviceRect().translated(-scrolled));
  } else if (current_ == EditorKind::kList && list_) {
    // The list keeps its rectangle in device pixels but is moved in Qt's logical units. At a pixel
    // ratio of 2, a scroll of 30 shifts the rectangle by 30 and the widget by 15.
    list_->deviceRect.translate(-scrolled);
    const qreal ratio = owner()->pixelRatio();
    list_->move(list_->pos() - (QPointF(scrolled) / ratio).toPoint());
  }
}

// Drops the open edit without writing it; the blur action still runs.
void CLayerWidget::OnEditDeselect() {
  if (book() && current_ != EditorKind::kNone && focused_ != 0) EndFieldEdit(false);
}

TB_Edit* CLayerWidget::TextEditor() const { return edit_; }
TB_Combo* CLayerWidget::ComboEditor() const { return combo_; }
TB_List* CLayerWidget::ListEditor() const { return list_; }

// Null for a quiz control as well as for no edit, so current_ has to be asked when the two must be
// told apart.
QWidget* CLayerWidget::CurrentEditor() const {
  switch (current_) {
    case EditorKind::kText:
      return edit_;
    case EditorKind::kCombo:
      return combo_;
    case EditorKind::kList:
      return list_;
    default:
      return nullptr;
  }
}

//----- Hit test, cursor and clicks

int CLayerWidget::HitTestWidget(bool cursorQuery, QPoint point) {
  if (!hasLists()) return 0;
  CPDFBook& b = *book();
  int page = -1;
  const QPointF at = b.Coords().WindowToPagePoint(&page, point);
  if (page < 1) return 0;
  CPDFAnnotList& list = *annots();
  CPDFFormFields& form = *fields();
  int hit = 0;
  const ScopedPageSelection selection(&list, page);
  for (int i = 0; selection && i < selection.count() && hit == 0; ++i) {
    const int num = list.GetRef(i).num;
    CVeltoTestWidget* q = quizWidget(num);
    const bool question = q && q->IsQuestion();
    // A question widget is hit only if it checks on a click, and then whether it is visible or
    // not. Other widgets must be visible.
    if (list.IsVisible(i) ? (question && !q->ChecksOnClick()) : !(question && q->ChecksOnClick())) continue;
    if (!IsFieldType(list.GetSubtype(i), "Widget")) continue;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    list.GetRect(i, x1, y1, x2, y2, false);
    if (at.x() < std::min(x1, x2) || at.x() > std::max(x1, x2) || at.y() < std::min(y1, y2) ||
        at.y() > std::max(y1, y2))
      continue;
    const int field = form.FindByRef(num);
    if (field < 0) continue;
    if (q) {
      // For this kind the mouse-move query gets no hit, so the arrow is not shown over the widget.
      // A press finds it only while it is no question and its state is not 1.
      if (q->Kind() == QuizKind::kSpotDifference && (cursorQuery || q->State() == 1 || question)) continue;
      hit = num;
    } else if (!((form.GetFieldFlags(field) & field_flags::kReadOnly) &&
                 IsFieldType(form.GetFieldType(field), "Btn"))) {
      hit = num;
    }
  }
  return hit;
}

bool CLayerWidget::OnMouseMove(const ViewMouse& mouse) {
  if (!handToolCurrent() || !hasLists() || !owner()) return false;
  // The book's cursor is the one the window shows after every move: the arrow is kept there over a widget.
  if (HitTestWidget(true, mouse.point) == 0) {
    book()->PageTurn().ClearCursor();
    return false;
  }
  book()->PageTurn().SetCursor(BookCursor::kSystemArrow);
  return true;
}

bool CLayerWidget::OnLButtonDown(const ViewMouse& mouse) {
  if (!handToolCurrent() || !hasLists() || !owner()) return false;
  // The value was committed when the editor lost the focus to this press.
  EndFieldEdit(true);
  const int hit = HitTestWidget(false, mouse.point);
  if (hit == 0) {
    // The press missed every field: the edit was ended above, so what remains is to take the frame
    // away. Returning false lets the press go on to others.
    clearFocus();
    return false;
  }
  if (hit != focused_) {
    if (focused_ != 0) InvalidateWidget(focused_);
    focused_ = hit;
    focusActive_ = false;
    InvalidateWidget(hit);
    // The new focus shows before the widget's actions run, which may take their time.
    updateNow();
  }
  int field = -1, widget = -1, page = 0;
  if (!locate(hit, field, widget, page)) return true;
  CPDFFormFields& form = *fields();
  const int flags = form.GetFieldFlags(field);
  const GString* type = form.GetFieldType(field);

  if (CVeltoTestWidget* q = quizWidget(hit)) {
    CVeltoTestManager& manager = *quiz();
    if (q->IsQuestion() && q->ChecksOnClick()) {
      // A click on such a question either checks the answers given or, when there are none, resets
      // it and shows the correct answer if the question does that.
      if (manager.HasAnswer(*q)) {
        manager.CheckAnswer(*q);
      } else {
        const int changes =
            manager.ResetQuestion(*q, false) + (q->ShowsCorrectAnswer() ? q->ShowCorrectAnswer(manager) : 0);
        if (changes > 1) markModified();
      }
      repaintChanged();
      return true;
    }
    if (!q->IsQuestion())
      if (CVeltoTestWidget* question = q->GetQuestionWidget(manager)) manager.ResetQuestion(*question, false);
    const int answer = q->OnLButtonDown(*this, mouse.point.x(), mouse.point.y());
    // A result of kNotHandled falls through to the ordinary field handling below. Above kHandled
    // the quiz widget has changed something, so the form also counts as modified.
    if (answer > CVeltoTestWidget::kNotHandled) {
      if (answer > CVeltoTestWidget::kHandled) {
        repaintChanged();
        markModified();
      }
      return true;
    }
  }

  // The order of the actions is fixed: "Fo" runs inside this call, then "D", and the main and "U"
  // actions after the press.
  const bool opened = OpenFieldEditor(hit) == 1;
  runAction(hit, page, "D", true);
  // Asked for only now, since a script in the "D" action may have closed the editor that was just
  // opened.
  QWidget* editor = CurrentEditor();
  if (opened && editor && editor->hasFocus()) {
    // The press goes on to the editor, so that the caret lands where the user clicked.
    const qreal ratio = owner()->pixelRatio();
    // The press comes in device pixels and the editor's geometry in logical units. At a ratio of
    // 2, a press at (210, 110) on an editor at (100, 50) is (10, 10) pixels into it and so (5, 5)
    // for Qt.
    const QPointF local = QPointF(mouse.point - editor->geometry().topLeft() * ratio) / ratio;
    QMouseEvent press(QEvent::MouseButtonPress, local, editor->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      mouse.modifiers);
    QCoreApplication::sendEvent(editor, &press);
    // The release follows at once, so the editor is not left believing that the button is still
    // down.
    QMouseEvent release(QEvent::MouseButtonRelease, local, editor->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                        mouse.modifiers);
    QCoreApplication::sendEvent(editor, &release);
  } else if (IsFieldType(type, "Btn") || IsFieldType(type, "Sig")) {
    // A signature field is tracked like a push button: it gets the pressed look and its actions,
    // but no state is toggled.
    const bool push = IsFieldType(type, "Sig") || (flags & field_flags::kPushButton) != 0;
    pressButton(hit, field, page, push, mouse.point);
    return true;
  }
  runReleaseActions(hit, page, true);
  checkQuestionOf(hit);
  repaintChanged();
  return true;
}

void CLayerWidget::pressButton(int widgetNum, int field, int page, bool pushButton, QPoint point) {
  CPDFAnnotList& list = *annots();
  QString highlight;
  int borderWidth = 1;
  {
    // The entry's values are copied and the selection ends here, before the tracking, during which
    // the page can be painted and select pages itself.
    const ScopedPageSelection selection(&list, page);
    if (const int i = selection ? list.FindByObjNum(widgetNum) : -1; i >= 0) {
      if (std::optional<GString> h = list.GetNameEntry(i, "H")) highlight = QString::fromStdString(h->str());
      borderWidth = static_cast<int>(list.GetBorderWidth(i));
    }
  }
  const bool isSignature = IsFieldType(fields()->GetFieldType(field), "Sig");
  CButtonTracker tracker(*owner(), widgetWindowRect(widgetNum, page), highlight, borderWidth, pushButton, point);
  // Draw uses this pointer to save the button's picture and paint its pressed look. The tracker
  // lives on the stack, so the pointer is valid only during the tracking and is cleared right
  // after it.
  pressed_ = &tracker;
  tracker.trackRubberBand(*surface_, point);
  pressed_ = nullptr;
  // The feedback goes with the tracker, whether the press ended inside or was taken back.
  owner()->invalidateClient(WidgetRepaintArea(tracker.Rect()));
  // A press dragged off the button and let go there does nothing: that is how a reader takes a press back.
  if (tracker.ReleasedInside()) {
    // The box is toggled before the release actions, so that their scripts see the new state.
    if (!pushButton && !isSignature) (void)book()->Forms().ToggleCheckBox(widgetNum);
    runReleaseActions(widgetNum, page, true);
    checkQuestionOf(widgetNum);
  }
  repaintChanged();
}

//----- Keys

bool CLayerWidget::OnKeyDown(const ViewKey& key) {
  if (!hasLists()) return false;
  if (key.key == Qt::Key_Tab || key.key == Qt::Key_Backtab) {
    // Shift with Tab goes backwards, and so does Backtab, which Qt reports for that pair of keys.
    moveFocusByTab(key.key == Qt::Key_Tab && !key.modifiers.testFlag(Qt::ShiftModifier));
    return true;
  }
  if (key.key != Qt::Key_Return && key.key != Qt::Key_Enter && key.key != Qt::Key_Space) return false;
  int field = -1, widget = -1, page = 0;
  // Enter and Space act on buttons only; for other fields the key is passed on.
  if (!locate(focused_, field, widget, page) || !IsFieldType(fields()->GetFieldType(field), "Btn")) return false;
  keyPressButton(focused_, field, page);
  return true;
}

// The keyboard has no press to take back, so the whole sequence runs at once: "D", the toggle for
// a check box or radio button, then the release actions. The actions get no trigger key.
void CLayerWidget::keyPressButton(int widgetNum, int field, int page) {
  runAction(widgetNum, page, "D", false);
  if (!(fields()->GetFieldFlags(field) & field_flags::kPushButton)) (void)book()->Forms().ToggleCheckBox(widgetNum);
  runReleaseActions(widgetNum, page, false);
  repaintChanged();
}

bool CLayerWidget::OnKeyUp(const ViewKey& key) {
  (void)key;
  // The release went to the editor first, which has the focus; what it passed on stops here.
  QWidget* editor = CurrentEditor();
  return editor && editor->hasFocus();
}

bool CLayerWidget::PreTranslateMessage(QKeyEvent& event) {
  // Qt sends ShortcutOverride before it tries a shortcut. Both kinds have to be looked at here, or
  // a key meant for the editor could fire one.
  if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride) return false;
  // Escape drops what was typed and closes the editor. The blur action runs, but focused_ stays,
  // so Tab goes on from this field.
  if (event.key() == Qt::Key_Escape && book() && current_ != EditorKind::kNone && focused_ != 0) {
    EndFieldEdit(false);
    return true;
  }
  QWidget* editor = CurrentEditor();
  // What the editor types, Space among it, is the editor's: it neither scrolls the page nor fires a shortcut.
  if (editor && editor->hasFocus() && !event.text().isEmpty() && event.text().front().isPrint() &&
      !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    return true;
  // An editor with the focus hands its own Tab on.
  const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
  if (!tab || !hasLists() || (editor && editor->hasFocus()) ||
      (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    return false;
  moveFocusByTab(event.key() == Qt::Key_Tab && !event.modifiers().testFlag(Qt::ShiftModifier));
  return true;
}

void CLayerWidget::moveFocusByTab(bool forward) {
  // Both searches wrap round the document and can come back to the widget they started from, which
  // the test below treats as no move.
  const int next = forward ? FindNextFocusable(focused_, true) : FindPrevFocusable(focused_);
  // With no other field to go to, the edit goes on.
  if (next == 0 || next == focused_) return;
  // The value typed is kept before the focus moves on.
  if (current_ != EditorKind::kNone) EndFieldEdit(true);
  SetFieldFocus(next);
}

void CLayerWidget::onEditorTab(bool forward) { moveFocusByTab(forward); }

//----- Notifications

bool CLayerWidget::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  // The result is true only for a script message that onScriptMessage took; the other
  // notifications are acted on and still return false.
  switch (code) {
    case BookNotification::kVisibleRange:
      onVisibleRangeChanged();
      break;
    case BookNotification::kDownload:
      if (arg.number() == download_state::kCompletionHandled) takeBookLists();
      break;
    case BookNotification::kBookShown:
      takeBookLists();
      break;
    case BookNotification::kFocusField:
      // The number here is a field's index, and its first widget gets the focus; for
      // kFocusNextField it is a widget's number.
      if (CPDFFormFields* form = fields(); form && form->GetWidgetCount(static_cast<int>(arg.number())) > 0)
        SetFieldFocus(form->GetWidgetObjNum(static_cast<int>(arg.number()), 0));
      break;
    case BookNotification::kScriptMessage:
      if (const QString* message = arg.object<QString>(); message && onScriptMessage(*message)) return true;
      break;
    case BookNotification::kFormActionDone:
      if (arg.number() != 0 || arg.hasObject()) repaintChanged();
      break;
    case BookNotification::kEditorClosed:
      onEditorClosed(arg);
      break;
    case BookNotification::kFocusNextField:
      // Without the rescan, the search does not return to the earlier fields of the page it began
      // on.
      if (const int next = FindNextFocusable(static_cast<int>(arg.number()), false); next != 0 && next != focused_)
        SetFieldFocus(next);
      break;
    case BookNotification::kFieldsChanged:
      // The notice counts fields from 1 and Reformat from 0: 3 becomes field 2, and 0 becomes -1.
      if (fields()) book()->Forms().Reformat(static_cast<int>(arg.number()) - 1);
      repaintChanged();
      break;
    case BookNotification::kNamedTarget:
      if (const QString* target = arg.object<QString>()) GoToNamedTarget(*target);
      break;
    case BookNotification::kFieldHighlight: {
      const std::int64_t value = arg.number();
      if (value < kFrameOff) {
        highlight_ = value == kHighlightOff ? false : value == kHighlightToggle ? !highlight_ : true;
      } else {
        focusFrame_ = value == kFrameOff ? false : value == kFrameToggle ? !focusFrame_ : true;
      }
      if (owner()) owner()->invalidateAll();
      break;
    }
    case BookNotification::kDocumentClosing:
    case BookNotification::kDocumentReplaced:
      // While the document can still take it, what was typed is kept.
      CommitFieldEdit();
      // Has to follow the commit, because it drops the open edit, and to precede the reset of
      // fieldsTaken_, after which fields() is null and the blur action could not find its page.
      ReleaseEditors();
      fieldsTaken_ = false;
      break;
    default:
      break;
  }
  return false;
}

void CLayerWidget::onVisibleRangeChanged() {
  int field = -1, widget = -1, page = 0;
  if (focused_ == 0 || !locate(focused_, field, widget, page)) return;
  const auto [first, last] = book()->Navigation().GetVisiblePageRange();
  // A focus stays as long as its page is in the visible range, even if the widget itself is
  // scrolled out of sight.
  if (page >= first && page <= last) return;
  // Also a focus whose edit a relayout interrupted ends with its blur action.
  EndFieldEdit(true);
  clearFocus();
}

//----- Drawing

void CLayerWidget::Draw(QPainter& painter) {
  if (drawing_ || showCount() <= 0 || !hasLists()) return;
  if (book()->PageTurn().Tool() != nullptr) return;
  // Set after the early returns, which would otherwise leave it on and stop the drawing for good.
  // It keeps a paint started from within this one from entering again.
  drawing_ = true;
  // The editor is moved from the event loop and not here, as moving a child widget in the middle
  // of a paint would ask for further painting.
  if (current_ != EditorKind::kNone && current_ != EditorKind::kQuiz && owner()->scrollPosition() != editorScroll_)
    QTimer::singleShot(0, owner()->widget(), [this] { followScroll(); });
  // The pushed look is made from the page as it is, before the focus frame or a tint is drawn over the button.
  if (pressed_) pressed_->SavePicture(painter);
  // An empty clip box means that the painter has no clip set; the whole client area is then taken.
  const QRect clip = painter.clipBoundingRect().toAlignedRect().isEmpty() ? QRect(QPoint(0, 0), owner()->clientSize())
                                                                          : painter.clipBoundingRect().toAlignedRect();
  const auto [first, last] = book()->Navigation().GetVisiblePageRange();
  for (int page = std::max(1, first); page <= last; ++page)
    if (book()->Navigation().IsPageVisible(page)) drawPage(painter, page, clip);
  // Painted after the pages, so the pressed look lies above the tints and frames.
  if (pressed_) pressed_->Paint(painter);
  if (flashFrame_ > 0 && !flashRect_.isEmpty()) {
    // Frames 1, 3 and 5 are orange, 2 and 4 blue.
    const QColor colour = flashFrame_ % 2 == 1 ? QColor(255, 200, 120) : QColor(120, 200, 255);
    painter.save();
    painter.setPen(QPen(colour, 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(flashRect_);
    painter.restore();
    // The last frame stays only until the page is painted again.
    if (flashFrame_ >= kFlashFrames && !flashTimer_.isActive()) flashFrame_ = 0;
  }
  if (pairLine_) {
    painter.save();
    painter.setPen(QPen(Qt::white, 1));
    for (const QRect& target : pairLine_->targets) painter.drawEllipse(target);
    painter.setPen(QPen(QBrush(Qt::black, Qt::BDiagPattern), 3));
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(QColor(152, 78, 22));
    painter.drawLine(pairLine_->from, pairLine_->to);
    painter.restore();
  }
  drawing_ = false;
}

void CLayerWidget::drawPage(QPainter& painter, int page, const QRect& clip) {
  CPDFAnnotList& list = *annots();
  CPDFFormFields& form = *fields();
  CPDFBook& b = *book();
  // A page without fields has nothing to draw here, and its annotations may be being read in the background.
  if (!form.HasWidgetsOn(page)) return;
  const ScopedPageSelection selection(&list, page);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (int i = 0; selection && i < selection.count(); ++i) {
    const int num = list.GetRef(i).num;
    if (num <= 0 || !list.IsVisible(i) || !IsFieldType(list.GetSubtype(i), "Widget")) continue;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    list.GetRect(i, x1, y1, x2, y2, false);
    const QRect rect = b.Coords().PageToWindowRect(page, x1, y1, x2, y2).normalized();
    // The test uses the widened area, so a widget whose frame alone reaches into the clip is still
    // drawn.
    if (!WidgetRepaintArea(rect).intersects(clip)) continue;
    const int field = form.FindByRef(num);
    if (field < 0) continue;
    const int flags = form.GetFieldFlags(field);
    // Read-only fields get neither a tint nor a focus frame, even when they have the focus.
    if (flags & field_flags::kReadOnly) continue;
    const bool required = (flags & field_flags::kRequired) != 0;
    if (num == focused_) {
      // The focused widget is not tinted, so with the frame switched off it shows no mark at all.
      if (!focusFrame_) continue;
      const int* pen = kFocusPen[required ? 1 : 0];
      painter.setPen(QPen(QColor(pen[1], pen[2], pen[3], pen[0]), kFocusPenWidth));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect);
    } else if (highlight_ && !(IsFieldType(form.GetFieldType(field), "Btn") && (flags & field_flags::kPushButton))) {
      // Multiplying keeps the page's text and lines readable under the tint.
      painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
      painter.fillRect(rect, HighlightTint(required));
      // Set back at once, or the next focus frame would be combined with the page instead of being
      // drawn over it.
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
  }
  painter.restore();
}

//----- Flashing a widget

void CLayerWidget::FlashWidget(int widgetNum) {
  int field = -1, widget = -1, page = 0;
  if (!owner() || !locate(widgetNum, field, widget, page) || !book()->Navigation().IsPageVisible(page)) return;
  // The rectangle is taken once in window coordinates and serves for the whole flash. Calling this
  // again during a flash starts over at frame 1, and start() restarts the timer.
  flashRect_ = widgetWindowRect(widgetNum, page);
  if (flashRect_.isEmpty()) return;
  flashFrame_ = 1;
  owner()->invalidateClient(WidgetRepaintArea(flashRect_));
  flashTimer_.start();
}

void CLayerWidget::onFlashTick() {
  if (flashFrame_ >= kFlashFrames || !owner()) {
    flashTimer_.stop();
    return;
  }
  ++flashFrame_;
  owner()->invalidateClient(WidgetRepaintArea(flashRect_));
  // The timer stops when the last frame is asked for. That frame is still painted, and Draw then
  // sets the count back to 0.
  if (flashFrame_ >= kFlashFrames) flashTimer_.stop();
}

//----- The quiz widgets' window

velto::platform::TrackingSurface& CLayerWidget::Surface() { return *surface_; }

void CLayerWidget::SetTrackingCursor(bool on) {
  if (owner()) owner()->showCursor(QCursor(on ? Qt::CrossCursor : Qt::ArrowCursor));
}

void CLayerWidget::SetPairLineFeedback(std::optional<PairLineFeedback> feedback) {
  pairLine_ = std::move(feedback);
  // The line can run anywhere between two widgets, so the whole client area is repainted. An empty
  // feedback takes the line away.
  if (owner()) owner()->invalidateAll();
}

void CLayerWidget::InvalidateRect(const QRect& rect) {
  if (owner()) owner()->invalidateClient(rect);
}

// The caller owns the editor, while the layer keeps a plain pointer to it during the edit. The
// callback looks the quiz widget up by focused_ each time, so it finds nothing once the focus has
// been cleared.
std::unique_ptr<QuizColoringEditor> CLayerWidget::CreateColoringEditor(const QRect& rect) {
  if (!owner()) return nullptr;
  return std::make_unique<QuizColoringEditorHost>(owner()->widget(), rect, [this](QuizColoringEditor& editor) {
    CVeltoTestWidget* q = quizWidget(focused_);
    if (q && q->OnControlNotify(editor) > 0) {
      markModified();
      repaintChanged();
    }
  });
}

// The book's own prompts come first and the window's dialog is the fallback. With neither of them
// the text is dropped.
void CLayerWidget::tellUser(const QString& text) const {
  if (book() && book()->GetPrompts()) {
    book()->GetPrompts()->showMessage(text);
  } else if (dialogs_.message) {
    dialogs_.message(owner() ? owner()->widget() : nullptr, text);
  }
}
