// The annotation layer's pop-up notes: a note is closed, shown on the page as its picture, or open as the one live
// window of the layer.
#include <QApplication>
#include <QInputMethod>

#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/editors/tb_edit.h"
#include "app/view/page_window/page_window.h"
#include "app/view/popup_note/popup_note_dlg.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"

namespace {

// Client pixels of the page window for a rectangle of the widget the notes live in.
QRect toClient(const QRect& r, const QWidget* widget) {
  const qreal ratio = widget != nullptr ? widget->devicePixelRatioF() : 1.0;
  return QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect();
}

// A note that never had a place takes the one its window would: its first size, its top-left corner at the bottom
// right of its annotation, inside the page's crop box. Shown on a page out of sight, it then writes a real pop-up into
// the document and is drawn once its page comes into view.
void placeUnplacedNote(CVeltoAnnotation& a, const CPDFBook* book, const QWidget* widget) {
  if (a.popupWidth >= 1 && a.popupHeight >= 1) return;
  const qreal ratio = widget != nullptr ? widget->devicePixelRatioF() : 1.0;
  PlaceNewPopup(a, book, static_cast<int>(CPopupNoteDlg::FirstWidth(a) * ratio),
                static_cast<int>(CPopupNoteDlg::kHeight * ratio));
}

}  // namespace

int CLayerAnnotation::PopupState(const CVeltoAnnotation* annotation) const {
  if (annotation == nullptr || !annotation->popupOpen) return 0;
  return annotation == popupAnnotation_ && popup_ != nullptr ? -1 : 1;
}

QRect CLayerAnnotation::GetPopupWindowRect(const CVeltoAnnotation* a) const {
  if (book() == nullptr || owner() == nullptr || a == nullptr || a->popupWidth <= 0 || a->popupHeight <= 0) return {};
  const QPoint corner =
      book()->Coords().PageToWindowPoint(a->page, static_cast<float>(a->popupX), static_cast<float>(a->popupY));
  return {corner, QSize(a->popupWidth, a->popupHeight)};
}

bool CLayerAnnotation::OpenPopupNote(CVeltoAnnotation* a) {
  // A note open already stays as it is, its window and what is typed in it.
  if (PopupState(a) == -1) return false;
  ClosePopupNote();
  if (a == nullptr || owner() == nullptr || !bookReady()) return false;
  auto* window = new CPopupNoteDlg(owner()->widget());
  window->SetAnnotation(a);
  window->SetBook(book());
  window->SetTalkId(a->name);
  window->Create();
  window->PositionFromPopupRect(book());
  window->show();
  window->raise();
  a->popupOpen = true;
  popup_ = window;
  popupAnnotation_ = a;
  window->FocusText();
  owner()->invalidateClient(toClient(window->geometry(), owner()->widget()));
  return true;
}

void CLayerAnnotation::ClosePopupNote() {
  if (popup_ == nullptr) return;
  CPopupNoteDlg* window = popup_;
  CVeltoAnnotation* a = popupAnnotation_;
  // Forgotten first: saving the text and storing the place send notifications that come back here.
  popup_ = nullptr;
  popupAnnotation_ = nullptr;
  window->BeginClose();
  if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && window->isAncestorOf(focus)) {
    if (owner() != nullptr) owner()->giveFocus();
  }
  // Saved here too, as the text field keeps its text when it never had the focus.
  window->SaveText();
  QRect area = owner() != nullptr ? toClient(window->geometry(), owner()->widget()) : QRect();
  if (a != nullptr && window->annotation() == a) {
    a->popupOpen = true;
    window->StorePopupState(book());
  }
  window->DetachAnnotation();
  window->hide();
  window->deleteLater();
  if (owner() != nullptr && !area.isEmpty()) owner()->invalidateClient(area.adjusted(-4, -4, 4, 4));
}

void CLayerAnnotation::CommitOpenEdits() {
  // A syllable still being composed belongs to the text.
  QGuiApplication::inputMethod()->commit();
  if (popup_ != nullptr) popup_->SaveText();
  CommitFreeTextEdit();
}

bool CLayerAnnotation::HasUncommittedEdits() const {
  if (popup_ != nullptr && popup_->HasUnsavedText()) return true;
  return editorShown_ != nullptr && selection_.size() == 1 &&
         editorShown_->GetText() != selection_.front().first->contents;
}

void CLayerAnnotation::writePopupOpen(CVeltoAnnotation& a, bool open) {
  CPDFBook& b = *book();
  withEntry(a, [&a, open](CPDFAnnotList& list, int i) {
    const int popup = list.GetRefEntry(i, "Popup");
    const int p = popup > 0 ? list.FindByObjNum(popup) : -1;
    if (p >= 0) {
      list.SetBoolEntry(p, "Open", open);
    } else {
      // The pixel size is written as points, as stored notes are read back.
      list.SetPopup(i, open, a.popupX, a.popupY - a.popupHeight, a.popupX + a.popupWidth, a.popupY);
    }
  });
  if (CTalkClient* client = b.GetTalkClient()) {
    if (CTalk* talk = client->FindTalk(a.name)) {
      if (talk->SetAppearance(a.page, a.SaveToXMLString().toStdString()) > 0) client->modified = true;
    }
  }
  markModified();
  b.SetModified(true);
  postReasonForAll(notify_reason::kListChanged);
}

bool CLayerAnnotation::ShowPopupNote(CVeltoAnnotation* a) {
  ClosePopupNote();
  if (a == nullptr || !bookReady() || owner() == nullptr) return false;
  const bool wasClosed = !a->popupOpen;
  CVeltoAnnotManager* m = manager();
  if (book()->Navigation().IsPageVisible(a->page) && m != nullptr && m->IsShown(a, a->page)) {
    if (a->popupPicture.isNull()) a->popupPicture = RenderPopupPicture(book(), owner()->widget(), *a);
    owner()->invalidateClient(GetPopupWindowRect(a));
  } else {
    placeUnplacedNote(*a, book(), owner()->widget());
  }
  a->popupOpen = true;
  if (wasClosed) writePopupOpen(*a, true);
  return wasClosed;
}

bool CLayerAnnotation::HidePopupNote(CVeltoAnnotation* a) {
  if (a == nullptr || !bookReady()) return false;
  const int state = PopupState(a);
  if (state == 0) return false;
  if (state == -1) ClosePopupNote();
  a->popupPicture = QImage();
  if (owner() != nullptr) owner()->invalidateClient(GetPopupWindowRect(a).adjusted(-4, -4, 4, 4));
  a->popupOpen = false;
  writePopupOpen(*a, false);
  return true;
}

bool CLayerAnnotation::RefreshPopupBitmap(CVeltoAnnotation* a) {
  if (a == nullptr) return false;
  a->popupPicture = QImage();
  if (PopupState(a) <= 0) return false;
  ShowPopupNote(a);
  return true;
}
