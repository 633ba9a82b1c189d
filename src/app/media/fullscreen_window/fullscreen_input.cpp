// The full-screen window's mouse, wheel and keyboard input: the tool and the layers first, then the window's own
// scrolling, page turning and zooming, and the full-screen key table.

#include <QContextMenuEvent>
#include <QKeyEvent>

#include "app/media/fullscreen_window/fullscreen_keys.h"
#include "app/media/fullscreen_window/fullscreen_wnd.h"
#include "app/view/commands/view_commands.h"
#include "app/view/page_window/hand_tracker.h"
#include "app/view/page_window/page_moves.h"
#include "app/view/page_window/view_modes.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"

namespace cmd = view_command;

namespace {

// The keys that go to the window's own handling before any key table: the accelerators never see them.
bool IsPageKey(int key) { return key == Qt::Key_Space || key == Qt::Key_PageUp || key == Qt::Key_PageDown; }

bool IsZoomTool(int id) { return id == cmd::kZoomInTool || id == cmd::kZoomOutTool; }

// The digits of the main keyboard that scroll as the arrows do; the keypad's are not among them.
int ArrowCommandOf(const ViewKey& key) {
  const bool keypad = key.modifiers.testFlag(Qt::KeypadModifier);
  switch (key.key) {
    case Qt::Key_Left:
      return cmd::kScrollLeft;
    case Qt::Key_Up:
      return cmd::kScrollUp;
    case Qt::Key_Right:
      return cmd::kScrollRight;
    case Qt::Key_Down:
      return cmd::kScrollDown;
    case Qt::Key_4:
      return keypad ? 0 : cmd::kScrollLeft;
    case Qt::Key_8:
      return keypad ? 0 : cmd::kScrollUp;
    case Qt::Key_6:
      return keypad ? 0 : cmd::kScrollRight;
    case Qt::Key_2:
      return keypad ? 0 : cmd::kScrollDown;
    default:
      return 0;
  }
}

}  // namespace

//----- Mouse

void CFullScreenWnd::onLButtonDown(const ViewMouse& mouse) {
  giveFocus();
  if (!hasOpenBook() || outsideArticleBead(mouse.point)) return;
  CPDFBook& b = *book();
  b.Navigation().UpdateCurrentPage(QRect(mouse.point, QSize(0, 0)));
  if (tool()) {
    const bool taken = tool()->OnLButtonDown(mouse);
    // The zoom tools act once, then the hand is back.
    if (IsZoomTool(toolId())) selectHandTool();
    if (taken) return;
  }
  if (offerLayers(&CLayerBase::OnLButtonDown, mouse)) return;
  const QPoint layout = mouse.point + scrollPosition();
  if (b.PageTurn().OnLButtonDown(layout.x(), layout.y())) return;
  if (widerThanClient() || tallerThanClient()) {
    handDragging_ = true;
    showCursor(QCursor(Qt::ClosedHandCursor));
    CHandTracker hand(*this, book());
    hand.track(mouse.point);
    handDragging_ = false;
    if (toolCursor()) showCursor(*toolCursor());
  }
}

void CFullScreenWnd::onMouseMove(const ViewMouse& mouse) {
  if (host_) host_->pointerMoved(clientToGlobal(mouse.point));
  if (!hasOpenBook() || outsideArticleBead(mouse.point)) return;
  if (offerToolThenLayers(&CToolBase::OnMouseMove, &CLayerBase::OnMouseMove, mouse)) return;
  // Only the hand and the painting tool follow what the book offers under the pointer.
  if (toolId() == cmd::kHandTool || toolId() == cmd::kPaintTool) {
    const QPoint layout = mouse.point + scrollPosition();
    book()->PageTurn().OnMouseMove(layout.x(), layout.y());
  } else {
    book()->PageTurn().ClearCursor();
  }
}

void CFullScreenWnd::onRButtonDown(const ViewMouse& mouse) {
  // Outside an article's bead the press does nothing, not even the menu.
  if (outsideArticleBead(mouse.point)) return;
  if (offerToolThenLayers(&CToolBase::OnRButtonDown, &CLayerBase::OnRButtonDown, mouse)) return;
  showContextMenu(mouse.point);
}

void CFullScreenWnd::showContextMenu(QPoint client) {
  if (contextMenuHidden_ || !host_) return;
  host_->showContextMenu(kContextMenu, clientToGlobal(client));
}

std::optional<QCursor> CFullScreenWnd::chooseCursor() const { return toolOrPageTurnCursor(handDragging_); }

//----- Wheel

void CFullScreenWnd::onWheel(int delta, const ViewMouse& mouse) {
  if (!hasOpenBook() || delta == 0) return;
  CPDFBook& b = *book();
  if (mouse.control()) {
    if (isUpdateLocked()) return;
    const int zoom = SteppedZoom(b, delta > 0, std::abs(delta) / kWheelNotch);
    const PagePoint point = PagePointAtClient(b, mouse.point, -1);
    fitKind_ = FitKind::kNone;
    LockUpdate();
    b.SetZoomPercent(zoom);
    updateScrollRange();
    UpdateScrollerButtons();
    const QPoint target = ScrollForPagePoint(b, point) - mouse.point;
    ScrollTo(target.x(), target.y());
    UnlockUpdate();
    return;
  }
  const bool taller = tallerThanClient();
  if (taller) {
    const int lines = delta / wheelUnit(mouse.modifiers);
    const int before = scrollPosition().y();
    if (lines != 0) ScrollTo(scrollPosition().x(), before - lines * scrollStep());
    if (scrollPosition().y() != before) {
      pageTurnWheel_.reset();
      return;
    }
  }
  // A page turns for a whole notch only: a touchpad's line-sized pieces would otherwise turn a page each.
  delta = pageTurnWheel_.take(delta, kWheelNotch);
  if (delta == 0) return;
  if (b.GetViewMode() == 0) {
    postCommand(delta > 0 ? cmd::kPreviousPage : cmd::kNextPage);
  } else if (delta > 0) {
    if (!b.Navigation().CanGoPrev()) return;
    b.Navigation().GoPrevPage();
    if (taller) ScrollToPage(b.Navigation().CurrentPage(), 2);
  } else if (b.Navigation().CanGoNext()) {
    b.Navigation().GoNextPage();
  }
}

//----- Keyboard

bool CFullScreenWnd::preTranslateKey(QKeyEvent& event) {
  if (PageWindowBase::preTranslateKey(event)) return true;
  if (IsPageKey(event.key())) {
    // Straight to the window's key handling; their releases go nowhere.
    if (event.type() != QEvent::KeyRelease) {
      onKeyDown({event.key(), event.modifiers(), std::max(1, event.count()), event.isAutoRepeat(), event.text()});
    }
    return true;
  }
  if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride) return false;
  return runKeyTableCommand(event);
}

bool CFullScreenWnd::runKeyTableCommand(const QKeyEvent& event) {
  const std::optional<int> command = FullScreenKeyCommand(QKeySequence(event.keyCombination()));
  if (!command) return false;
  // The frame's chain holds the window's and the frame's own commands; alone, the window's chain. A clip's frame
  // may stand inside another window, whose commands are not the clip's.
  QWidget* frame = parentWidget();
  while (frame && !velto::platform::CommandRouter::of(frame) && !frame->isWindow()) frame = frame->parentWidget();
  if (frame && velto::platform::CommandRouter::of(frame)) {
    velto::platform::deliverCommand(frame, *command, true);
  } else {
    executeCommand(*command);
  }
  return true;
}

void CFullScreenWnd::onKeyDown(const ViewKey& key) {
  if (tool() && tool()->OnKeyDown(key)) return;
  for (const auto& layer : layers())
    if (layer->OnKeyDown(key)) return;
  handleOwnKey(key);
}

void CFullScreenWnd::onKeyUp(const ViewKey& key) {
  // Key releases reach neither the tool nor the layers here.
  (void)key;
}

bool CFullScreenWnd::handleOwnKey(const ViewKey& key) {
  if (key.key == Qt::Key_Escape) {
    if (fullScreen_) {
      if (host_) host_->closeFrame();
    } else {
      executeCommand(cmd::kDeselect);
      if (slideShowRunning_) stopSlideShow();
      if (toolId() != cmd::kHandTool && toolId() != cmd::kTextSelectTool) selectHandTool();
    }
    return true;
  }
  if (!hasOpenBook()) return false;
  if (key.key == Qt::Key_Space || key.key == Qt::Key_PageDown) {
    pageForward(key.control());
    return true;
  }
  if (key.key == Qt::Key_PageUp) {
    pageBackward(key.control());
    return true;
  }
  if (const int arrow = ArrowCommandOf(key)) {
    executeCommand(arrow);
    return true;
  }
  return false;
}

void CFullScreenWnd::pageForward(bool control) {
  CPDFBook& b = *book();
  const bool article = b.GetViewMode() == 0;
  if (control) {
    if (article) {
      postCommand(cmd::kNextPage);
    } else {
      executeCommand(cmd::kLastPage);
      ScrollToPage(b.GetPageCount(), 2);
    }
    return;
  }
  if (tallerThanClient()) {
    const QPoint before = scrollPosition();
    ScrollTo(before.x(), before.y() + clientSize().height());
    if (scrollPosition() != before) return;
  }
  if (article) {
    postCommand(cmd::kNextPage);
  } else if (b.Navigation().CanGoNext()) {
    b.Navigation().GoNextPage();
  }
}

void CFullScreenWnd::pageBackward(bool control) {
  CPDFBook& b = *book();
  const bool article = b.GetViewMode() == 0;
  if (control) {
    if (article) {
      postCommand(cmd::kPreviousPage);
    } else {
      executeCommand(cmd::kFirstPage);
      ScrollToPage(1, 0);
    }
    return;
  }
  if (tallerThanClient()) {
    const QPoint before = scrollPosition();
    ScrollTo(before.x(), before.y() - clientSize().height());
    if (scrollPosition() != before) return;
  }
  if (article) {
    postCommand(cmd::kPreviousPage);
  } else if (b.Navigation().CanGoPrev()) {
    b.Navigation().GoPrevPage();
    ScrollToPage(b.Navigation().CurrentPage(), 2);
  }
}

void CFullScreenWnd::goPrevious() {
  giveFocus();
  if (hasOpenBook() && isEnabled() && book()->Navigation().CanGoPrev()) book()->Navigation().GoPrevPage();
}

void CFullScreenWnd::goNext() {
  giveFocus();
  if (hasOpenBook() && isEnabled() && book()->Navigation().CanGoNext()) book()->Navigation().GoNextPage();
}
