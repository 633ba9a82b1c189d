/*
 * Paints the annotations in view with their selection marks and turns presses, drags, double
 * clicks and arrow keys into changes to them. A press is tried against the notes, then the handles
 * of the selection, then the annotations themselves; a drag runs a tracker whose state goes into
 * feedback_ for the paint to show. The result is converted to page units, put into the object and,
 * through withEntry, into its entry in the document, after which the change is announced to the
 * view. The selection holds plain pointers, which a removal listener clears when an object goes.
 * Trackers and message boxes run the event loop, so the book and the object have to be checked
 * again after them.
 */
#include "app/view/annotation_layer/annotation_layer.h"

#include <QCursor>
#include <QMessageBox>
#include <QPainter>
#include <algorithm>
#include <functional>

#include "app/shell/save/resource_popup_menu.h"
#include "app/view/annotation_layer/annotation_strings.h"
#include "app/view/page_window/page_window.h"
#include "app/view/popup_note/popup_note_dlg.h"
#include "app/view/trackers/line_edit_tracker.h"
#include "app/view/trackers/move_tracker.h"
#include "app/view/trackers/scale_tracker.h"
#include "app/view/trackers/xor_feedback.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/line_annot.h"
#include "book/annots/objects/pdf_dates.h"
#include "book/annots/objects/redact_annot.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"

// The entry's setters date it with the present moment; the object takes that date, so that the properties show
// when it was last changed. The object's old date would also be written back by its next full update.
void CLayerAnnotation::takeEntryDate(CPDFAnnotList& entries, int i, CVeltoAnnotation& a) {
  // A result of 0 counts as no usable date and leaves the object's time as it was.
  const std::int64_t modified = ParsePDFDate(entries.GetStringEntry(i, "M").value_or(GString()).view());
  if (modified != 0) a.modifiedTime = modified;
}

// What the selection looks like while a tracking runs: shifted by a move, or one object's frame at a resize's
// rectangle, or the line tracker's own line.
struct CLayerAnnotation::Feedback {
  QPoint offset;
  std::optional<QRect> rect;
  // Points at a tracker on dragLineEnd's stack, so it has to be null again before that method
  // returns.
  const CLineEditTracker* line = nullptr;
};

CLayerAnnotation::CLayerAnnotation(CPDFBook* book, PageWindow* owner)
    : CLayerBase(QString::fromLatin1(kName), book, owner),
      feedback_(std::make_unique<Feedback>()),
      self_(std::make_shared<CLayerAnnotation*>(this)) {
  // Stands in the body because the listener takes a weak copy of self_, which has to exist by
  // then.
  listenForRemovals();
  registerCommands();
}

CLayerAnnotation::~CLayerAnnotation() {
  // The manager may outlive the layer: its listener finds nobody from now on.
  *self_ = nullptr;
  if (popup_ != nullptr) {
    popup_->DetachAnnotation();
    delete popup_;
  }
  dropFreeTextEditor();
}

//----- Shorthands

bool CLayerAnnotation::bookReady() const { return book() != nullptr && book()->IsOpen(); }

bool CLayerAnnotation::annotatable() const { return bookReady() && book()->CanAnnotate(); }

// Without a view the answer is the hand tool, the one tool with which pressHandle lets handles be
// dragged.
int CLayerAnnotation::currentTool() const {
  return bookView() != nullptr ? static_cast<int>(bookView()->GetCurrentTool()) : kHandTool;
}

CVeltoAnnotManager* CLayerAnnotation::manager() const {
  return book() != nullptr ? book()->GetAnnotManager() : nullptr;
}

// Registers once per manager: Attach comes here each time a book is given, and listenedManager_
// keeps the same manager from getting a second listener. The callback holds only a weak pointer,
// so it does not keep the layer's token alive.
void CLayerAnnotation::listenForRemovals() {
  CVeltoAnnotManager* m = manager();
  if (m == nullptr || m == listenedManager_) return;
  listenedManager_ = m;
  std::weak_ptr<CLayerAnnotation*> weak = self_;
  m->AddRemovalListener(this, [weak](const CVeltoAnnotation* annotation) {
    if (const auto self = weak.lock(); self && *self) (*self)->forget(annotation);
  });
}

// Clears each plain pointer kept here to an object that is going away: the edited one, the
// selected ones, the tool tip's and the open note's. A new member that holds such a pointer has to
// be cleared here as well, or it would dangle after the next removal.
void CLayerAnnotation::forget(const CVeltoAnnotation* annotation) {
  forgetEditedObject(annotation);
  std::erase_if(selection_, [annotation](const auto& entry) { return entry.first == annotation; });
  if (toolTip_ == annotation) toolTip_ = nullptr;
  if (popupAnnotation_ == annotation) {
    popupAnnotation_ = nullptr;
    if (popup_ != nullptr) {
      // Under the manager's lock: the window goes from the event loop, where hiding it may move the focus.
      popup_->DetachAnnotation();
      popup_->deleteLater();
      popup_ = nullptr;
    }
  }
}

void CLayerAnnotation::invalidate() const {
  if (owner() != nullptr) owner()->invalidateAll();
}

void CLayerAnnotation::refreshFeedback() { invalidate(); }

void CLayerAnnotation::markModified() const {
  if (manager() != nullptr) book()->Annotations().MarkChanged();
}

// The index is looked up at the moment of the call and is -1 when there is no manager, no
// annotation, or the manager does not know it.
void CLayerAnnotation::postReason(std::uint32_t reason, const CVeltoAnnotation* annotation) const {
  if (bookView() == nullptr) return;
  const CVeltoAnnotManager* m = manager();
  const int index = m != nullptr && annotation != nullptr ? m->IndexOf(annotation) : -1;
  bookView()->PostNotify(BookNotification::kAnnotsChanged, NotifyArg::packed(reason, index));
}

void CLayerAnnotation::postReasonForAll(std::uint32_t reason) const {
  if (bookView() != nullptr) bookView()->PostNotify(BookNotification::kAnnotsChanged, NotifyArg::all(reason));
}

// Sends the tool bar only those values that the annotation's type has; opacity and the filled
// state go out for every type. It reads the object throughout, so OnLButtonDown first makes sure
// that the object survived the drag.
void CLayerAnnotation::announceProperties(const CVeltoAnnotation& a) const {
  CPDFBookView* view = bookView();
  if (view == nullptr) return;
  if (a.type == annot_type::kFreeText) {
    const auto& text = static_cast<const CVeltoFreeTextAnnot&>(a);
    view->SendNotify(BookNotification::kShowAnnotTextColor, static_cast<std::int64_t>(text.textColor));
    // The cast cuts off fractions: a size of 10.5 is shown as "10 pt".
    view->SendNotify(BookNotification::kShowAnnotFontSize,
                     NotifyArg::object(QStringLiteral("%1 pt").arg(static_cast<int>(text.fontSize))));
    view->SendNotify(
        BookNotification::kShowAnnotFontName,
        NotifyArg::object(text.fontName ? QString::fromUtf8(text.fontName->view().data(),
                                                            static_cast<qsizetype>(text.fontName->view().size()))
                                        : QString()));
  }
  if (a.HasLineStyle() || a.type == annot_type::kHighlight || a.type == annot_type::kUnderline ||
      a.type == annot_type::kStrikeOut || a.type == annot_type::kFileAttachment) {
    view->SendNotify(BookNotification::kShowAnnotLineColor, static_cast<std::int64_t>(a.color));
  }
  if (a.HasFillColor()) view->SendNotify(BookNotification::kShowAnnotFillColor, static_cast<std::int64_t>(a.fillColor));
  view->SendNotify(BookNotification::kShowAnnotOpacity, NotifyArg::object(QString::number(a.opacity)));
  // A fill colour of -1 means no fill and is sent as 0; any other colour is sent as 1.
  view->SendNotify(BookNotification::kShowAnnotFilled, static_cast<std::int64_t>(a.fillColor != -1 ? 1 : 0));
}

// Runs the callback with the entry list and the index of the entry that belongs to the object. The
// result is false without a book and otherwise what Edit reports, which commitShape takes to mean
// that an entry was found.
bool CLayerAnnotation::withEntry(const CVeltoAnnotation& a, const std::function<void(CPDFAnnotList&, int)>& use) const {
  return book() != nullptr && book()->Annotations().Edit(a, use);
}

// The order is x1, y1, x2, y2 in page units; without a book or a box all four are 0.
std::array<double, 4> CLayerAnnotation::cropBox(int page) const {
  return book() != nullptr ? book()->GetPageBox(page).value_or(std::array<double, 4>{}) : std::array<double, 4>{};
}

//----- Slots

void CLayerAnnotation::Attach(CPDFBook* book, PageWindow* owner) {
  // The same book given back (after full screen) keeps the notes it brought in; another one brings in its own.
  if (book != this->book()) loaded_ = false;
  // Stands between the two other steps for a reason: the comparison above needs the former book,
  // while listenForRemovals below has to see the new book's manager.
  CLayerBase::Attach(book, owner);
  selection_.clear();
  toolTip_ = nullptr;
  if (feedback_) listenForRemovals();
}

void CLayerAnnotation::OnDestroy(bool /*final*/) { ClosePopupNote(); }

void CLayerAnnotation::ResetState() {
  ClosePopupNote();
  selection_.clear();
  toolTip_ = nullptr;
  loaded_ = false;
  dropFreeTextEditor();
}

bool CLayerAnnotation::CanEdit(EditKind kind) const {
  // One kind covers both commands. Deselecting needs no permission to annotate, so only the
  // selection counts here, and OnEditDelete checks the permission itself.
  if (kind == EditKind::kDeleteOrDeselect) return !selection_.empty();
  return false;
}

void CLayerAnnotation::SetEnabled(bool enabled) {
  CLayerBase::SetEnabled(enabled);
  if (CVeltoAnnotManager* m = manager()) m->annotationsVisible = enabled;
  ClosePopupNote();
}

int CLayerAnnotation::Show(bool show) {
  const int count = CLayerBase::Show(show);
  if (show && count > 0 && owner() != nullptr) {
    if (RenderOpenPopupBitmaps(book(), owner()->widget(), popupAnnotation_) > 0) invalidate();
  }
  if (!show) {
    ClosePopupNote();
    // The commit has to come first, since ending the edit does not take the editor's text.
    CommitFreeTextEdit();
    EndFreeTextEdit();
  }
  return count;
}

void CLayerAnnotation::OnScrollBy(int /*dx*/, int /*dy*/, bool /*doScroll*/) { ClosePopupNote(); }

// Paints the annotations first and the marks over them: the feedback of a text edit while its
// editor is shown, otherwise the selection. Nothing is painted while the page-turn tool is active.
void CLayerAnnotation::Draw(QPainter& painter) {
  if (!bookReady() || !IsEnabled() || showCount() <= 0 || book()->PageTurn().Tool()) return;
  CPDFBook& b = *book();
  CVeltoAnnotManager* m = manager();
  if (m == nullptr) return;
  // One walk of the objects gives the pages in view theirs; the paint's work follows what the window shows, not
  // how many objects the document holds.
  const auto [first, last] = b.Navigation().GetVisiblePageRange();
  std::vector<CVeltoAnnotation*> shown = m->ShownOnPages(first, last);
  // The range runs from the first to the last page in view, and pages between them may themselves
  // be out of view.
  std::erase_if(shown, [&b](const CVeltoAnnotation* a) { return !b.Navigation().IsPageVisible(a->page); });
  // Pictures of shown notes are made outside the paint, as making one runs a window of its own.
  const bool missing = std::any_of(shown.begin(), shown.end(), [this](const CVeltoAnnotation* a) {
    // The note in popupAnnotation_ is left out because it has a live window, and one without a
    // width or height has nothing to make a picture of.
    return a->popupOpen && a != popupAnnotation_ && a->popupPicture.isNull() && a->popupWidth > 0 && a->popupHeight > 0;
  });
  if (missing && owner() != nullptr) {
    std::weak_ptr<CLayerAnnotation*> weak = self_;
    QMetaObject::invokeMethod(
        owner()->widget(),
        [weak] {
          // This runs later from the event loop, when the layer may be gone, the book closed or
          // the owner detached, so each is checked again.
          const auto self = weak.lock();
          if (!self || !*self || !(*self)->bookReady() || (*self)->owner() == nullptr) return;
          // A repaint follows only when a picture was really made. Otherwise a note whose picture
          // can't be made would cause paint after paint, as each paint queues this call again.
          if (RenderOpenPopupBitmaps((*self)->book(), (*self)->owner()->widget(), (*self)->popupAnnotation_) > 0) {
            (*self)->invalidate();
          }
        },
        Qt::QueuedConnection);
  }
  m->DrawShown(b.GetAnnotationContext(), shown, painter);
  if (editorShown_ != nullptr) {
    drawFreeTextFeedback(painter);
  } else {
    drawSelection(painter);
  }
}

void CLayerAnnotation::drawSelection(QPainter& painter) const {
  if (feedback_->line != nullptr) {
    feedback_->line->paint(painter);
    return;
  }
  drawSelectionAt(painter, feedback_->offset, feedback_->rect ? &*feedback_->rect : nullptr);
}

// A given rect replaces the frame of every selected object. That fits a resize because pressHandle
// has cut the selection down to the one object before it starts.
void CLayerAnnotation::drawSelectionAt(QPainter& painter, QPoint offset, const QRect* rect) const {
  if (!bookReady() || selection_.empty()) return;
  CPDFBook& b = *book();
  AnnotationBook& context = b.GetAnnotationContext();
  painter.save();
  painter.translate(offset);
  SetUpXorFrames(painter);
  // The hatch leaves the page as it is under its black lines and shows the brown between them: the brown drawn
  // solid, then once more along the hatch lines, where the second pass takes it away again.
  const QColor brown = painter.background().color();
  // With an opaque background Qt would also fill the gaps between the hatch lines in the second
  // pass, and the brown left there by the first pass would not stay.
  painter.setBackgroundMode(Qt::TransparentMode);
  for (const QPen& pen : {QPen(brown, kFeedbackPenWidth), QPen(QBrush(brown, Qt::BDiagPattern), kFeedbackPenWidth)}) {
    painter.setPen(pen);
    for (const auto& [a, index] : selection_) {
      if (b.Navigation().IsPageVisible(a->page)) a->DrawFrame(context, painter, rect);
    }
  }
  // Filled handles can be dragged. In a document that can't be annotated they are only outlined,
  // and HitTestSelectionHandles finds none of them.
  if (b.CanAnnotate()) {
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
  } else {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::white);
  }
  for (const auto& [a, index] : selection_) {
    if (!b.Navigation().IsPageVisible(a->page)) continue;
    if (a->IsResizable()) {
      CVeltoAnnotation::DrawResizeHandles(painter, rect ? *rect : a->WindowRect(context));
    } else if (a->HasPointHandles()) {
      a->DrawHandles(context, painter);
    }
  }
  painter.restore();
}

//----- Selection

CVeltoAnnotation* CLayerAnnotation::GetFirstSelected() const {
  return selection_.empty() ? nullptr : selection_.front().first;
}

bool CLayerAnnotation::IsSelected(const CVeltoAnnotation* annotation) const {
  return std::any_of(selection_.begin(), selection_.end(),
                     [annotation](const auto& e) { return e.first == annotation; });
}

void CLayerAnnotation::EmptySelection() {
  if (selection_.empty()) return;
  selection_.clear();
  invalidate();
}

// Without control, a new object replaces the selection, but one already selected leaves it
// unchanged, so that a drag can start on any member and move them all. With control, a press adds
// or removes the object: with A and B selected, control on B leaves A, while a plain press on B
// keeps both. Only a newly selected object is announced, and repainting is left to the caller.
void CLayerAnnotation::SelectAnnotation(CVeltoAnnotation* annotation, bool control) {
  CVeltoAnnotManager* m = manager();
  if (!bookReady() || m == nullptr || annotation == nullptr) return;
  const int index = m->IndexOf(annotation);
  if (!IsSelected(annotation)) {
    if (!control) selection_.clear();
    // The index is the one at the time of selecting and is not renumbered when other objects go.
    // Code that needs a current index asks IndexOf again.
    selection_.emplace_back(annotation, index);
    postReason(notify_reason::kSelect, annotation);
  } else if (control) {
    std::erase_if(selection_, [annotation](const auto& e) { return e.first == annotation; });
  }
}

bool CLayerAnnotation::AllSelectedMovable() const {
  // The test for an empty selection is needed because all_of is true for an empty range.
  if (!annotatable() || selection_.empty()) return false;
  return std::all_of(selection_.begin(), selection_.end(), [](const auto& e) { return e.first->IsMovable(); });
}

// Takes a distance in window pixels and returns how many objects really moved. Each object has the
// distance converted for its own page by mapping two window points and subtracting, so the page's
// position in the window cancels out. The callers mark the document as modified and announce the
// change, and they do so only when the result is above 0.
int CLayerAnnotation::MoveSelectionBy(int dx, int dy) {
  if (!bookReady()) return 0;
  CPDFBook& b = *book();
  int moved = 0;
  // Works on a copy, so that a removal during the loop, which erases from selection_, does not
  // invalidate the iteration.
  for (const auto& [a, index] : std::vector(selection_)) {
    if (!a->IsMovable()) continue;
    int page = a->page;
    const QPointF origin = b.Coords().WindowToPagePoint(&page, QPoint(0, 0));
    // The conversion gets a pointer to the page and may change it. Setting it again makes both
    // points refer to the object's own page.
    page = a->page;
    const QPointF shifted = b.Coords().WindowToPagePoint(&page, QPoint(dx, dy));
    double ddx = shifted.x() - origin.x(), ddy = shifted.y() - origin.y();
    // The object stays inside its page's crop box, on each axis at the box's own edges.
    const auto [bx1, by1, bx2, by2] = cropBox(a->page);
    const DRect r = OrderedDRect(a->GetRect());
    // With a right box edge of 612 and an object reaching to 590, a shift of 30 would end at 620,
    // so it is cut to 22 and the object stops at the edge.
    if (r.x1 + ddx < bx1) {
      ddx = bx1 - r.x1;
    } else if (r.x2 + ddx > bx2) {
      ddx = bx2 - r.x2;
    }
    if (r.y1 + ddy < by1) {
      ddy = by1 - r.y1;
    } else if (r.y2 + ddy > by2) {
      ddy = by2 - r.y2;
    }
    // An object already against the edge gets no new date and is not counted.
    if (ddx == 0 && ddy == 0) continue;
    a->Offset(ddx, ddy);
    withEntry(*a, [a, ddx, ddy](CPDFAnnotList& entries, int i) {
      entries.OffsetPoints(i, ddx, ddy);
      takeEntryDate(entries, i, *a);
    });
    ++moved;
  }
  b.Actions().InvalidateChangedAnnots();
  return moved;
}

// Deletes each selected object together with its talk and its entry, and returns how many it
// handled. Nothing happens without an owner, a manager or a talk client. The loop runs over a copy
// because the removal listener erases from selection_ meanwhile.
int CLayerAnnotation::DeleteSelected() {
  CVeltoAnnotManager* m = manager();
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  if (owner() == nullptr || m == nullptr || client == nullptr) return 0;
  ClosePopupNote();
  int count = 0;
  for (const auto& [a, unused] : std::vector(selection_)) {
    // Each step may run the program's handlers: the object is looked up again before every use.
    if (m->IndexOf(a) < 0) continue;
    ++count;
    if (!a->name.isEmpty()) {
      if (CTalk* talk = client->FindTalk(a->name)) client->DeleteTalk(talk);
      a->name.clear();
    }
    const int index = m->IndexOf(a);
    if (index < 0) continue;
    if (bookView() != nullptr) {
      bookView()->SendNotify(BookNotification::kAnnotsChanged, NotifyArg::packed(notify_reason::kDeleted, index));
    }
    // Delete works by index. If the handlers of the notice changed the list, the old number could
    // belong to another object, which would then be deleted instead.
    if (m->IndexOf(a) != index) continue;
    // The entry goes before the object, because withEntry needs the object to find it.
    withEntry(*a, [](CPDFAnnotList& entries, int i) { entries.DeleteAnnotation(i); });
    m->Delete(index, false);
  }
  selection_.clear();
  if (count > 0) {
    book()->Actions().InvalidateChangedAnnots();
    invalidate();
    if (bookView() != nullptr) {
      bookView()->SendNotify(BookNotification::kAnnotsChanged, NotifyArg::all(notify_reason::kDeleted));
    }
  }
  return count;
}

// Returns the selected object whose handle lies under the point and sets handle, which stays
// untouched when there is none. Values 0 to 7 are resize handles; values above 0x10000 are point
// handles with the point's number in the low 16 bits. Resize handles of the whole selection are
// tried before any point handle.
CVeltoAnnotation* CLayerAnnotation::HitTestSelectionHandles(QPoint point, int& handle) const {
  if (!annotatable()) return nullptr;
  AnnotationBook& context = book()->GetAnnotationContext();
  for (const auto& [a, index] : selection_) {
    if (!a->IsResizable() || !a->HasEditHandles()) continue;
    const int h = CVeltoAnnotation::HitTestHandle(a->WindowRect(context), point);
    if (h >= 0 && h <= 7) {
      handle = h;
      return a;
    }
  }
  for (const auto& [a, index] : selection_) {
    if (!a->HasPointHandles() || !a->HasEditHandles()) continue;
    const int h = a->HitTest(context, point);
    if (h > 0x10000) {
      handle = h;
      return a;
    }
  }
  return nullptr;
}

void CLayerAnnotation::DropHiddenFromSelection() {
  CVeltoAnnotManager* m = manager();
  if (!bookReady() || m == nullptr) return;
  // The loop erases from selection_, so it runs over a copy.
  for (const auto& [a, index] : std::vector(selection_)) {
    if (book()->Navigation().IsPageVisible(a->page) && m->IsShown(a, a->page)) continue;
    std::erase_if(selection_, [a](const auto& e) { return e.first == a; });
    HidePopupNote(a);
  }
}

// Goes through the pages from 1 to the page count and adds up the changed flags; the appearances
// are invalidated only when there was at least one.
int CLayerAnnotation::SyncAllHiddenFlags() {
  CVeltoAnnotManager* m = manager();
  CPDFAnnotList* list = book() != nullptr ? book()->GetAnnotList() : nullptr;
  if (m == nullptr || list == nullptr) return 0;
  int changed = 0;
  for (int page = 1; page <= book()->GetPageCount(); ++page) changed += m->SyncHiddenFlags(*list, page);
  if (changed > 0) book()->Actions().InvalidateChangedAnnots();
  return changed;
}

// Gives the talk found by the annotation's name the annotation's page and XML form; null means
// every annotation. One without a talk adds 0. Only a sum other than 0 marks the client and the
// document as changed and announces the new list.
int CLayerAnnotation::UpdateTalkAppearances(CVeltoAnnotation* annotation) {
  CVeltoAnnotManager* m = manager();
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  if (m == nullptr || client == nullptr) return 0;
  const auto update = [client](CVeltoAnnotation& a) {
    CTalk* talk = client->FindTalk(a.name);
    return talk != nullptr ? talk->SetAppearance(a.page, a.SaveToXMLString().toStdString()) : 0;
  };
  int count = 0;
  if (annotation != nullptr) {
    count = update(*annotation);
  } else {
    for (int k = 0; k < m->GetCount(); ++k) {
      if (CVeltoAnnotation* a = m->GetAt(k)) count += update(*a);
    }
  }
  if (count != 0) {
    client->modified = true;
    book()->Annotations().MarkChanged();
    postReasonForAll(notify_reason::kListChanged);
  }
  return count;
}

//----- Edit commands

void CLayerAnnotation::OnEditDelete() {
  if (!annotatable() || selection_.empty() || owner() == nullptr) return;
  const auto answer = QMessageBox::information(owner()->widget(), AnnotationLayerString(annot_string::kDeleteCaption),
                                               AnnotationLayerString(annot_string::kDeleteQuestion),
                                               QMessageBox::Yes | QMessageBox::No);
  // The box ran the event loop: the selection is what the removal listener left of it.
  if (answer != QMessageBox::Yes || !bookReady()) return;
  DeleteSelected();
  selection_.clear();
  invalidate();
}

void CLayerAnnotation::OnEditDeselect() {
  if (book() == nullptr) return;
  // Deselecting drops an edit without taking its text: a typewriter note that never had any goes with its editor.
  // Choosing another tool deselects too, but its announcement has committed the text before.
  if (selection_.size() == 1 && editorShown_ != nullptr && selection_.front().first->type == annot_type::kFreeText) {
    const auto& text = static_cast<const CVeltoFreeTextAnnot&>(*selection_.front().first);
    if (text.contents.isEmpty() && text.typewriter) {
      hideFreeTextEditor();
      DeleteSelected();
      selection_.clear();
    }
  }
  EndFreeTextEdit();
  EmptySelection();
}

//----- Mouse

bool CLayerAnnotation::OnLButtonDown(const ViewMouse& mouse) {
  // True means that the press is dealt with, so it is swallowed while no book is open. False
  // leaves it unhandled, as in a document that can't be annotated or on an empty spot, where the
  // selection is cleared all the same.
  if (!bookReady()) return true;
  if (!annotatable()) return false;
  if (pressPopup(mouse)) return true;
  ClosePopupNote();
  if (const std::optional<bool> handled = pressHandle(mouse)) return *handled;
  CPDFBook& b = *book();
  const int i = b.Annotations().HitTestAnnotation(mouse.point.x(), mouse.point.y());
  if (i < 0) {
    if (selection_.empty()) return false;
    selection_.clear();
    invalidate();
    if (bookView() != nullptr)
      bookView()->SendNotify(BookNotification::kClearAnnotFontName, NotifyArg::object(QString()));
    return false;
  }
  // Handles can be dragged only with the hand tool, so choosing an annotation with any tool but
  // the hand or the paint tool switches to the hand.
  if (currentTool() != kHandTool && currentTool() != kPaintTool && owner() != nullptr) owner()->sendCommand(kHandTool);
  CVeltoAnnotation* a = manager()->GetAt(i);
  SelectAnnotation(a, mouse.control());
  invalidate();
  // Each press on a movable selection starts the tracker; whether it becomes a move or stays a
  // click shows only afterwards.
  if (AllSelectedMovable()) moveSelectionByDrag(mouse.point);
  // The drag ran the event loop: the object may be gone.
  if (manager() != nullptr && manager()->IndexOf(a) >= 0) announceProperties(*a);
  return true;
}

// The note already open in its own window is not opened again: the result is false, and
// OnLButtonDown then closes that window and goes on with the press.
bool CLayerAnnotation::pressPopup(const ViewMouse& mouse) {
  CVeltoAnnotation* a = book()->Annotations().AnnotationPopupAt(mouse.point.x(), mouse.point.y());
  if (a == nullptr || a == popupAnnotation_) return false;
  OpenPopupNote(a);
  SelectAnnotation(a, mouse.control());
  invalidate();
  return true;
}

// There are three outcomes. No value means that no usable handle was hit and the press goes on to
// the annotations; false means that a handle was hit with a tool other than the hand; true means
// that a drag has run. Point handles of types other than a line give no value.
std::optional<bool> CLayerAnnotation::pressHandle(const ViewMouse& mouse) {
  int handle = -1;
  CVeltoAnnotation* a = HitTestSelectionHandles(mouse.point, handle);
  if (a == nullptr) return std::nullopt;
  if (currentTool() != kHandTool) return false;
  if (handle >= 0 && handle <= 7) {
    selection_.clear();
    SelectAnnotation(a, false);
    resizeByHandle(a, handle, mouse.point);
    return true;
  }
  if (handle > 0x10000 && a->type == annot_type::kLine) {
    selection_.clear();
    SelectAnnotation(a, false);
    dragLineEnd(a, handle, mouse.point);
    return true;
  }
  return std::nullopt;
}

// Starts from the object's rectangle, or from the entry's where there is one, follows the drag in
// window pixels and converts the result back to page units. The frame in feedback_ is dropped
// before any exit, so that a cancelled drag leaves none behind.
void CLayerAnnotation::resizeByHandle(CVeltoAnnotation* a, int handle, QPoint point) {
  CPDFBook& b = *book();
  DRect r = a->GetRect();
  withEntry(*a, [&r](CPDFAnnotList& entries, int i) { entries.GetRect(i, r.x1, r.y1, r.x2, r.y2, true); });
  const QRect window = b.Coords().PageToWindowRect(a->page, r.x1, r.y1, r.x2, r.y2).normalized();
  CScaleTracker tracker(*owner(), &b, static_cast<ResizeHandle>(handle), EdgeRect::fromRect(window), [this, &tracker] {
    feedback_->rect = tracker.currentRect().toRect();
    refreshFeedback();
  });
  feedback_->rect = window;
  const bool released = tracker.track(point);
  feedback_->rect.reset();
  CVeltoAnnotManager* m = manager();
  // The tracking ran the event loop, so the book may have closed or the object may be gone. A
  // press that never became a drag also ends here, without a change.
  if (!released || !tracker.started() || !bookReady() || m == nullptr || m->IndexOf(a) < 0) {
    invalidate();
    return;
  }
  int page = a->page;
  const PageRect p = b.Coords().WindowRectToPageRect(tracker.result(), &page);
  a->SetShapeRect(p.x1, p.y1, p.x2, p.y2);
  // This rectangle remains only when there is no entry to read one back from; otherwise
  // commitShape replaces it with the entry's box.
  a->rect = {p.x1, p.y1, p.x2, p.y2};
  commitShape(*a, [&p](CPDFAnnotList& entries, int i) { entries.SetRect(i, true, p.x1, p.y1, p.x2, p.y2); });
}

// Finishes a change of shape that the caller has already made in the object. The order matters:
// the new shape is written, the appearance is built from it, and only then is the entry's box read
// back. The document is marked as changed and the notice posted even when no entry was found.
void CLayerAnnotation::commitShape(CVeltoAnnotation& a, const std::function<void(CPDFAnnotList&, int)>& write) {
  CPDFBook& b = *book();
  // The appearance held so far shows the old shape and has to go before the next paint.
  a.ReleaseAppearance(&b.GetAnnotationContext());
  const bool found = withEntry(a, [&a, &write](CPDFAnnotList& entries, int i) {
    write(entries, i);
    // The entry's box, which the document's appearance decides, becomes the object's.
    entries.BuildDeferredAppearances();
    double x1, y1, x2, y2;
    if (entries.GetRect(i, x1, y1, x2, y2, false)) a.rect = {x1, y1, x2, y2};
    takeEntryDate(entries, i, a);
  });
  if (found) b.Actions().InvalidateChangedAnnots();
  markModified();
  postReason(notify_reason::kPropertiesChanged, &a);
  invalidate();
}

void CLayerAnnotation::dragLineEnd(CVeltoAnnotation* a, int handle, QPoint point) {
  CPDFBook& b = *book();
  // The cast relies on pressHandle, which comes here only for the type kLine.
  auto* line = static_cast<CVeltoLineAnnot*>(a);
  // The low 16 bits number the end: 0x10001 gives 1, the first end, and any other number means the
  // second.
  const bool first = (handle & 0xffff) == 1;
  const DRect ends = line->linePoints;
  const QPoint p1 = b.Coords().PageToWindowPoint(a->page, static_cast<float>(ends.x1), static_cast<float>(ends.y1));
  const QPoint p2 = b.Coords().PageToWindowPoint(a->page, static_cast<float>(ends.x2), static_cast<float>(ends.y2));
  owner()->showCursor(QCursor(Qt::CrossCursor));
  // The fixed end is passed first and the moving end second, so dragging the first end holds p2
  // still.
  CLineEditTracker tracker(*owner(), &b, first ? p2 : p1, first ? p1 : p2, [this] { refreshFeedback(); });
  feedback_->line = &tracker;
  const bool released = tracker.track(point);
  feedback_->line = nullptr;
  CVeltoAnnotManager* m = manager();
  if (!released || !tracker.started() || !bookReady() || m == nullptr || m->IndexOf(a) < 0) {
    invalidate();
    return;
  }
  int page = a->page;
  const QPointF moved = b.Coords().WindowToPagePoint(&page, tracker.movingEnd());
  if (first) {
    line->linePoints.x1 = moved.x();
    line->linePoints.y1 = moved.y();
  } else {
    line->linePoints.x2 = moved.x();
    line->linePoints.y2 = moved.y();
  }
  const DRect l = line->linePoints;
  commitShape(*a, [&l](CPDFAnnotList& entries, int i) { entries.SetPoints(i, {l.x1, l.y1, l.x2, l.y2}, true); });
}

void CLayerAnnotation::moveSelectionByDrag(QPoint point) {
  CPDFBook& b = *book();
  owner()->showCursor(QCursor(Qt::SizeAllCursor));
  CMoveTracker tracker(*owner(), &b, point, [this, &tracker] {
    feedback_->offset = tracker.offset();
    refreshFeedback();
  });
  const bool released = tracker.track(point);
  // Cleared before the move is applied; otherwise a paint would shift the frames once more on top
  // of the objects' new positions.
  feedback_->offset = {};
  // A plain click never starts the tracker, so it neither moves anything nor marks the document as
  // changed. A drag that the page edges reduce to nothing has no effect either.
  if (released && tracker.started() && bookReady() && MoveSelectionBy(tracker.offset().x(), tracker.offset().y()) > 0) {
    markModified();
    postReasonForAll(notify_reason::kPropertiesChanged);
  }
  invalidate();
}

// Asks in the same order as a press does, notes, then handles, then annotations, so that the
// cursor matches what a press would reach.
bool CLayerAnnotation::OnMouseMove(const ViewMouse& mouse) {
  if (!annotatable() || owner() == nullptr) return false;
  CPDFBook& b = *book();
  if (b.Annotations().AnnotationPopupAt(mouse.point.x(), mouse.point.y()) != nullptr) {
    owner()->showCursor(QCursor(Qt::ArrowCursor));
    return true;
  }
  int handle = -1;
  if (HitTestSelectionHandles(mouse.point, handle) != nullptr) {
    // Opposite handles share a shape: 0 and 2 one diagonal, 1 and 3 the other, 4 and 6 vertical, 5
    // and 7 horizontal. Point handles, such as 0x10001, lie outside the table and get the cross.
    static constexpr Qt::CursorShape kByHandle[] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                                                    Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,
                                                    Qt::SizeVerCursor,   Qt::SizeHorCursor,   Qt::SizeAllCursor};
    owner()->showCursor(QCursor(handle >= 0 && handle <= 8 ? kByHandle[handle] : Qt::CrossCursor));
    return true;
  }
  const CVeltoAnnotation* a = b.Annotations().AnnotationAt(mouse.point.x(), mouse.point.y());
  if (a == nullptr) return false;
  if (a->toggleLayer) {
    // A disabled toggle leaves the cursor to others.
    if (a->toggleDisabled) return false;
    owner()->showCursor(QCursor(Qt::PointingHandCursor));
    return true;
  }
  owner()->showCursor(QCursor(Qt::ArrowCursor));
  return true;
}

// Starts nothing itself but posts the request that fits the type: editing for free text, opening
// for an attachment, the note for the rest. Toggles and drag pieces take the double click without
// any request.
bool CLayerAnnotation::OnLButtonDblClk(const ViewMouse& mouse) {
  if (!annotatable()) return false;
  const int i = book()->Annotations().HitTestAnnotation(mouse.point.x(), mouse.point.y());
  if (i < 0) return false;
  const CVeltoAnnotation* a = manager()->GetAt(i);
  if (a != nullptr && (a->toggleLayer || a->dragPiece)) return true;
  if (bookView() == nullptr) return true;
  if (a != nullptr && a->type == annot_type::kFreeText) {
    bookView()->PostNotify(BookNotification::kAnnotsChanged, NotifyArg::packed(notify_reason::kEditFreeText, i));
  } else if (a != nullptr && a->type == annot_type::kFileAttachment) {
    // The object number travels whole, apart from the reason.
    bookView()->PostNotify(BookNotification::kAttachmentsChanged,
                           NotifyArg::packed(notify_reason::kAttachmentOpen, a->objectNumber));
  } else {
    bookView()->PostNotify(BookNotification::kAnnotsChanged, NotifyArg::packed(notify_reason::kOpenPopup, i));
  }
  return true;
}

// The menu applies to the selection as it stands; the press does not change it, and where it falls
// decides only the menu's position.
bool CLayerAnnotation::OnRButtonDown(const ViewMouse& mouse) {
  if (selection_.empty() || owner() == nullptr) return false;
  const QPoint global = owner()->clientToGlobal(mouse.point);
  QWidget* frame = owner()->widget() != nullptr ? owner()->widget()->window() : nullptr;
  trackPopupMenuFromResource(frame, kContextMenu, global.x(), global.y());
  return true;
}

int CLayerAnnotation::OnToolHitTest(QPoint point, ToolTipInfo& info) {
  if (!bookReady()) return -1;
  CVeltoAnnotation* a = book()->Annotations().AnnotationAt(point.x(), point.y());
  if (a == nullptr) {
    toolTip_ = nullptr;
    return -1;
  }
  info.text = a->GetTitle();
  // The area is a square centred on the pointer: for a point at (100, 100) and a reach of r it
  // begins at (100 - r, 100 - r) and is 2r wide and high.
  info.rect = QRect(point - QPoint(kToolTipReach, kToolTipReach), QSize(2 * kToolTipReach, 2 * kToolTipReach));
  toolTip_ = a;
  return 1;
}

// Steps are window pixels, as MoveSelectionBy expects: 1 with Shift, kArrowStep without. An arrow
// key is left unhandled unless everything selected can move.
bool CLayerAnnotation::OnKeyDown(const ViewKey& key) {
  if (!bookReady()) return false;
  const int step = key.modifiers.testFlag(Qt::ShiftModifier) ? 1 : kArrowStep;
  QPoint by;
  switch (key.key) {
    case Qt::Key_Left:
      by = {-step, 0};
      break;
    case Qt::Key_Up:
      by = {0, -step};
      break;
    case Qt::Key_Right:
      by = {step, 0};
      break;
    case Qt::Key_Down:
      by = {0, step};
      break;
    default:
      return false;
  }
  if (!AllSelectedMovable()) return false;
  // When the page edges hold every object in place, the key still counts as handled, but the
  // document is not marked as changed.
  if (MoveSelectionBy(by.x(), by.y()) == 0) return true;
  markModified();
  postReasonForAll(notify_reason::kPropertiesChanged);
  invalidate();
  return true;
}
