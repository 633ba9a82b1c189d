/*
 * Edits a book's link annotations from a selection held as page and object number. A press on a
 * handle leads to resizeLink and one on a link to moveLinks; both track the mouse to the end of
 * the drag and write the new rectangle only afterwards. Meanwhile the drag shows through dragRect_
 * or dragOffset_, which drawLinkSelection reads. Each write finds the entry again by its number
 * under a page's edit scope, and changed pages then go through linksChanged, which drops their
 * link records.
 */
#include <QMessageBox>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "app/shell/save/resource_popup_menu.h"
#include "app/view/link_layer/link_layer.h"
#include "app/view/link_layer/link_media.h"
#include "app/view/link_layer/link_strings.h"
#include "app/view/page_window/page_window.h"
#include "app/view/page_window/resource_cursors.h"
#include "app/view/trackers/move_tracker.h"
#include "app/view/trackers/scale_tracker.h"
#include "app/view/trackers/xor_feedback.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annotation.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/annot/link/link.h"

// The link-editing tool: a click selects the link under it (Ctrl adds or takes away), a drag moves the selected
// links, a handle of a selected link resizes it, Delete removes the selection after a question, and a double click
// or the context menu's Properties opens the link dialog.

void CLayerLink::registerCommands() {
  on(kLinkProperties, [this](velto::platform::CommandId) {
    if (!selection_.empty()) EditLinkProperties(selection_.front());
  });
  onUpdate(kLinkProperties, [this](velto::platform::CommandUpdate& u) { u.enable(bookOpen() && !selection_.empty()); });
  on(kLinkDelete, [this](velto::platform::CommandId) { OnEditDelete(); });
  onUpdate(kLinkDelete, [this](velto::platform::CommandUpdate& u) { u.enable(bookOpen() && !selection_.empty()); });
}

void CLayerLink::EmptyLinkSelection() {
  if (selection_.empty()) return;
  selection_.clear();
  repaintSelection();
}

void CLayerLink::repaintSelection() {
  if (owner() != nullptr) owner()->invalidateAll();
}

void CLayerLink::ToggleLinkSelection(const SelectedLink& link, bool control) {
  // A number of 0 or less means the link has no annotation entry to edit, so it is never selected.
  if (book() == nullptr || book()->GetAnnotManager() == nullptr || link.number <= 0) return;
  // With A and B selected, a plain click on A keeps both, so the drag that follows moves the
  // group, while a plain click on C selects only C.
  auto found = std::find(selection_.begin(), selection_.end(), link);
  if (found == selection_.end()) {
    if (!control) selection_.clear();
    selection_.push_back(link);
  } else if (control) {
    selection_.erase(found);
  }
  repaintSelection();
}

bool CLayerLink::IsLinkResizable(const SelectedLink& link) const {
  CPDFAnnotList* list = book() != nullptr ? book()->GetAnnotList() : nullptr;
  if (link.number <= 0 || list == nullptr) return false;
  // The calls below take no page, so the link's page must be selected first and stay selected
  // until the points are read.
  ScopedPageSelection selection(list, link.page);
  if (!selection) return false;
  const int i = list->FindByObjNum(link.number);
  if (i < 0) return false;
  std::vector<double> points;
  list->GetPoints(i, 0, points);
  // The values are x and y in turn, four points to a quadrilateral: 8 values give 8 / 2 / 4 = 1
  // and a fixed link, while none give 0 and a resizable one.
  return points.size() / 2 / 4 == 0;
}

QRect CLayerLink::LinkWindowRect(const SelectedLink& link) const {
  if (!bookOpen()) return {};
  const Link* l = book()->Actions().FindLinkByObjNum(link.page, link.number);
  if (l == nullptr) return {};
  return book()->Coords().PageToWindowRect(link.page, l->getX1(), l->getY1(), l->getX2(), l->getY2()).normalized();
}

std::optional<std::pair<CLayerLink::SelectedLink, int>> CLayerLink::HitTestSelectionHandle(QPoint point) const {
  // Where handles of two links overlap, the link selected earlier answers.
  for (const SelectedLink& link : selection_) {
    if (!book()->Navigation().IsPageVisible(link.page) || !IsLinkResizable(link)) continue;
    const QRect r = LinkWindowRect(link);
    if (r.isNull()) continue;
    const int handle = CVeltoAnnotation::HitTestHandle(r, point);
    if (handle >= 0 && handle <= 7) return std::make_pair(link, handle);
  }
  return std::nullopt;
}

void CLayerLink::showCursorFor(int handle) {
  if (owner() == nullptr) return;
  // Indexed by the handle numbers 0 to 7 that HitTestSelectionHandle lets through; handle 5, for
  // one, gets the horizontal cursor.
  static constexpr int kByHandle[] = {kResizeFallingCursor,  kResizeRisingCursor,    kResizeFallingCursor,
                                      kResizeRisingCursor,   kResizeVerticalCursor,  kResizeHorizontalCursor,
                                      kResizeVerticalCursor, kResizeHorizontalCursor};
  owner()->showCursor(ResourceCursor(kByHandle[handle]));
}

bool CLayerLink::pressInEditTool(const ViewMouse& mouse) {
  CPDFBook& b = *book();
  // Handles are tested before links, since a handle can lie over a link, which would turn the
  // resize into a move.
  if (const auto hit = HitTestSelectionHandle(mouse.point)) {
    const SelectedLink link = hit->first;
    // Only the resized link stays selected: dragRect_ replaces the rectangle of every selected
    // link in drawLinkSelection, so a group would collapse into one frame.
    selection_.clear();
    ToggleLinkSelection(link, false);
    resizeLink(link, hit->second, mouse.point);
    return true;
  }
  int page = -1;
  b.Coords().WindowToPagePoint(&page, mouse.point);
  const Link* link = b.Actions().FindLinkAt({mouse.point.x(), mouse.point.y()});
  if (link == nullptr) {
    EmptyLinkSelection();
    return false;
  }
  const SelectedLink picked{page, link->getAnnotRef().num};
  ToggleLinkSelection(picked, mouse.control());
  if (!IsLinkResizable(picked)) return true;
  moveLinks(mouse.point);
  return true;
}

void CLayerLink::resizeLink(const SelectedLink& link, int handle, QPoint point) {
  CPDFBook& b = *book();
  const QRect window = LinkWindowRect(link);
  CScaleTracker tracker(*owner(), &b, static_cast<ResizeHandle>(handle), EdgeRect::fromRect(window), [this, &tracker] {
    dragRect_ = tracker.currentRect().toRect();
    repaintSelection();
  });
  dragRect_ = window;
  const bool released = tracker.track(point);
  // Reset before the early return, so the next paint uses the link's own rectangle again.
  dragRect_.reset();
  // The book may have closed during the drag, and a press that never became a drag writes nothing
  // and keeps the link selected.
  if (!released || !tracker.started() || !bookOpen()) {
    repaintSelection();
    return;
  }
  int page = link.page;
  const PageRect r = b.Coords().WindowRectToPageRect(tracker.result(), &page);
  bool written = false;
  if (CPDFAnnotList* list = b.GetAnnotList()) {
    const AnnotEditScope selection = b.Annotations().EditPage(link.page);
    const int i = selection ? list->FindByObjNum(link.number) : -1;
    written = i >= 0 && list->SetRect(i, false, r.x1, r.y1, r.x2, r.y2) != 0;
  }
  selection_.clear();
  if (written) linksChanged(link.page);
  repaintSelection();
}

void CLayerLink::moveLinks(QPoint point) {
  CPDFBook& b = *book();
  owner()->showCursor(ResourceCursor(kMoveCursor));
  CMoveTracker tracker(*owner(), &b, point, [this, &tracker] {
    dragOffset_ = tracker.offset();
    repaintSelection();
  });
  const bool released = tracker.track(point);
  // Without this reset the frames would be drawn shifted by the drag a second time once the links
  // have moved.
  dragOffset_ = {};
  if (released && tracker.started() && bookOpen()) {
    // Links on pages 5, 3 and 5 leave {3, 5} after the sort and unique below, so each page is
    // refreshed once.
    std::vector<int> pages;
    for (const SelectedLink& link : selection_) pages.push_back(link.page);
    if (MoveSelectedLinks(tracker.startPoint(), tracker.startPoint() + tracker.offset()) > 0) {
      selection_.clear();
      std::sort(pages.begin(), pages.end());
      pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
      for (int page : pages) linksChanged(page);
    }
  }
  if (owner() != nullptr) owner()->showCursor(QCursor(Qt::ArrowCursor));
  repaintSelection();
}

// Changes only the rectangles; the caller passes the pages to linksChanged.
int CLayerLink::MoveSelectedLinks(QPoint from, QPoint to) {
  CPDFBook& b = *book();
  CPDFAnnotList* list = b.GetAnnotList();
  if (list == nullptr) return 0;
  int moved = 0;
  for (const SelectedLink& link : selection_) {
    if (!IsLinkResizable(link)) continue;
    int page = link.page;
    const QPointF a = b.Coords().WindowToPagePoint(&page, from);
    // The call above takes the page by pointer and may change it; both points must be measured on
    // the link's own page for their difference to be a distance there.
    page = link.page;
    const QPointF c = b.Coords().WindowToPagePoint(&page, to);
    const AnnotEditScope selection = b.Annotations().EditPage(link.page);
    const int i = selection ? list->FindByObjNum(link.number) : -1;
    double x1, y1, x2, y2;
    if (i < 0 || !list->GetRect(i, x1, y1, x2, y2, false)) continue;
    // Both corners get the same shift, so the size stays: points (100, 200) and (130, 180) give dx
    // 30 and dy -20, and x from 50 to 90 becomes 80 to 120.
    const double dx = c.x() - a.x(), dy = c.y() - a.y();
    list->SetRect(i, false, x1 + dx, y1 + dy, x2 + dx, y2 + dy);
    ++moved;
  }
  return moved;
}

void CLayerLink::linksChanged(int page) {
  CPDFBook& b = *book();
  b.SetModified(true);
  // The page's clip records go with its links: their players end first.
  media_->EndPagePlayers(page);
  b.ResetPageLinksLocked(page);
  b.Actions().InvalidateChangedAnnots();
  if (owner() != nullptr) owner()->invalidateAll();
}

int CLayerLink::DeleteSelectedLinks() {
  CPDFBook& b = *book();
  CPDFAnnotList* list = b.GetAnnotList();
  std::vector<int> pages;
  int deleted = 0;
  for (const SelectedLink& link : selection_) {
    if (list == nullptr) break;
    const AnnotEditScope selection = b.Annotations().EditPage(link.page);
    // Looked up afresh for each link, because deleting an entry may change the index of those
    // after it.
    const int i = selection ? list->FindByObjNum(link.number) : -1;
    if (i >= 0 && list->DeleteAnnotation(i) > 0) {
      ++deleted;
      pages.push_back(link.page);
    }
  }
  selection_.clear();
  // unique removes only neighbouring duplicates, hence the sort before it.
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  for (int page : pages) linksChanged(page);
  return deleted;
}

void CLayerLink::OnEditDelete() {
  if (!bookOpen() || selection_.empty() || owner() == nullptr) return;
  const QMessageBox::StandardButton answer =
      QMessageBox::question(owner()->widget(), LinkLayerString(kDeleteCaptionString),
                            LinkLayerString(kDeleteQuestionString), QMessageBox::Yes | QMessageBox::No);
  // The question runs an event loop in which the book may close, so it is tested again.
  if (answer != QMessageBox::Yes || !bookOpen()) return;
  DeleteSelectedLinks();
  book()->PageImages().PurgePageImages(0, false, 0, 0, 0, 0);
  owner()->invalidateAll();
}

bool CLayerLink::CanEdit(EditKind kind) const {
  if (kind == EditKind::kDeleteOrDeselect || static_cast<int>(kind) == 1) return !selection_.empty();
  return false;
}

void CLayerLink::showLinkContextMenu(QPoint client) {
  const QPoint global = owner()->clientToGlobal(client);
  QWidget* frame = owner()->widget() != nullptr ? owner()->widget()->window() : nullptr;
  trackPopupMenuFromResource(frame, kLinkEditMenu, global.x(), global.y());
}

void CLayerLink::drawLinkSelection(QPainter& painter) const {
  if (!bookOpen() || selection_.empty()) return;
  CPDFBook& b = *book();
  painter.save();
  painter.translate(dragOffset_);
  SetUpXorFrames(painter);
  // As the annotation layer's frames: the brown drawn solid, then once more along the hatch lines.
  const QColor brown = painter.background().color();
  // In opaque mode Qt would fill the gaps between the hatch lines with the background colour.
  painter.setBackgroundMode(Qt::TransparentMode);
  for (const QPen& pen : {QPen(brown, kFeedbackPenWidth), QPen(QBrush(brown, Qt::BDiagPattern), kFeedbackPenWidth)}) {
    painter.setPen(pen);
    for (const SelectedLink& link : selection_) {
      if (!b.Navigation().IsPageVisible(link.page)) continue;
      const QRect r = dragRect_ ? *dragRect_ : LinkWindowRect(link);
      if (!r.isNull()) painter.drawRect(r);
    }
  }
  // A second pass, so the handles lie over the frames of all links.
  for (const SelectedLink& link : selection_) {
    if (!b.Navigation().IsPageVisible(link.page)) continue;
    const QRect r = dragRect_ ? *dragRect_ : LinkWindowRect(link);
    if (r.isNull()) continue;
    // Filled handles mark a link that can be dragged, hollow ones a link that can only be edited
    // or deleted.
    if (IsLinkResizable(link)) {
      painter.setBrush(Qt::white);
      painter.setPen(Qt::NoPen);
    } else {
      painter.setBrush(Qt::NoBrush);
      painter.setPen(Qt::white);
    }
    CVeltoAnnotation::DrawResizeHandles(painter, r);
  }
  painter.restore();
}
