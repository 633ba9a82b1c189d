#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>

namespace velto::testing {

// Runs something that may bring up a message box, closes the box at once and answers its text (empty without one).
inline QString closeMessageBoxOf(const std::function<void()>& action) {
  QString text;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      box->close();
    }
  });
  action();
  return text;
}

}  // namespace velto::testing
