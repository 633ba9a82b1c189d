// What both page windows do alike with the mouse, the wheel and the page keys once the tool and the layers declined
// them: the book's page turning, dragging the page, zooming with Ctrl and turning pages.

#include <cstdlib>

#include "app/view/commands/view_commands.h"
#include "app/view/page_window/hand_tracker.h"
#include "app/view/page_window/page_moves.h"
#include "app/view/page_window/page_window_base.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"

namespace cmd = view_command;

//----- Mouse

bool PageWindowBase::pressReachesPages(const ViewMouse& mouse) {
  giveFocus();
  if (!bookIsOpen() || outsideArticleBead(mouse.point)) return false;
  book_->Navigation().UpdateCurrentPage(QRect(mouse.point, QSize(0, 0)));
  return true;
}

bool PageWindowBase::turnOrDragPage(const ViewMouse& mouse, bool canDrag) {
  const QPoint layout = mouse.point + scrollPosition();
  if (book_->PageTurn().OnLButtonDown(layout.x(), layout.y())) return true;
  if (!canDrag) return false;
  // The page follows the mouse until the button comes up.
  handDragging_ = true;
  showCursor(QCursor(Qt::ClosedHandCursor));
  CHandTracker hand(*this, book_);
  const bool moved = hand.track(mouse.point);
  handDragging_ = false;
  if (toolCursor_) showCursor(*toolCursor_);
  return moved;
}

void PageWindowBase::onMouseMove(const ViewMouse& mouse) {
  if (!bookIsOpen() || outsideArticleBead(mouse.point)) return;
  if (offerToolThenLayers(&CToolBase::OnMouseMove, &CLayerBase::OnMouseMove, mouse)) return;
  // Only the hand and the painting tool follow what the book offers under the pointer; the others leave no stale
  // hover behind for the next tool.
  if (toolId_ == cmd::kHandTool || toolId_ == cmd::kPaintTool) {
    const QPoint layout = mouse.point + scrollPosition();
    book_->PageTurn().OnMouseMove(layout.x(), layout.y());
  } else {
    book_->PageTurn().ClearCursor();
  }
}

//----- Wheel

void PageWindowBase::onWheel(int delta, const ViewMouse& mouse) {
  if (!bookIsOpen() || delta == 0) return;
  if (!mouse.control()) {
    onWheelScroll(delta, mouse);
    return;
  }
  if (isUpdateLocked()) return;
  CPDFBook& b = *book_;
  // One step per notch: a fast turn zooms as far as its notches.
  const int zoom = SteppedZoom(b, delta > 0, std::abs(delta) / kWheelNotch);
  const PagePoint point = PagePointAtClient(b, mouse.point, -1);
  fitKind_ = FitKind::kNone;
  LockUpdate();
  b.SetZoomPercent(zoom);
  followLayoutSize();
  moveTo(ScrollForPagePoint(b, point) - mouse.point);
  UnlockUpdate();
}

void PageWindowBase::turnPageByWheel(int delta, bool scrolled, const std::function<bool()>& showBottom) {
  if (scrolled) {
    pageTurnWheel_.reset();
    return;
  }
  // A page turns for a whole notch only: a touchpad's line-sized pieces would otherwise turn a page each.
  delta = pageTurnWheel_.take(delta, kWheelNotch);
  if (delta == 0) return;
  CPDFBook& b = *book_;
  if (b.GetViewMode() == 0) {
    postCommand(delta > 0 ? cmd::kPreviousPage : cmd::kNextPage);
  } else if (delta > 0) {
    if (!b.Navigation().CanGoPrev()) return;
    b.Navigation().GoPrevPage();
    if (showBottom()) ScrollToPage(b.Navigation().CurrentPage(), 2);
  } else if (b.Navigation().CanGoNext()) {
    b.Navigation().GoNextPage();
  }
}

//----- Page keys

void PageWindowBase::turnPageByKey(bool forward, bool control) {
  CPDFBook& b = *book_;
  const bool article = b.GetViewMode() == 0;
  if (article) {
    postCommand(forward ? cmd::kNextPage : cmd::kPreviousPage);
  } else if (control && forward) {
    executeCommand(cmd::kLastPage);
    ScrollToPage(b.GetPageCount(), 2);
  } else if (control) {
    executeCommand(cmd::kFirstPage);
    ScrollToPage(1, 0);
  } else if (forward) {
    if (b.Navigation().CanGoNext()) b.Navigation().GoNextPage();
  } else if (b.Navigation().CanGoPrev()) {
    b.Navigation().GoPrevPage();
    ScrollToPage(b.Navigation().CurrentPage(), 2);
  }
}
