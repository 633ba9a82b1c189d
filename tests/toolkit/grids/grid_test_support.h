#pragma once

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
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

// Moves the pointer over a widget with no button held, without waiting on the display: the real pointer is put there
// first, for the code that reads its position, and the move is then handed to the widget at once. The display's own
// move for the same point may still come later; it finds the pointer where it already is.
inline bool restPointer(QWidget* widget, QPoint at) {
  const QPoint global = widget->mapToGlobal(at);
  QCursor::setPos(global);
  if (!QTest::qWaitFor([&] { return QCursor::pos() == global; }, 5000)) return false;
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(global), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  return true;
}

// Puts the real pointer at a point of the screen and waits until the application reads it there.
inline bool placePointer(QPoint global) {
  QCursor::setPos(global);
  return QTest::qWaitFor([&] { return QCursor::pos() == global; }, 5000);
}

}  // namespace velto::toolkit::testing
