#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

namespace velto::toolkit {

// The wait cursor for the length of a scope, over every window of the program. Without a widget application (a
// tool or test that runs headless) it does nothing.
class WaitCursor {
 public:
  WaitCursor() {
    if (Shown()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (Shown()) QGuiApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  static bool Shown() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
};

}  // namespace velto::toolkit
