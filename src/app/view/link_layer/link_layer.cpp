/*
 * Sorts the window's input by the current tool: the link-editing tool goes to the selection code,
 * the hand and painting tools follow links, and the media layer gets its share of drawing,
 * notifications and context menus. A press is tracked to its end inside pressLink, and only then
 * is the link looked up again and its action run. hoverAnnot_ and hoverPage_ carry the entered
 * annotation from one mouse move to the next and go back to 0 when a press on a link, a release or
 * a change of book or pages makes them stale.
 */
#include "app/view/link_layer/link_layer.h"

#include <QString>

#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/view/link_layer/link_media.h"
#include "app/view/link_layer/link_timers.h"
#include "app/view/page_window/page_window.h"
#include "app/view/page_window/resource_cursors.h"
#include "app/view/trackers/link_tracker.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/layout/actions/book_actions.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/link/link.h"
#include "engine/annot/media/link_rendition.h"

CLayerLink::CLayerLink(CPDFBook* book, PageWindow* owner)
    : CLayerBase(kName, book, owner), media_(std::make_unique<LinkMediaLayer>(*this)) {
  registerCommands();
  media_->registerCommands();
}

void CLayerLink::SetTimers(std::unique_ptr<LinkTimers> timers) { media_->SetTimers(std::move(timers)); }

// Defined here because unique_ptr needs the whole LinkMediaLayer type to delete it, and the header
// only declares the class.
CLayerLink::~CLayerLink() = default;

void CLayerLink::SetStickerManager(CStickerAnimationManager* manager) { stickerManager_ = manager; }

void CLayerLink::Attach(CPDFBook* book, PageWindow* owner) {
  // The base goes first, so book() and owner() already answer the new ones when the media layer
  // attaches.
  CLayerBase::Attach(book, owner);
  // Object numbers from the old book could name other things in the new one.
  hoverAnnot_ = hoverPage_ = 0;
  selection_.clear();
  if (media_) media_->Attach();
}

void CLayerLink::OnDestroy(bool final) {
  if (media_) media_->OnDestroy(final);
  hoverAnnot_ = hoverPage_ = 0;
  selection_.clear();
  dragOffset_ = {};
  dragRect_.reset();
}

bool CLayerLink::bookOpen() const { return book() != nullptr && book()->IsOpen(); }

int CLayerLink::currentTool() const {
  return bookView() != nullptr ? static_cast<int>(bookView()->GetCurrentTool()) : kHandTool;
}

void CLayerLink::runAnnotationAction(Annot* annot, const char* trigger) const {
  // Null is accepted so that a failed lookup can be passed straight in; past this test the book
  // must be open.
  if (annot == nullptr) return;
  if (LinkAction* action = annot->getAdditionalAction(trigger)) {
    const QString name = QString::fromLatin1(trigger);
    book()->Actions().ExecuteAction(action, annot, nullptr, &name);
  }
}

int CLayerLink::Show(bool show) {
  const int count = CLayerBase::Show(show);
  media_->OnShow();
  return count;
}

void CLayerLink::Draw(QPainter& painter) {
  if (!bookOpen()) return;
  if (pressed_ != nullptr && showCount() > 0) pressed_->paint(painter);
  media_->Draw(painter);
  // The selection is state, drawn over everything else of the layer.
  drawLinkSelection(painter);
}

bool CLayerLink::OnLButtonDown(const ViewMouse& mouse) {
  if (!bookOpen()) return true;
  const int tool = currentTool();
  if (tool == kLinkEditTool) return pressInEditTool(mouse);
  EmptyLinkSelection();
  if (tool != kHandTool && tool != kPaintTool) return false;
  return pressLink(mouse);
}

bool CLayerLink::pressLink(const ViewMouse& mouse) {
  CPDFBook& b = *book();
  int page = -1;
  b.Coords().WindowToPagePoint(&page, mouse.point);
  const Link* link = b.Actions().FindLinkAt({mouse.point.x(), mouse.point.y()});
  if (link == nullptr || owner() == nullptr) return false;
  // With no hovered annotation on record, the next mouse move over one in the hand tool runs its
  // enter action again.
  hoverAnnot_ = hoverPage_ = 0;
  const Ref ref = link->getAnnotRef();
  const PDFDoc* document = b.GetPDFDoc();
  // The tracker copies what it needs of the link now: the press may outlive the page's links.
  CLinkTracker tracker(*owner(), &b, *link, page);
  // Paints during track draw the press through this pointer. It points into this call's stack, so
  // it must be null again before the method returns.
  pressed_ = &tracker;
  if (ref.num > 0) runAnnotationAction(b.Actions().FindAnnotByRef(ref.num, ref.gen, page), "D");
  tracker.track(mouse.point);
  pressed_ = nullptr;
  // The document may have closed or changed under the press; then the link it pressed is gone.
  if (!tracker.inside() || !bookOpen() || b.GetPDFDoc() != document) return true;
  // Whatever lies under the point now must still be the pressed link by its reference, or a link
  // that took its place would be followed.
  Link* again = b.Actions().FindLinkAt({mouse.point.x(), mouse.point.y()});
  if (again == nullptr || again->getAnnotRef() != ref) return true;
  Annot* annot = ref.num > 0 ? b.Actions().FindAnnotByRef(ref.num, ref.gen, page) : nullptr;
  // An annotation's own main action stands in for the link's.
  LinkAction* action = annot != nullptr ? annot->getAdditionalAction() : nullptr;
  if (action == nullptr) action = again->getAction();
  int clickedPage = page;
  const QPointF pagePoint = b.Coords().WindowToPagePoint(&clickedPage, mouse.point);
  // The media layer gets the point and the Shift state beforehand, as ExecuteAction is given
  // neither.
  media_->BeforeLinkAction(action, page, pagePoint, mouse.shift());
  b.Actions().ExecuteAction(action, annot);
  // The follow may have opened another document: the annotation went with the old one.
  if (bookOpen() && b.GetPDFDoc() == document) runAnnotationAction(annot, "U");
  return true;
}

bool CLayerLink::OnLButtonUp(const ViewMouse& mouse) {
  if (!bookOpen()) return true;
  hoverAnnot_ = hoverPage_ = 0;
  // The up action goes to the annotation under the release, wherever the button went down.
  runAnnotationAction(book()->Actions().FindAnnotAt({mouse.point.x(), mouse.point.y()}), "U");
  return false;
}

bool CLayerLink::OnMouseMove(const ViewMouse& mouse) {
  if (!bookOpen()) return true;
  const int tool = currentTool();
  if (tool == kLinkEditTool) {
    if (const auto hit = HitTestSelectionHandle(mouse.point)) {
      showCursorFor(hit->second);
      return true;
    }
    if (book()->Actions().FindLinkAt({mouse.point.x(), mouse.point.y()}) == nullptr) return false;
    if (owner() != nullptr) owner()->showCursor(ResourceCursor(kLinkCursor));
    return true;
  }
  if (tool != kHandTool) return false;
  CPDFBook& b = *book();
  Annot* annot = b.Actions().FindAnnotAt({mouse.point.x(), mouse.point.y()});
  // Going from annotation 12 to 15 runs X for 12 and then E for 15; going from 12 to bare page
  // gives 0 and runs X alone; staying on 12 runs neither.
  const int key = annot != nullptr ? annot->getRef().num : 0;
  if (hoverAnnot_ != 0 && hoverAnnot_ != key) {
    // Every annotation that was entered is left again, whatever kind it is.
    runAnnotationAction(b.Actions().FindAnnotByRef(hoverAnnot_, -1, hoverPage_), "X");
  }
  if (key != 0 && key != hoverAnnot_) runAnnotationAction(annot, "E");
  hoverAnnot_ = key;
  // Kept with the number because the exit action looks the annotation up by both.
  hoverPage_ = annot != nullptr ? annot->getPageNum() : 0;
  return false;
}

bool CLayerLink::OnLButtonDblClk(const ViewMouse& mouse) {
  if (!bookOpen() || currentTool() != kLinkEditTool) return false;
  int page = -1;
  book()->Coords().WindowToPagePoint(&page, mouse.point);
  const Link* link = book()->Actions().FindLinkAt({mouse.point.x(), mouse.point.y()});
  if (link == nullptr) return false;
  // An action the dialog cannot edit answers 0, and the double click is then offered further.
  return EditLinkProperties({page, link->getAnnotRef().num}) != 0;
}

bool CLayerLink::OnRButtonDown(const ViewMouse& mouse) {
  if (!bookOpen()) return true;
  if (currentTool() != kHandTool && currentTool() != kLinkEditTool) return false;
  if (currentTool() == kHandTool) {
    // Cleared first, so a press that hits no link leaves no annotation from an earlier menu.
    media_->setMenuMediaAnnot(0);
    if (const Link* link = book()->Actions().FindLinkAt({mouse.point.x(), mouse.point.y()});
        link && link->getAnnotRef().num > 0) {
      const Ref ref = link->getAnnotRef();
      Annot* annot = book()->Actions().FindAnnotByRef(ref.num, ref.gen, 0);
      const bool screen = annot != nullptr && annot->getType() != nullptr && annot->getType()->view() == "Screen";
      LinkAction* action = annot != nullptr ? annot->getAdditionalAction() : nullptr;
      auto* rendition = action != nullptr && action->getKind() == LinkActionKind::Rendition
                            ? static_cast<LinkRendition*>(action)
                            : nullptr;
      if (media_->OnContextMenu(mouse.point, ref.num, screen, rendition)) return true;
    }
  }
  // The menu works on the selection, so a right click on an unselected link does not select it.
  if (selection_.empty()) return false;
  showLinkContextMenu(mouse.point);
  return true;
}

bool CLayerLink::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  // This stands before the media layer, which may consume the code and end the method.
  if (code == BookNotification::kStopOffpageMedia) hoverAnnot_ = hoverPage_ = 0;
  if (media_->OnBookNotify(code, arg)) return true;
  switch (code) {
    case BookNotification::kVisibleRange:
    case BookNotification::kBookShown:
    case BookNotification::kDocumentClosing:
    case BookNotification::kDocumentReplaced:
      hoverAnnot_ = hoverPage_ = 0;
      break;
    default:
      break;
  }
  return false;
}

int CLayerLink::OnToolHitTest(QPoint point, ToolTipInfo& info) {
  if (!bookOpen()) return -1;
  const LinkAction* action = book()->Actions().GetLinkActionAt({point.x(), point.y()});
  if (action == nullptr || action->getKind() != LinkActionKind::URI) return -1;
  const GString* address = static_cast<const LinkURI*>(action)->getURI();
  if (address == nullptr || address->view().empty()) return -1;
  info.text = QString::fromUtf8(address->view().data(), static_cast<qsizetype>(address->view().size()));
  // A point at (200, 120) gives a square from (150, 70), 100 pixels a side.
  info.rect = QRect(point - QPoint(kToolTipReach, kToolTipReach), QSize(2 * kToolTipReach, 2 * kToolTipReach));
  return 1;
}
