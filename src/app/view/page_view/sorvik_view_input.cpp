// The main view's mouse, wheel and keyboard input: offered to the tool and the layers first, then the view's own
// scrolling, page turning and zooming.

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include "app/view/commands/view_commands.h"
#include "app/view/page_view/full_screen_mode.h"
#include "app/view/page_view/sorvik_view.h"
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
  if (!pressReachesPages(mouse)) return;
  if (offerToolThenLayers(&CToolBase::OnLButtonDown, &CLayerBase::OnLButtonDown, mouse)) return;
  // The page is dragged where there are scroll bars; a drag that moved deselects nothing.
  if (turnOrDragPage(mouse, showsHorizontalScrollBar() || showsVerticalScrollBar())) return;
  deselectAll();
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

//----- Wheel

void CSorvikView::onWheelScroll(int delta, const ViewMouse& mouse) {
  bool scrolled = false;
  if (showsVerticalScrollBar()) {
    // The delta comes in whole units of a line each, so no line is lost to rounding whatever a notch scrolls.
    const int lines = delta / wheelUnit(mouse.modifiers);
    scrolled = lines != 0 && OnScrollBy(0, -lines * scrollLine().height(), true);
    // A scroll mode with a bar only scrolls.
    if (!scrolled && IsScrollMode(book()->GetViewMode())) return;
  }
  turnPageByWheel(delta, scrolled, [this] { return showsVerticalScrollBar(); });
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

void CSorvikView::onKeyDown(const ViewKey& key) {
  if (offerKey(key) || !hasOpenBook()) return;
  const bool forward = key.key == Qt::Key_Space || key.key == Qt::Key_PageDown;
  if (!forward && key.key != Qt::Key_PageUp) return;
  const int screen = forward ? clientSize().height() : -clientSize().height();
  if (!key.control() && showsVerticalScrollBar() && OnScrollBy(0, screen, true)) return;
  turnPageByKey(forward, key.control());
}
