/*
 * Holds what the drawing tools share: testing whether the pointer is over a visible page, turning
 * client points into page space, showing a drag's band and handing the finished object to the
 * book. A tool converts its points while the page drawn on is still current, sets that page on the
 * object and then commits it. The point conversions use the book unchecked, so a tool makes sure
 * of an open book first, for example through manager().
 */
#include "app/view/annotation_tools/annot_creator.h"

#include <algorithm>

#include "app/view/annotation_tools/shape_tracker.h"
#include "app/view/annotation_tools/tool_cursors.h"
#include "app/view/commands/view_commands.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/annotation.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"

CToolAnnotCreator::CToolAnnotCreator(CPDFBook* book, PageWindow* owner, int commandId, int cursorId)
    : CToolBase(book, owner, commandId) {
  setCursor(AnnotationToolCursor(cursorId));
}

void CToolAnnotCreator::Activate() {
  if (owner()) owner()->sendCommand(view_command::kDeselect);
}

void CToolAnnotCreator::Draw(QPainter& painter) {
  if (band_) band_->paint(painter);
}

void CToolAnnotCreator::showBand(const BandFeedback* band) {
  const QRect before = bandBounds_;
  band_ = band;
  bandBounds_ = band ? band->bounds() : QRect();
  if (owner()) owner()->invalidateClient(before.united(bandBounds_));
}

bool CToolAnnotCreator::OnMouseMove(const ViewMouse& mouse) {
  if (book() == nullptr || !book()->IsOpen() || owner() == nullptr) return false;
  if (overShownPage(mouse.point)) return true;
  owner()->showCursor(QCursor(Qt::ForbiddenCursor));
  return false;
}

bool CToolAnnotCreator::overShownPage(QPoint client) const {
  CPDFBook* b = book();
  if (b == nullptr || !b->IsOpen() || owner() == nullptr) return false;
  int page = -1;
  b->Coords().WindowToPagePoint(&page, client);
  if (page < 1 || !b->Navigation().IsPageVisible(page)) return false;
  // The page's rectangle is shifted by the scroll position before the test: a page top at 500 with
  // the window scrolled by 300 is compared at client 200.
  return b->GetPageWindowRect(page).translated(-owner()->scrollPosition()).contains(client);
}

CVeltoAnnotManager* CToolAnnotCreator::manager() const {
  return book() != nullptr && book()->IsOpen() ? book()->GetAnnotManager() : nullptr;
}

int CToolAnnotCreator::currentPage() const { return book() ? book()->Navigation().CurrentPage() : 0; }

QPointF CToolAnnotCreator::toPage(QPoint client) const {
  int page = currentPage();
  return book()->Coords().WindowToPagePoint(&page, client);
}

DRect CToolAnnotCreator::toPageBox(QPoint a, QPoint b) const {
  const QPointF p = toPage(a), q = toPage(b);
  // Ordered after the conversion, so the drag's direction does not matter: (90, 20) and (40, 70)
  // give the box 40, 20, 90, 70.
  return {std::min(p.x(), q.x()), std::min(p.y(), q.y()), std::max(p.x(), q.x()), std::max(p.y(), q.y())};
}

void CToolAnnotCreator::showPressCursor(int cursorId) const {
  if (owner()) owner()->showCursor(AnnotationToolCursor(cursorId));
}

void CToolAnnotCreator::restoreCursor() const {
  if (owner() && cursor()) owner()->showCursor(*cursor());
}

void CToolAnnotCreator::invalidateGrown(const QRect& client) const {
  if (owner())
    owner()->invalidateClient(
        client.normalized().adjusted(-kRepaintMargin, -kRepaintMargin, kRepaintMargin, kRepaintMargin));
}

int CToolAnnotCreator::CommitAnnotation(std::unique_ptr<CVeltoAnnotation> object, int imageId, int formObjNum) {
  if (book() == nullptr || object == nullptr) return -1;
  // Page and rectangle are read now, because the move below leaves the pointer null.
  const int page = object->page;
  const DRect r = object->GetRect();
  const int index = book()->Annotations().Add(std::move(object), imageId, formObjNum);
  if (index < 0) return -1;
  // The page images drawn before the entry was there go, and the object's place is drawn anew.
  book()->Actions().InvalidateChangedAnnots();
  // The rectangle is asked for again, as the stored object may differ from the one handed in; the
  // earlier one serves if no object is found.
  const CVeltoAnnotation* added = manager() ? manager()->GetAt(index) : nullptr;
  const DRect shown = added ? added->GetRect() : r;
  invalidateGrown(book()->Coords().PageToWindowRect(page, shown.x1, shown.y1, shown.x2, shown.y2));
  return index;
}
