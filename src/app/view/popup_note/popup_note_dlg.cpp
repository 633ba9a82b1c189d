#include "app/view/popup_note/popup_note_dlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextOption>
#include <algorithm>

#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "platform/command/command_event.h"
#include "toolkit/core/resource/resource_manager.h"

namespace {

constexpr int kCloseButton = 15;
constexpr int kEditMargin = 8;
constexpr int kEditTop = 38;

QColor colorOf(std::uint32_t colorRef) {
  if (colorRef == 0xFFFFFFFFu) return QColor(255, 255, 204);
  return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                static_cast<int>((colorRef >> 16) & 0xFF));
}

QString withUnixLineEnds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

// "yyyyMMddHHmm..." of a note's time stamp as "yyyy-MM-dd HH:mm".
QString stampText(const QString& stamp) {
  if (stamp.size() < 12) return stamp;
  return QStringLiteral("%1-%2-%3 %4:%5")
      .arg(stamp.mid(0, 4), stamp.mid(4, 2), stamp.mid(6, 2), stamp.mid(8, 2), stamp.mid(10, 2));
}

// The client pixels of the page window for a point of the widget the note lives in, and back.
qreal ratioOf(const QWidget* widget) { return widget != nullptr ? widget->devicePixelRatioF() : 1.0; }

// The rectangle shifted, its size kept, to lie inside the area; against an area too small it keeps the area's top
// left corner.
QRect keptInside(QRect r, const QRect& area) {
  r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() + 1 - r.width())));
  r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() + 1 - r.height())));
  return r;
}

}  // namespace

CPopupNoteDlg::CPopupNoteDlg(QWidget* parent) : CDialogSK(parent) {
  // A child of the page window: no frame, no title, drawn over the page.
  setWindowFlags(Qt::Widget);
  setAttribute(Qt::WA_DeleteOnClose, false);
  m_dragMovesSelf = false;
  // A click anywhere in the note keeps the focus in it, never handing it to the page window beneath.
  setFocusPolicy(Qt::ClickFocus);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  setFont(QFont(QStringLiteral("Segoe UI"), 9));
  edit_ = new QPlainTextEdit(this);
  edit_->setObjectName(QStringLiteral("1137"));
  edit_->setFrameShape(QFrame::NoFrame);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  edit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  edit_->installEventFilter(this);
  installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &CPopupNoteDlg::onFocusChanged);
}

CPopupNoteDlg::~CPopupNoteDlg() = default;

void CPopupNoteDlg::SetReplyMode(QWidget* owner, bool caret) {
  replyOwner_ = owner;
  caret_ = caret;
}

void CPopupNoteDlg::DetachAnnotation() {
  annotation_ = nullptr;
  closing_ = true;
}

CTalk* CPopupNoteDlg::findTalk() const {
  if (book_ == nullptr || talkId_.isEmpty()) return nullptr;
  CTalkClient* client = book_->GetTalkClient();
  return client != nullptr ? client->FindTalk(talkId_) : nullptr;
}

int CPopupNoteDlg::annotationIndex() const {
  CVeltoAnnotManager* manager = book_ != nullptr ? book_->GetAnnotManager() : nullptr;
  return manager != nullptr && annotation_ != nullptr ? manager->IndexOf(annotation_) : -1;
}

int CPopupNoteDlg::FirstWidth(const CVeltoAnnotation& annotation) {
  return static_cast<int>(annotation.author.size()) * kWidthPerAuthorCharacter + kBaseWidth;
}

void CPopupNoteDlg::Create() {
  if (annotation_ == nullptr) return;
  // A note never grows past the screen it is on.
  if (const QScreen* shown = screen()) setMaximumSize(shown->size());
  resize(FirstWidth(*annotation_), kHeight);
  fillTexts();
  const CTalk* talk = findTalk();
  const CTalkClient* client = book_ != nullptr ? book_->GetTalkClient() : nullptr;
  readOnly_ =
      (talk != nullptr && client != nullptr && !client->IsOwnTalk(talk)) || (book_ != nullptr && !book_->CanAnnotate());
  edit_->setVisible(!readOnly_);
  if (!readOnly_) setFocusProxy(edit_);
  layOut();
}

void CPopupNoteDlg::FocusText() {
  if (readOnly_) return;
  edit_->moveCursor(QTextCursor::End);
  edit_->setFocus(Qt::OtherFocusReason);
}

void CPopupNoteDlg::fillTexts() {
  background_ = colorOf(annotation_->color);
  title_ = annotation_->subject;
  author_ = annotation_->author;
  date_ = QDateTime::fromSecsSinceEpoch(annotation_->modifiedTime, Qt::LocalTime)
              .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  QString text = annotation_->contents;
  if (const CTalk* talk = findTalk();
      talk != nullptr && talk->GetClass() != nullptr && !talk->GetClass()->inputs.empty()) {
    text = talk->GetContent();
    title_ = talk->classNm;
    if (talk->talker) author_ = talk->talker->GetProperty(QStringLiteral("nm"));
    date_ = stampText(talk->tstamp);
  }
  setWindowTitle(title_);
  edit_->setPlainText(withUnixLineEnds(text));
}

QRect CPopupNoteDlg::closeBox() const { return {width() - 19, 4, kCloseButton, kCloseButton}; }

QRect CPopupNoteDlg::editRect() const {
  return {kEditMargin, kEditTop, width() - 2 * kEditMargin, height() - kEditTop - kEditMargin};
}

void CPopupNoteDlg::layOut() { edit_->setGeometry(editRect()); }

void CPopupNoteDlg::resizeEvent(QResizeEvent* event) {
  CDialogSK::resizeEvent(event);
  layOut();
  update();
}

void CPopupNoteDlg::paintBackground(QPainter& painter) {
  painter.fillRect(rect(), background_);
  CDialogSK::paintBackground(painter);
  // Labels turn white on dark notes: every channel at most 55.
  const bool dark = background_.red() <= 55 && background_.green() <= 55 && background_.blue() <= 55;
  const QColor label = dark ? Qt::white : Qt::black;
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // The resize grips, two short diagonals in each bottom corner.
  const QRect inner = rect().adjusted(1, 2, -2, -3);
  for (int d : {9, 6}) {
    painter.drawLine(inner.right() - d, inner.bottom(), inner.right(), inner.bottom() - d);
    painter.drawLine(inner.left() + d, inner.bottom(), inner.left(), inner.bottom() - d);
  }
  const QRect text = editRect();
  painter.fillRect(text.adjusted(-2, -2, 2, 2), Qt::white);
  painter.setPen(label);
  // The title on the first line beside the close box; the author and, right-aligned, the date on the second.
  const QFontMetrics metrics(font());
  painter.drawText(QRect(kEditMargin, 4, closeBox().left() - 2 - kEditMargin, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(title_, Qt::ElideRight, closeBox().left() - 2 - kEditMargin));
  const QRect second(kEditMargin, 20, width() - 2 * kEditMargin, 16);
  const int dateWidth = metrics.horizontalAdvance(date_);
  painter.drawText(second, Qt::AlignRight | Qt::AlignVCenter, date_);
  painter.drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(author_, Qt::ElideRight, std::max(0, second.width() - dateWidth - 6)));
  if (rendering_ || readOnly_) {
    painter.setPen(readOnly_ ? QColor(kReadOnlyText) : QColor(Qt::black));
    painter.drawText(text.adjusted(4, 4, -4, -4), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     withUnixLineEnds(edit_->toPlainText()));
  }
  // The close button: a box with both diagonals.
  painter.setPen(label);
  const QRect box = closeBox();
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.drawLine(box.topLeft(), box.bottomRight());
  painter.drawLine(box.topRight(), box.bottomLeft());
}

CPopupNoteDlg::Grip CPopupNoteDlg::gripAt(QPoint p) const {
  if (p.y() < height() - kGripSize) return Grip::kNone;
  if (p.x() >= width() - kGripSize) return Grip::kBottomRight;
  if (p.x() < kGripSize) return Grip::kBottomLeft;
  return Grip::kNone;
}

void CPopupNoteDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QDialog::mousePressEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  if (closeBox().contains(p)) {
    askToClose();
    return;
  }
  grip_ = gripAt(p);
  gripStart_ = event->globalPosition().toPoint();
  gripGeometry_ = geometry();
  tracksMoves_ = true;
  if (grip_ == Grip::kBottomRight) setCursor(Qt::SizeFDiagCursor);
  if (grip_ == Grip::kBottomLeft) setCursor(Qt::SizeBDiagCursor);
}

void CPopupNoteDlg::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (!tracksMoves_ || !(event->buttons() & Qt::LeftButton)) {
    const Grip over = gripAt(p);
    if (over == Grip::kBottomRight) {
      setCursor(Qt::SizeFDiagCursor);
    } else if (over == Grip::kBottomLeft) {
      setCursor(Qt::SizeBDiagCursor);
    } else {
      unsetCursor();
    }
    return;
  }
  const QPoint d = event->globalPosition().toPoint() - gripStart_;
  QRect next = gripGeometry_;
  if (grip_ == Grip::kBottomRight) {
    next.setBottomRight(gripGeometry_.bottomRight() + d);
  } else if (grip_ == Grip::kBottomLeft) {
    next.setBottomLeft(gripGeometry_.bottomLeft() + d);
  } else {
    next.translate(d);
    // A moved note stays inside its page window.
    if (const QWidget* parent = parentWidget()) next = keptInside(next, parent->rect());
  }
  if (next.width() < kMinimumWidth || next.height() < kMinimumHeight) return;
  // Only a drag or the left grip moves the origin, which gives the note a new place on the page.
  if (next.topLeft() != geometry().topLeft()) moved_ = true;
  setGeometry(next);
}

void CPopupNoteDlg::mouseReleaseEvent(QMouseEvent* event) {
  tracksMoves_ = false;
  grip_ = Grip::kNone;
  unsetCursor();
  QDialog::mouseReleaseEvent(event);
}

void CPopupNoteDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (edit_->isVisible() && edit_->geometry().contains(event->pos())) return;
  QMenu menu(this);
  fillContextMenu(menu);
  QPointer<CPopupNoteDlg> self(this);
  const QAction* chosen = menu.exec(event->globalPos());
  if (self == nullptr || chosen == nullptr) return;
  if (chosen->data().toInt() == kCancelModification) cancelModification();
  if (chosen->data().toInt() == kShowAnnotationList && book_ != nullptr && book_->GetView() != nullptr) {
    book_->GetView()->PostNotify(BookNotification::kAnnotsChanged,
                                 NotifyArg::packed(notify_reason::kPaneSelect, annotationIndex()));
  }
}

void CPopupNoteDlg::fillContextMenu(QMenu& menu) const {
  using velto::toolkit::CExtResourceManager;
  using velto::toolkit::MenuEntry;
  std::vector<MenuEntry> entries;
  const int menuId = isReplyMode() ? kReplyContextMenu : kContextMenu;
  if (const auto resource = CExtResourceManager::Get().LoadMenu(CExtResourceManager::ResourceName(menuId))) {
    entries = resource->entries;
    if (entries.size() == 1 && entries.front().kind == MenuEntry::Kind::kPopup) entries = entries.front().children;
  }
  if (entries.empty() && isReplyMode()) {
    entries = {{MenuEntry::Kind::kItem, kCancelModification, QStringLiteral("&Cancel Modification"), {}}};
  } else if (entries.empty()) {
    entries = {{MenuEntry::Kind::kItem, kCancelModification, QStringLiteral("&Cancel Modification"), {}},
               {MenuEntry::Kind::kSeparator, 0, {}, {}},
               {MenuEntry::Kind::kItem, kShowAnnotationList, QStringLiteral("Show Annotation &List"), {}}};
  }
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::Kind::kSeparator) {
      menu.addSeparator();
    } else if (entry.kind == MenuEntry::Kind::kItem) {
      menu.addAction(entry.text.section(u'\t', 0, 0))->setData(entry.id);
    }
  }
}

void CPopupNoteDlg::cancelModification() {
  if (book_ == nullptr || annotation_ == nullptr) return;
  PositionFromPopupRect(book_);
  fillTexts();
  update();
}

bool CPopupNoteDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::FocusOut) SaveText();
  // Escape is the note's own, as it is a dialog's: the window's shortcut of the same key waits.
  if ((watched == edit_ || watched == this) && event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
  }
  return CDialogSK::eventFilter(watched, event);
}

void CPopupNoteDlg::onFocusChanged(QWidget* old, QWidget* now) {
  // Losing the focus to another widget of the program closes the note; losing it to another program does not.
  if (closing_ || now == nullptr || old == nullptr) return;
  if (!isAncestorOf(old) && old != this) return;
  if (isAncestorOf(now) || now == this) return;
  askToClose();
}

void CPopupNoteDlg::askToClose() {
  if (closing_) return;
  // A reply's window is its owner's to close.
  if (isReplyMode()) {
    closing_ = true;
    velto::platform::deliverCommand(replyOwner_, kCloseReply, false);
    return;
  }
  const int index = annotationIndex();
  if (index >= 0 && book_ != nullptr && book_->GetView() != nullptr) {
    closing_ = true;
    book_->GetView()->PostNotify(BookNotification::kAnnotsChanged,
                                 NotifyArg::packed(notify_reason::kPopupClosed, index));
    return;
  }
  closing_ = true;
  hide();
  deleteLater();
}

QString CPopupNoteDlg::noteText() const { return withUnixLineEnds(edit_->toPlainText()); }

bool CPopupNoteDlg::HasUnsavedText() const {
  if (readOnly_ || annotation_ == nullptr || book_ == nullptr) return false;
  const QString text = noteText();
  if (talkId_.compare(annotation_->name, Qt::CaseInsensitive) == 0) return text != annotation_->contents;
  const CTalk* talk = findTalk();
  return talk != nullptr && talk->GetContent() != text;
}

bool CPopupNoteDlg::SaveText() {
  if (readOnly_ || annotation_ == nullptr || book_ == nullptr) return false;
  const QString text = noteText();
  bool changed = false;
  if (talkId_.compare(annotation_->name, Qt::CaseInsensitive) == 0 && text != annotation_->contents) {
    annotation_->SetContents(text);
    changed = true;
  }
  CTalk* talk = findTalk();
  const bool talkChanged = talk != nullptr && talk->SetContent(text) != 0;
  if (!changed && !talkChanged) return false;
  CPDFAnnotList* list = book_->GetAnnotList();
  // The entry is the note's own, or the object's when the note has none: either way the document keeps the text.
  const int number =
      talk != nullptr && talk->objectNumber > 0 ? talk->objectNumber : static_cast<int>(annotation_->objectNumber);
  if (AnnotEditScope selected = book_->Annotations().EditPage(annotation_->page);
      list != nullptr && number > 0 && selected) {
    if (const int i = list->FindByObjNum(number); i >= 0) {
      list->SetContents(i, text);
      // A free text's appearance fits its box to the text: built now, for the box read back.
      selected.buildAppearances();
      double x1, y1, x2, y2;
      if (annotation_->type == annot_type::kFreeText && number == static_cast<int>(annotation_->objectNumber) &&
          list->GetRect(i, x1, y1, x2, y2, true)) {
        annotation_->SetShapeRect(x1, y1, x2, y2);
        annotation_->rect = {x1, y1, x2, y2};
      }
    }
  }
  if (talkChanged) book_->GetTalkClient()->modified = true;
  book_->Annotations().MarkChanged();
  const int index = annotationIndex();
  if (index >= 0 && book_->GetView() != nullptr) {
    // A reply just added tells the page its note was edited before the pane shows the new text.
    if (isReplyMode() && caret_)
      book_->GetView()->PostNotify(BookNotification::kAnnotsChanged,
                                   NotifyArg::packed(notify_reason::kNoteEdited, index));
    const bool reply = talk != nullptr && talk->GetParent() != nullptr;
    book_->GetView()->SendNotify(
        BookNotification::kAnnotsChanged,
        NotifyArg::packed(reply ? notify_reason::kPaneSelect : notify_reason::kPropertiesChanged, index));
  }
  return true;
}

void CPopupNoteDlg::PositionFromPopupRect(CPDFBook* book) {
  // A reply's window is placed by its owner and has no place on the page.
  if (book == nullptr || annotation_ == nullptr || isReplyMode()) return;
  const qreal ratio = ratioOf(parentWidget());
  if (annotation_->popupWidth < 1 || annotation_->popupHeight < 1) {
    // A note without a place of its own opens at the bottom right of its annotation, at the window's size.
    PlaceNewPopup(*annotation_, book, static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
  }
  const QPoint corner = book->Coords().PageToWindowPoint(annotation_->page, static_cast<float>(annotation_->popupX),
                                                         static_cast<float>(annotation_->popupY));
  QRect placed((QPointF(corner) / ratio).toPoint(), QSize(static_cast<int>(annotation_->popupWidth / ratio),
                                                          static_cast<int>(annotation_->popupHeight / ratio)));
  // A place near the window's edge opens the note inside the window all the same, shifted as a moved note is; the
  // place on the page stays the note's until the user moves it.
  if (const QWidget* parent = parentWidget()) placed = keptInside(placed, parent->rect());
  setGeometry(placed);
}

void PlaceNewPopup(CVeltoAnnotation& annotation, const CPDFBook* book, int width, int height) {
  annotation.popupWidth = width;
  annotation.popupHeight = height;
  double x = annotation.rect.x2, y = annotation.rect.y1;
  KeepPopupOnPage(book, annotation.page, width, height, x, y);
  annotation.popupX = x;
  annotation.popupY = y;
}

void KeepPopupOnPage(const CPDFBook* book, int page, int width, int height, double& x, double& y) {
  const auto box = book != nullptr ? book->GetPageBox(page) : std::nullopt;
  if (!box) return;
  const auto [x1, y1, x2, y2] = *box;
  const double left = std::min(x1, x2), right = std::max(x1, x2);
  const double bottom = std::min(y1, y2), top = std::max(y1, y2);
  x = std::max(std::min(x, right - width), left);
  y = std::min(std::max(y, bottom + height), top);
}

QImage CPopupNoteDlg::CaptureBitmap() {
  rendering_ = true;
  const bool editShown = edit_->isVisible();
  // The window draws the text itself, so the picture needs no live text field.
  edit_->setVisible(false);
  const QImage picture = grab().toImage();
  edit_->setVisible(editShown);
  rendering_ = false;
  return picture;
}

int CPopupNoteDlg::StorePopupState(CPDFBook* book) {
  if (book == nullptr || annotation_ == nullptr || parentWidget() == nullptr || isReplyMode() || caret_) return -1;
  CVeltoAnnotation& a = *annotation_;
  a.popupPicture = CaptureBitmap();
  const qreal ratio = ratioOf(parentWidget());
  double x = a.popupX, y = a.popupY;
  if (moved_) {
    int page = a.page;
    const QPointF point = book->Coords().WindowToPagePoint(&page, (QPointF(pos()) * ratio).toPoint());
    x = point.x();
    y = point.y();
  }
  const int w = static_cast<int>(width() * ratio), h = static_cast<int>(height() * ratio);
  // A note moved past the page's edge is stored inside the crop box all the same.
  if (moved_) KeepPopupOnPage(book, a.page, w, h, x, y);
  moved_ = false;
  if (x == a.popupX && y == a.popupY && w == a.popupWidth && h == a.popupHeight) return 0;
  a.popupX = x;
  a.popupY = y;
  a.popupWidth = w;
  a.popupHeight = h;
  if (CPDFAnnotList* list = book->GetAnnotList(); list != nullptr && a.objectNumber > 0) {
    if (AnnotEditScope selected = book->Annotations().EditPage(a.page); selected) {
      if (const int i = list->FindByObjNum(static_cast<int>(a.objectNumber)); i >= 0) {
        // The pixel size is stored as the rectangle's size in points, as notes have always been read back.
        const int popup = list->GetRefEntry(i, "Popup");
        const int p = popup > 0 ? list->FindByObjNum(popup) : -1;
        if (p >= 0) {
          list->SetRect(p, false, x, y - h, x + w, y);
        } else {
          list->SetPopup(i, a.popupOpen, x, y - h, x + w, y);
        }
      }
    }
  }
  if (CTalk* talk = findTalk()) {
    const std::string record = a.SaveToXMLString().toStdString();
    talk->SetAppearance(a.page, record);
    book->GetTalkClient()->modified = true;
  }
  book->Annotations().MarkChanged();
  if (book->GetView() != nullptr) {
    book->GetView()->PostNotify(BookNotification::kAnnotsChanged,
                                NotifyArg::packed(notify_reason::kPropertiesChanged, annotationIndex()));
  }
  return 1;
}

int RenderOpenPopupBitmaps(CPDFBook* book, QWidget* parent, const CVeltoAnnotation* live) {
  CVeltoAnnotManager* manager = book != nullptr ? book->GetAnnotManager() : nullptr;
  if (manager == nullptr || parent == nullptr) return 0;
  int made = 0;
  // Only notes that are open have pictures to make or drop: a page of a thousand objects has few of them.
  for (CVeltoAnnotation* a : manager->WithPopupsOpen()) {
    if (a == live) continue;
    if (!book->Navigation().IsPageVisible(a->page) || !manager->IsShown(a, a->page)) {
      a->popupPicture = QImage();
      continue;
    }
    // A note keeps its picture until it changes; only one without a picture is rendered.
    if (!a->popupPicture.isNull() || a->popupWidth < 1 || a->popupHeight < 1) continue;
    a->popupPicture = RenderPopupPicture(book, parent, *a);
    ++made;
  }
  return made;
}

QImage RenderPopupPicture(CPDFBook* book, QWidget* parent, CVeltoAnnotation& annotation) {
  QPointer<QWidget> focus = QApplication::focusWidget();
  CPopupNoteDlg window(parent);
  window.hide();
  window.SetAnnotation(&annotation);
  window.SetBook(book);
  window.SetTalkId(annotation.name);
  window.Create();
  window.PositionFromPopupRect(book);
  QImage picture = window.CaptureBitmap();
  window.DetachAnnotation();
  if (focus != nullptr && QApplication::focusWidget() != focus) focus->setFocus(Qt::OtherFocusReason);
  return picture;
}
