#include "toolkit/controls/window/window_relations.h"

#include <QWidget>

#include "toolkit/controls/popup_menu/popup_menu_wnd.h"

namespace velto::toolkit {

bool stat_IsChildOrOwnedBy(const QWidget* window, const QWidget* other, bool testEnabled, bool testVisible,
                           bool menuAware) {
  if (window == nullptr || other == nullptr) return false;
  if (testEnabled && (!window->isEnabled() || !other->isEnabled())) return false;
  if (testVisible && (!window->isVisible() || !other->isVisible())) return false;
  if (menuAware && CExtPopupMenuTracker::IsActive()) return false;
  // A top-level window's parent widget is its owner, so one walk covers both chains.
  for (const QWidget* w = window; w != nullptr; w = w->parentWidget())
    if (w == other) return true;
  return false;
}

}  // namespace velto::toolkit
