#include "toolkit/core/command/command_ui.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "platform/command/command_router.h"
#include "test_resources.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {
namespace {

using namespace testing;

// A frame with the test menu, tool bar and accelerators, and handlers that count what reaches them.
class TestFrame : public QMainWindow {
 public:
  explicit TestFrame(const QString& profile) : router(this), profile_(profile) {
    testResourceRoot();
    g_CmdManager().CreateProfile(profile, this);
    handlers.on(kFileOpen, [this](int) { ++opened; });
    handlers.on(kViewGrid, [this](int) { grid = !grid; });
    handlers.onUpdate(kViewGrid, [this](platform::CommandUpdate& u) {
      u.enable(gridAllowed);
      u.setChecked(grid);
    });
    handlers.on(kFileSave, [this](int) { ++saved; });
    router.addTarget(&handlers);
    const auto menu = CExtResourceManager::Get().LoadMenu("IDR_TEST");
    setMenuBar(BuildMenuBar(this, profile, *menu, this));
    toolBar = BuildToolBar(this, profile, "IDR_TEST", this, 0xF2F2F2);
    addToolBar(toolBar);
    LoadAccelerators(this, profile, "IDR_TEST");
    resize(400, 300);
  }
  ~TestFrame() override { g_CmdManager().DestroyProfile(profile_, true); }

  QMenu* popup(int index) const { return menuBar()->actions()[index]->menu(); }
  QToolButton* button(int id) const {
    for (QAction* action : toolBar->actions())
      if (action->data().toInt() == id) return qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
    return nullptr;
  }

  platform::CommandRouter router;
  platform::CommandHandlers handlers;
  QToolBar* toolBar = nullptr;
  int opened = 0, saved = 0;
  bool grid = false, gridAllowed = true;

 private:
  QString profile_;
};

// The test display has no window manager to activate windows: the application is told directly.
void showActive(QWidget& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::setActiveWindow(&window);
  window.activateWindow();
}

TEST(CommandUiTest, MenusAndToolBarsShareOneActionPerCommandWithItsTips) {
  TestFrame frame("ui-tips");
  QMenu* file = frame.popup(0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->title(), "&File");
  ASSERT_EQ(file->actions().size(), 2);
  QAction* open = file->actions()[0];
  EXPECT_EQ(open, g_CmdManager().Action("ui-tips", kFileOpen));
  EXPECT_EQ(frame.button(kFileOpen)->defaultAction(), open);
  EXPECT_EQ(open->statusTip(), "Open a file");
  EXPECT_EQ(open->toolTip(), "Open");
  EXPECT_EQ(open->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(open->text(), "&Open...");
  EXPECT_FALSE(open->icon().isNull());
  EXPECT_EQ(frame.toolBar->actions().size(), 3);
  EXPECT_TRUE(frame.toolBar->actions()[1]->isSeparator());
  // A submenu's item keeps the shortcut text of its menu text.
  QMenu* view = frame.popup(1);
  QMenu* more = view->actions()[2]->menu();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->actions()[0]->text(), "&Ruler\tCtrl+R");
}

TEST(CommandUiTest, ClickButtonAndShortcutEachReachTheHandlerOnce) {
  TestFrame frame("ui-run");
  showActive(frame);

  // A click on the menu item.
  QMenu* file = frame.popup(0);
  file->popup(frame.mapToGlobal(QPoint(10, 30)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(file->actions()[0]).center());
  EXPECT_EQ(frame.opened, 1);
  // A click on the tool-bar button.
  QTest::mouseClick(frame.button(kFileOpen), Qt::LeftButton);
  EXPECT_EQ(frame.opened, 2);
  // The shortcut.
  QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(frame.opened, 3);
  QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(frame.saved, 1);
}

TEST(CommandUiTest, UpdateHandlersDecideWhatBothDisplaysShow) {
  TestFrame frame("ui-update");
  showActive(frame);
  QAction* grid = g_CmdManager().Action("ui-update", kViewGrid);
  QToolButton* button = frame.button(kViewGrid);
  const QImage enabledLook = button->grab().toImage();

  // The handler toggles its state; the update handler, not the action, decides the check.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(frame.grid);
  EXPECT_TRUE(grid->isChecked());
  EXPECT_TRUE(button->isChecked());
  frame.grid = false;
  g_CmdManager().UpdateCommands(&frame);
  EXPECT_FALSE(button->isChecked());

  // Disabled after a notification: both displays show it, and neither shortcut nor menu runs it.
  frame.gridAllowed = false;
  g_CmdManager().RequestUpdate(&frame);
  QCoreApplication::processEvents();
  EXPECT_FALSE(grid->isEnabled());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_NE(button->grab().toImage(), enabledLook);
  QTest::keyClick(&frame, Qt::Key_G, Qt::ControlModifier);
  grid->trigger();
  EXPECT_FALSE(frame.grid);
  EXPECT_FALSE(g_CmdManager().RunCommand(&frame, kViewGrid));

  // Allowed again: the update before the shortcut fires lets it through.
  frame.gridAllowed = true;
  QTest::keyClick(&frame, Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(frame.grid);
  // A menu runs the update handlers before it shows.
  frame.gridAllowed = false;
  QMenu* view = frame.popup(1);
  view->popup(frame.mapToGlobal(QPoint(50, 30)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  EXPECT_FALSE(view->actions()[0]->isEnabled());
  view->hide();
}

// Counts the paint events that reach a window or anything in it, and every timer that fires in the process: a
// polling loop may well tick on an object that is no widget.
class WakeCounter : public QObject {
 public:
  explicit WakeCounter(QWidget* window) : window_(window) {}
  int paints = 0, timers = 0;
  const QObject* ignored = nullptr;  // the test's own clock

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool ours =
        watched == window_ || (watched->isWidgetType() && window_->isAncestorOf(static_cast<QWidget*>(watched)));
    if (ours && (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)) ++paints;
    if (event->type() == QEvent::Timer && watched != ignored) ++timers;
    return false;
  }

 private:
  QWidget* window_;
};

TEST(CommandUiTest, AnIdleWindowWithToolBarsSleeps) {
  TestFrame frame("ui-idle");
  auto* second = BuildToolBar(&frame, "ui-idle", "IDR_TEST", &frame);
  frame.addToolBar(Qt::LeftToolBarArea, second);
  showActive(frame);
  QTest::qWait(200);
  WakeCounter counter(&frame);
  QCoreApplication::instance()->installEventFilter(&counter);
  QEventLoop loop;
  QTimer clock;
  clock.setSingleShot(true);
  QObject::connect(&clock, &QTimer::timeout, &loop, &QEventLoop::quit);
  counter.ignored = &clock;
  clock.start(500);
  loop.exec();
  QCoreApplication::instance()->removeEventFilter(&counter);
  EXPECT_EQ(counter.paints, 0);
  EXPECT_EQ(counter.timers, 0);
}

TEST(CommandUiTest, KoreanResourcesFallBackToEnglish) {
  auto& resources = CExtResourceManager::Get();
  testResourceRoot();
  resources.SetCustomLanguageMode(true);
  resources.SetLanguage(CExtResourceManager::kKorean);
  {
    TestFrame frame("ui-korean");
    EXPECT_EQ(frame.popup(0)->title(), "파일(&F)");
    QAction* open = g_CmdManager().Action("ui-korean", kFileOpen);
    EXPECT_EQ(open->toolTip(), "열기");
    // No Korean tool bar: the English one, and English tips where Korean has none.
    ASSERT_NE(frame.button(kViewGrid), nullptr);
    EXPECT_EQ(g_CmdManager().Action("ui-korean", kViewGrid)->toolTip(), "Grid");
  }
  resources.SetCustomLanguageMode(false);
  resources.SetLanguage(CExtResourceManager::kEnglish);
}

}  // namespace
}  // namespace velto::toolkit
