// The main view's mouse, wheel and keyboard input: offered to the tool and the layers first, then the view's own
// scrolling, page turning and zooming.

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include "app/view/commands/view_commands.h"
#include "app/view/page_view/full_screen_mode.h"
#include "app/view/page_view/sorvik_view.h"
#include "app/view/page_window/hand_tracker.h"
#include "app/view/page_window/page_moves.h"
#include "app/view/page_window/view_modes.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"

namespace {

// The keys that the view handles before the shortcuts, whatever modifiers but Alt are held.
bool IsNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
      return true;
    default:
      return false;
  }
}

}  // namespace

//----- Mouse

void CSorvikView::onLButtonDown(const ViewMouse& mouse) {
  giveFocus();
  if (!hasOpenBook() || outsideArticleBead(mouse.point)) return;
  CPDFBook& b = *book();
  b.Navigation().UpdateCurrentPage(QRect(mouse.point, QSize(0, 0)));
  if (offerToolThenLayers(&CToolBase::OnLButtonDown, &CLayerBase::OnLButtonDown, mouse)) return;
  const QPoint layout = mouse.point + scrollPosition();
  if (b.PageTurn().OnLButtonDown(layout.x(), layout.y())) return;
  if (showsHorizontalScrollBar() || showsVerticalScrollBar()) {
    // The page follows the mouse until the button comes up; a drag that moved deselects nothing.
    handDragging_ = true;
    showCursor(QCursor(Qt::ClosedHandCursor));
    CHandTracker hand(*this, book());
    const bool moved = hand.track(mouse.point);
    handDragging_ = false;
    if (toolCursor()) showCursor(*toolCursor());
    if (moved) return;
  }
  deselectAll();
}

void CSorvikView::onMouseMove(const ViewMouse& mouse) {
  if (!hasOpenBook() || outsideArticleBead(mouse.point)) return;
  if (offerToolThenLayers(&CToolBase::OnMouseMove, &CLayerBase::OnMouseMove, mouse)) return;
  // Only the hand and the painting tool follow what the book offers under the pointer; the others leave no stale
  // hover behind for the next tool.
  if (toolId() == view_command::kHandTool || toolId() == view_command::kPaintTool) {
    const QPoint layout = mouse.point + scrollPosition();
    book()->PageTurn().OnMouseMove(layout.x(), layout.y());
  } else {
    book()->PageTurn().ClearCursor();
  }
}

void CSorvikView::onRButtonDown(const ViewMouse& mouse) {
  if (offerToolThenLayers(&CToolBase::OnRButtonDown, &CLayerBase::OnRButtonDown, mouse)) return;
  showContextMenu(mouse.point);
}

void CSorvikView::showContextMenu(QPoint client) {
  if (!host_) return;
  int menu = view_menu::kOtherTools;
  if (settings().applySkin) {
    menu = view_menu::kSkin;
  } else if (toolId() == view_command::kZoomInTool || toolId() == view_command::kZoomOutTool) {
    menu = view_menu::kZoomTools;
  } else if (toolId() == view_command::kTextSelectTool) {
    menu = view_menu::kTextTool;
  }
  host_->showContextMenu(menu, clientToGlobal(client));
}

std::optional<QCursor> CSorvikView::chooseCursor() const { return toolOrPageTurnCursor(handDragging_); }

//----- Wheel

void CSorvikView::onWheel(int delta, const ViewMouse& mouse) {
  if (!hasOpenBook() || delta == 0) return;
  CPDFBook& b = *book();
  if (mouse.control()) {
    if (isUpdateLocked()) return;
    // One step per notch: a fast turn zooms as far as its notches.
    const int zoom = SteppedZoom(b, delta > 0, std::abs(delta) / kWheelNotch);
    const PagePoint point = PagePointAtClient(b, mouse.point, -1);
    fitKind_ = FitKind::kNone;
    LockUpdate();
    b.SetZoomPercent(zoom);
    UpdateScrollSizes();
    const QPoint target = b.Coords().PageToLayoutPoint(point.page, point.x, point.y) - mouse.point;
    ScrollTo(target.x(), target.y());
    UnlockUpdate();
    return;
  }
  const int mode = b.GetViewMode();
  if (showsVerticalScrollBar()) {
    // The delta comes in whole units of a line each, so no line is lost to rounding whatever a notch scrolls.
    const int lines = delta / wheelUnit(mouse.modifiers);
    if (lines != 0 && OnScrollBy(0, -lines * scrollLine().height(), true)) {
      pageTurnWheel_.reset();
      return;
    }
    if (IsScrollMode(mode)) return;
  }
  // A page turns for a whole notch only: a touchpad's line-sized pieces would otherwise turn a page each.
  delta = pageTurnWheel_.take(delta, kWheelNotch);
  if (delta == 0) return;
  if (mode == 0) {
    postCommand(delta > 0 ? view_command::kPreviousPage : view_command::kNextPage);
    return;
  }
  if (delta > 0) {
    if (!b.Navigation().CanGoPrev()) return;
    b.Navigation().GoPrevPage();
    if (showsVerticalScrollBar()) ScrollToPage(b.Navigation().CurrentPage(), 2);
  } else if (b.Navigation().CanGoNext()) {
    b.Navigation().GoNextPage();
  }
}

//----- Keyboard

bool CSorvikView::preTranslateKey(QKeyEvent& event) {
  if (isFullScreen() && fullScreen_->PreTranslateKey(event)) return true;
  if (PageWindowBase::preTranslateKey(event)) return true;
  // The navigation keys never reach the shortcuts from the view; held with Alt they are the system's keys, and
  // Alt+Left and Alt+Right go back and forward.
  if (!IsNavigationKey(event.key()) || event.modifiers().testFlag(Qt::AltModifier)) return false;
  const ViewKey key{event.key(), event.modifiers(), std::max(1, event.count()), event.isAutoRepeat(), event.text()};
  if (event.type() == QEvent::KeyRelease) {
    if (event.key() == Qt::Key_PageUp || event.key() == Qt::Key_PageDown || event.key() == Qt::Key_Space) onKeyUp(key);
    return true;
  }
  onKeyDown(key);
  return true;
}

void CSorvikView::goBackToPreviousPageBottom() {
  CPDFBook& b = *book();
  if (!b.Navigation().CanGoPrev()) return;
  b.Navigation().GoPrevPage();
  ScrollToPage(b.Navigation().CurrentPage(), 2);
}

void CSorvikView::onKeyDown(const ViewKey& key) {
  if (tool() && tool()->OnKeyDown(key)) return;
  for (const auto& layer : layers())
    if (layer->OnKeyDown(key)) return;
  if (!hasOpenBook()) return;
  CPDFBook& b = *book();
  const int mode = b.GetViewMode();
  const bool forward = key.key == Qt::Key_Space || key.key == Qt::Key_PageDown;
  const bool backward = key.key == Qt::Key_PageUp;
  if (!forward && !backward) return;
  if (key.control()) {
    if (mode == 0) {
      postCommand(forward ? view_command::kNextPage : view_command::kPreviousPage);
    } else if (forward) {
      executeCommand(view_command::kLastPage);
      ScrollToPage(b.GetPageCount(), 2);
    } else {
      executeCommand(view_command::kFirstPage);
      ScrollToPage(1, 0);
    }
    return;
  }
  if (showsVerticalScrollBar() && OnScrollBy(0, forward ? clientSize().height() : -clientSize().height(), true)) return;
  if (mode == 0) {
    postCommand(forward ? view_command::kNextPage : view_command::kPreviousPage);
  } else if (forward) {
    if (b.Navigation().CanGoNext()) b.Navigation().GoNextPage();
  } else {
    goBackToPreviousPageBottom();
  }
}

void CSorvikView::onKeyUp(const ViewKey& key) { PageWindowBase::onKeyUp(key); }
