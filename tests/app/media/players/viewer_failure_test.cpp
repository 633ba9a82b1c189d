#include "app/media/players/viewer_failure.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

// The visible message boxes over the parent (or over no window) that say the text.
int BoxesSaying(const QWidget* parent, const QString& text) {
  int boxes = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(window);
    if (box != nullptr && box->isVisible() && box->parentWidget() == parent && box->text() == text) ++boxes;
  }
  return boxes;
}

TEST(ClipFailure, ALoopThatFailsEachRoundKeepsOneBoxPerWindowAndText) {
  QWidget page;
  page.show();
  const QString broken = QStringLiteral("The clip cannot be played.");
  for (int round = 0; round < 5; ++round) ShowClipFailure(&page, broken);
  EXPECT_EQ(BoxesSaying(&page, broken), 1);
  // Another text, or the same text over no window, is a message of its own.
  ShowClipFailure(&page, QStringLiteral("Another clip cannot be played."));
  ShowClipFailure(nullptr, broken);
  EXPECT_EQ(BoxesSaying(&page, QStringLiteral("Another clip cannot be played.")), 1);
  EXPECT_EQ(BoxesSaying(nullptr, broken), 1);
  EXPECT_EQ(BoxesSaying(&page, broken), 1);
  // Once the user has closed the box, the next failure says so again.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(window);
    if (box != nullptr && box->parentWidget() == &page && box->text() == broken) box->close();
  }
  QApplication::processEvents();
  EXPECT_EQ(BoxesSaying(&page, broken), 0);
  ShowClipFailure(&page, broken);
  EXPECT_EQ(BoxesSaying(&page, broken), 1);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(window)) delete box;
  }
}

}  // namespace
