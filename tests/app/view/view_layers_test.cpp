#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QTimer>

#include "app/view/commands/view_commands.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "recording_parts.h"
#include "view_fixture.h"

using viewtest::RecordingLayer;
using viewtest::RecordingTool;
using viewtest::ShownView;

namespace {

void press(CSorvikView& view, QPoint at) { QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, at); }
void release(CSorvikView& view, QPoint at) { QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at); }

int count(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

}  // namespace

TEST(LayerBase, TakesItsBookViewOnAttachAndCountsShows) {
  viewtest::ensureApplication();
  std::vector<std::string> log;
  RecordingLayer layer("X", log);
  EXPECT_EQ(layer.book(), nullptr);
  EXPECT_EQ(layer.bookView(), nullptr);
  auto book = CPDFBook::Create(nullptr);
  layer.Attach(book.get(), nullptr);
  EXPECT_EQ(layer.book(), book.get());
  EXPECT_EQ(layer.bookView(), book->GetView());
  layer.Show(true);
  layer.Show(true);
  EXPECT_EQ(layer.Show(false), 2);
}

// Input goes to the tool, then to the layers in order; painting goes the other way, the tool last. A plain tool
// takes every left-button event, so the layers see none.
TEST(PageWindow, OffersInputInListOrderAndPaintsInReverse) {
  std::vector<std::string> log;
  ShownView shown(booktest::pagesDocument(2), 1);
  CSorvikView& view = shown.view();
  auto a = std::make_unique<RecordingLayer>("A", log);
  auto b = std::make_unique<RecordingLayer>("B", log);
  a->consumeMouse = true;
  RecordingLayer* first = a.get();
  view.appendLayer(std::move(a));
  view.appendLayer(std::move(b));
  log.clear();
  press(view, {300, 300});
  release(view, {300, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"A down", "A up"}));

  first->consumeMouse = false;
  log.clear();
  shown.paint();
  const auto drawA = std::find(log.begin(), log.end(), "A draw");
  const auto drawB = std::find(log.begin(), log.end(), "B draw");
  ASSERT_NE(drawA, log.end());
  EXPECT_LT(drawB, drawA);

  view.SetTool(std::make_unique<CToolBase>(nullptr, nullptr, 950), 0);
  log.clear();
  press(view, {300, 300});
  release(view, {300, 300});
  EXPECT_EQ(count(log, "A down") + count(log, "B down") + count(log, "A up"), 0);
  // The same id again leaves the current tool in place.
  CToolBase* current = view.tool();
  view.SetTool(std::make_unique<CToolBase>(nullptr, nullptr, 950), 0);
  EXPECT_EQ(view.tool(), current);
}

// A click on the page that nobody takes deselects; a drag with scroll bars moves the page with the mouse and
// deselects nothing.
TEST(PageWindow, ClickDeselectsAndDragMovesThePage) {
  std::vector<std::string> log;
  ShownView shown(booktest::pagesDocument(3), 3);
  CSorvikView& view = shown.view();
  view.ApplyZoom(200);
  view.ScrollTo(100, 300);
  shown.paint();
  view.appendLayer(std::make_unique<RecordingLayer>("A", log));
  QTimer::singleShot(0, [&view] { release(view, {300, 300}); });
  press(view, {300, 300});
  EXPECT_EQ(count(log, "A deselect"), 1);

  log.clear();
  // The press tracks the drag in a loop of its own, which the queued moves and release reach.
  QTimer::singleShot(0, [&view] {
    QTest::mouseMove(view.viewport(), {280, 260});
    QTest::mouseMove(view.viewport(), {260, 220});
    release(view, {260, 220});
  });
  press(view, {300, 300});
  EXPECT_EQ(shown.scroll(), QPoint(140, 380));
  EXPECT_EQ(count(log, "A deselect"), 0);
}

// Commands go to the layers from the last to the first before the view's own table; timers go to the layers first.
TEST(PageWindow, LayersTakeCommandsBeforeTheViewAndSeeTimersFirst) {
  std::vector<std::string> log;
  ShownView shown(booktest::pagesDocument(3), 1);
  CSorvikView& view = shown.view();
  auto a = std::make_unique<RecordingLayer>("A", log);
  auto b = std::make_unique<RecordingLayer>("B", log);
  a->on(view_command::kNextPage, [&log](int) { log.push_back("A next"); });
  b->on(view_command::kNextPage, [&log](int) { log.push_back("B next"); });
  view.appendLayer(std::move(a));
  view.appendLayer(std::move(b));
  log.clear();
  EXPECT_TRUE(view.executeCommand(view_command::kNextPage));
  EXPECT_EQ(log, (std::vector<std::string>{"B next"}));
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 1);

  // Ids 1000 to 9999 are the stickers'; the exercise layer takes those.
  view.startWindowTimer(42420, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return count(log, "A timer 42420") > 0; }, 2000));
  view.stopWindowTimer(42420);
}

// The key filter runs before the program's shortcuts: a layer that takes Ctrl+C keeps the shortcut from firing, and
// the navigation keys never reach the shortcuts from the view.
TEST(PageWindow, KeyFilterRunsBeforeShortcuts) {
  std::vector<std::string> log;
  ShownView shown(booktest::pagesDocument(3), 1);
  CSorvikView& view = shown.view();
  int copies = 0, pageDowns = 0;
  QAction copy(&view), pageDown(&view);
  copy.setShortcut(QKeySequence::Copy);
  pageDown.setShortcut(Qt::Key_PageDown);
  QObject::connect(&copy, &QAction::triggered, [&] { ++copies; });
  QObject::connect(&pageDown, &QAction::triggered, [&] { ++pageDowns; });
  view.addAction(&copy);
  view.addAction(&pageDown);
  // Shortcuts and the key filter work in the active window, as the user's keys do.
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  view.setFocus();
  auto layer = std::make_unique<RecordingLayer>("A", log);
  RecordingLayer* filter = layer.get();
  view.appendLayer(std::move(layer));

  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copies, 1) << "not taken: the shortcut fires";
  filter->consumeKeys = true;
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copies, 1) << "taken by the layer";
  filter->consumeKeys = false;
  QTest::keyClick(&view, Qt::Key_PageDown);
  EXPECT_EQ(pageDowns, 0);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 2);
  // With Alt an arrow is a system key: Alt+Left is Back, not a scroll.
  int backs = 0;
  QAction back(&view);
  back.setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Left));
  QObject::connect(&back, &QAction::triggered, [&] { ++backs; });
  view.addAction(&back);
  QTest::keyClick(&view, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(backs, 1);
}

// The right button shows the menu of the current tool unless a layer takes it.
TEST(PageWindow, RightButtonShowsTheToolsMenu) {
  ShownView shown(booktest::pagesDocument(2), 1);
  QTest::mousePress(shown.view().viewport(), Qt::RightButton, Qt::NoModifier, {200, 200});
  ASSERT_EQ(shown.host().menus.size(), 1u);
  EXPECT_EQ(shown.host().menus[0], view_menu::kOtherTools);
}
