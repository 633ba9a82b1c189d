/*
 * Checks the manager that maps windows to named command profiles. A test creates profiles, binds
 * windows to them and looks profiles up by name or by window; unbinding and destroying then show
 * which of the two outlives the other. A profile can serve several windows, while a window keeps
 * one. Lookups from a control go up through its parents, which lets bars and panes share the
 * frame's profile. Operations on an unknown name fail with false or null.
 */
#include "toolkit/core/command/cmd_manager.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QToolBar>

#include "test_resources.h"

namespace velto::toolkit {
namespace {

// Googletest builds the fixture anew for each test, so no profile or binding carries over to the
// next.
class CmdManagerTest : public ::testing::Test {
 protected:
  CExtCmdManager manager;
};

TEST_F(CmdManagerTest, TheDefaultProfileExistsFromTheStart) {
  ASSERT_NE(manager.FindProfileByName(), nullptr);
  EXPECT_EQ(manager.FindProfileByName(), manager.FindProfileByName("default"));
  EXPECT_EQ(manager.FindProfileByName(""), nullptr);
}

TEST_F(CmdManagerTest, AWindowStaysWithItsFirstProfile) {
  QWidget window;
  ASSERT_TRUE(manager.CreateProfile("a", &window));
  ASSERT_TRUE(manager.CreateProfile("b"));
  // The answer is true although the window keeps profile a, so it does not tell which profile the
  // window has.
  EXPECT_TRUE(manager.BindWindowToProfile("b", &window));
  EXPECT_EQ(manager.FindProfileOfWindow(&window), manager.FindProfileByName("a"));
  EXPECT_FALSE(manager.BindWindowToProfile("missing", &window));
  EXPECT_FALSE(manager.BindWindowToProfile("a", nullptr));
  EXPECT_EQ(manager.FindProfileOfWindow(nullptr), nullptr);
}

TEST_F(CmdManagerTest, UnbindingDeletesAProfileOnlyWhenNoWindowUsesIt) {
  QWidget first, second;
  manager.CreateProfile("p", &first);
  manager.BindWindowToProfile("p", &second);
  // Starting at true shows that the call itself writes false.
  bool deleted = true;
  EXPECT_TRUE(manager.UnbindWindowFromProfile(&first, true, &deleted));
  EXPECT_FALSE(deleted);
  EXPECT_NE(manager.FindProfileByName("p"), nullptr);
  EXPECT_TRUE(manager.UnbindWindowFromProfile(&second, true, &deleted));
  EXPECT_TRUE(deleted);
  EXPECT_EQ(manager.FindProfileByName("p"), nullptr);
  EXPECT_FALSE(manager.UnbindWindowFromProfile(&second));
}

TEST_F(CmdManagerTest, DestroyingAProfileWithWindowsNeedsTheUnbindFlag) {
  QWidget window;
  manager.CreateProfile("p", &window);
  EXPECT_FALSE(manager.DestroyProfile("p", false));
  // The refused call must not have loosened the binding.
  EXPECT_EQ(manager.FindProfileOfWindow(&window), manager.FindProfileByName("p"));
  EXPECT_TRUE(manager.DestroyProfile("p", true));
  EXPECT_EQ(manager.FindProfileOfWindow(&window), nullptr);
  EXPECT_FALSE(manager.DestroyProfile("p", true));
  EXPECT_FALSE(manager.DestroyProfile(""));
}

TEST_F(CmdManagerTest, ADestroyedWindowTakesItsBindingAlong) {
  auto* window = new QWidget;
  manager.CreateProfile("p", window);
  delete window;
  // A new window, perhaps at the same address, starts without a profile.
  QWidget fresh;
  EXPECT_EQ(manager.FindProfileOfWindow(&fresh), nullptr);
  EXPECT_TRUE(manager.WindowsOfProfile("p").empty());
  bool deleted = false;
  // The window has no binding, so the call fails and the delete flag has no effect on p, which
  // outlives its only window.
  EXPECT_FALSE(manager.UnbindWindowFromProfile(&fresh, true, &deleted));
  EXPECT_NE(manager.FindProfileByName("p"), nullptr);
}

TEST_F(CmdManagerTest, ControlsOfFloatingBarsFindTheirFramesProfile) {
  QMainWindow frame;
  manager.CreateProfile("frame", &frame);
  auto* bar = new QToolBar(&frame);
  frame.addToolBar(bar);
  auto* onBar = new QPushButton("x", bar);
  bar->addWidget(onBar);
  auto* dock = new QDockWidget("pane", &frame);
  frame.addDockWidget(Qt::LeftDockWidgetArea, dock);
  auto* inPane = new QPushButton("y");
  dock->setWidget(inPane);
  // Floating makes the dock a window of its own, but its parent is still the frame, so the search
  // has to go on past a window's edge.
  dock->setFloating(true);
  EXPECT_TRUE(dock->isWindow());
  EXPECT_EQ(manager.FindProfileOfWindow(onBar), manager.FindProfileByName("frame"));
  EXPECT_EQ(manager.FindProfileOfWindow(inPane), manager.FindProfileByName("frame"));
}

TEST_F(CmdManagerTest, CommandOperationsOnAMissingProfileFail) {
  EXPECT_FALSE(manager.SetupCommand("none", CExtCmdItem(5)));
  EXPECT_FALSE(manager.RemoveCommand("none", 5));
  EXPECT_FALSE(manager.RemoveCommandsByMask("none", 1, false));
  EXPECT_EQ(manager.AllocCommand("none"), nullptr);
  EXPECT_EQ(manager.GetCommand("none", 5), nullptr);
  EXPECT_FALSE(manager.SetCommandIcon("none", 5, QImage()));
  EXPECT_EQ(manager.GetCommandIcon("none", 5), nullptr);
  EXPECT_FALSE(manager.LoadMenuResourceIntoProfile("none", "IDR_TEST"));
  EXPECT_FALSE(manager.LoadToolBarResourceIntoProfile("none", "IDR_TEST"));
  EXPECT_FALSE(manager.SetBasicCommands("none", {5}));
  EXPECT_FALSE(manager.SaveOrLoadProfileState("none", "a", "b", true));
  EXPECT_EQ(manager.Action("none", 5), nullptr);
  // A null QString stands for the default profile, which exists from the start, so both calls
  // succeed.
  EXPECT_TRUE(manager.SetupCommand(QString(), CExtCmdItem(5)));
  EXPECT_TRUE(manager.RemoveCommandsByMask(QString(), 1, false));
}

}  // namespace
}  // namespace velto::toolkit
