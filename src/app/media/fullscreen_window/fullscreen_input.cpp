// The full-screen window's mouse, wheel and keyboard input: the tool and the layers first, then the window's own
// scrolling, page turning and zooming, and the full-screen key table.

#include <QContextMenuEvent>
#include <QKeyEvent>

#include "app/media/fullscreen_window/fullscreen_keys.h"
#include "app/media/fullscreen_window/fullscreen_wnd.h"
#include "app/view/commands/view_commands.h"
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
  if (!pressReachesPages(mouse)) return;
  if (tool()) {
    const bool taken = tool()->OnLButtonDown(mouse);
    // The zoom tools act once, then the hand is back.
    if (IsZoomTool(toolId())) selectHandTool();
    if (taken) return;
  }
  if (offerLayers(&CLayerBase::OnLButtonDown, mouse)) return;
  // The page is dragged where it is larger than the window.
  turnOrDragPage(mouse, widerThanClient() || tallerThanClient());
}

void CFullScreenWnd::onMouseMove(const ViewMouse& mouse) {
  if (host_) host_->pointerMoved(clientToGlobal(mouse.point));
  PageWindowBase::onMouseMove(mouse);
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

//----- Wheel

void CFullScreenWnd::onWheelScroll(int delta, const ViewMouse& mouse) {
  // Without scroll bars the window scrolls where the layout is taller than it, by "ScrollSize" a line.
  const bool taller = tallerThanClient();
  const int before = scrollPosition().y();
  if (const int lines = delta / wheelUnit(mouse.modifiers); taller && lines != 0)
    ScrollTo(scrollPosition().x(), before - lines * scrollStep());
  turnPageByWheel(delta, scrollPosition().y() != before, [taller] { return taller; });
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
  if (!offerKey(key)) handleOwnKey(key);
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
      if (isSlideShowRunning()) stopSlideShow();
      if (toolId() != cmd::kHandTool && toolId() != cmd::kTextSelectTool) selectHandTool();
    }
    return true;
  }
  if (!hasOpenBook()) return false;
  if (IsPageKey(key.key)) {
    const bool forward = key.key != Qt::Key_PageUp;
    if (!key.control() && tallerThanClient()) {
      const QPoint before = scrollPosition();
      ScrollTo(before.x(), before.y() + (forward ? clientSize().height() : -clientSize().height()));
      if (scrollPosition() != before) return true;
    }
    turnPageByKey(forward, key.control());
    return true;
  }
  if (const int arrow = ArrowCommandOf(key)) {
    executeCommand(arrow);
    return true;
  }
  return false;
}

void CFullScreenWnd::goPrevious() {
  giveFocus();
  if (hasOpenBook() && isEnabled() && book()->Navigation().CanGoPrev()) book()->Navigation().GoPrevPage();
}

void CFullScreenWnd::goNext() {
  giveFocus();
  if (hasOpenBook() && isEnabled() && book()->Navigation().CanGoNext()) book()->Navigation().GoNextPage();
}
