/*
 * Sorts widgets into kinds by qobject_cast to Qt's own classes, so subclasses count as their base
 * and a null widget belongs to no kind. The bar tests build on one another: isToolBar takes in
 * menu bars, and isBarButton and isControlBar inherit that.
 */
#include "toolkit/core/theme/paint_manager/owner_kind.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace velto::toolkit::owner {

bool isPopupMenu(const QWidget* w) { return qobject_cast<const QMenu*>(w) != nullptr; }
bool isMenuBar(const QWidget* w) { return qobject_cast<const QMenuBar*>(w) != nullptr; }
bool isToolBar(const QWidget* w) { return qobject_cast<const QToolBar*>(w) != nullptr || isMenuBar(w); }
bool isStatusBar(const QWidget* w) { return qobject_cast<const QStatusBar*>(w) != nullptr; }
bool isDockWidget(const QWidget* w) { return qobject_cast<const QDockWidget*>(w) != nullptr; }
bool isControlBar(const QWidget* w) { return isToolBar(w) || isDockWidget(w) || isStatusBar(w); }

// Looks at the direct parent only: a tool button inside a container widget on the bar is not a bar
// button.
bool isBarButton(const QWidget* w) {
  return qobject_cast<const QToolButton*>(w) != nullptr && w->parentWidget() != nullptr && isToolBar(w->parentWidget());
}

bool isTabWindow(const QWidget* w) {
  return qobject_cast<const QTabBar*>(w) != nullptr || qobject_cast<const QTabWidget*>(w) != nullptr;
}

bool isComboBox(const QWidget* w) { return qobject_cast<const QComboBox*>(w) != nullptr; }

bool isEdit(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

bool isFloating(const QWidget* w) {
  if (const auto* bar = qobject_cast<const QToolBar*>(w)) return bar->isFloating();
  if (const auto* dock = qobject_cast<const QDockWidget*>(w)) return dock->isFloating();
  return false;
}

// True for any non-null widget that does not float, a plain push button included, so check the
// kind first.
bool isDocked(const QWidget* w) { return w != nullptr && !isFloating(w); }

bool isDockedHorizontally(const QWidget* w) {
  if (const auto* bar = qobject_cast<const QToolBar*>(w)) return bar->orientation() == Qt::Horizontal;
  // Dock widgets, menu bars and null land here and count as horizontal; only a vertical QToolBar
  // gives false.
  return true;
}

bool isRightToLeft(const QWidget* w) { return w != nullptr && w->layoutDirection() == Qt::RightToLeft; }

}  // namespace velto::toolkit::owner
