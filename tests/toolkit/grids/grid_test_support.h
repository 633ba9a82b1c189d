#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace velto::toolkit::testing {

// The test display has no window manager to activate windows: the application is told directly.
inline bool showActive(QWidget* window) {
  window->show();
  if (!QTest::qWaitForWindowExposed(window)) return false;
  QApplication::setActiveWindow(window);
  window->activateWindow();
  return true;
}

}  // namespace velto::toolkit::testing
