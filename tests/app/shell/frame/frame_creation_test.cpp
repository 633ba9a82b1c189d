#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <map>
#include <thread>

#include "app/shell/frame/bar_state_lock.h"
#include "app/shell/frame/frame_commands.h"
#include "app/shell/frame/window_placement.h"
#include "app/shell/pane_container/pane_container.h"
#include "frame_fixture.h"
#include "platform/settings/settings_store.h"
#include "toolkit/bars/menu_bar/menu_control_bar.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/resource/resource_manager.h"

using frametest::ShownFrame;
using velto::app::WindowPlacement;
namespace frame_id = velto::app::frame_id;

namespace {

TEST(MainFrame, StartsWithTheToolBarAndThePaneColumnButNoMenuBar) {
  ShownFrame shown;
  ASSERT_TRUE(shown.created());
  velto::app::CMainFrame& frame = shown.frame();
  EXPECT_FALSE(frame.menuControlBar()->isVisible());
  EXPECT_TRUE(frame.toolBar()->isVisible());
  EXPECT_FALSE(frame.findBar()->isVisible());
  EXPECT_TRUE(frame.paneContainer()->isVisible());
  // The bars' context menu brings the menu bar back, and the frame's keys work without it.
  std::unique_ptr<QMenu> menu(frame.createPopupMenu());
  QAction* menuBarItem = nullptr;
  for (QAction* action : menu->actions())
    if (action->data().toInt() == frame_id::kMenuBar) menuBarItem = action;
  ASSERT_NE(menuBarItem, nullptr);
  menuBarItem->trigger();
  EXPECT_TRUE(frame.menuControlBar()->isVisible());
  bool findHasKey = false;
  // The shortcut is looked for among the actions added to the frame itself, which do not depend on
  // the menu bar being visible.
  for (QAction* action : frame.actions()) findHasKey |= action->shortcuts().contains(QKeySequence("Ctrl+F"));
  EXPECT_TRUE(findHasKey);
}

TEST(MainFrame, OpensAMenuByItsLetterWhileTheMenuBarIsHidden) {
  ShownFrame shown;
  ASSERT_TRUE(shown.created());
  velto::app::CMainFrame& frame = shown.frame();
  QMenuBar& bar = *frame.menuControlBar();
  ASSERT_FALSE(bar.isVisible());
  frame.activateWindow();
  QTest::keyClick(&frame, Qt::Key_V, Qt::AltModifier);
  // The cast gives null both when no popup is open and when the open one is not a menu.
  auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(bar.isVisible());
  // The popup is the very menu of the bar's active item, so the bar knows which menu the arrows
  // move on from.
  EXPECT_EQ(bar.activeAction()->menu(), open);
  // The arrows move on to the next menu with the bar still shown; Escape closes the menu and hides the bar again.
  QTest::keyClick(open, Qt::Key_Right);
  QApplication::processEvents();
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  EXPECT_NE(QApplication::activePopupWidget(), open);
  EXPECT_TRUE(bar.isVisible());
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  // One Escape can leave a popup standing, so any that remains gets a second one. The wait then
  // runs the event loop, giving the bar time to hide after its menu has closed.
  if (QWidget* left = QApplication::activePopupWidget()) QTest::keyClick(left, Qt::Key_Escape);
  QTest::qWait(50);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_FALSE(bar.isVisible());
  // Choosing the menu bar's own item from such a menu keeps the bar, rather than hiding the bar it sees shown.
  QTest::keyClick(&frame, Qt::Key_V, Qt::AltModifier);
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  // The action comes from the command manager by profile and id and is triggered while the menu is
  // still open, when the bar is shown only for that menu.
  QAction* keep = velto::toolkit::g_CmdManager().Action(frame.profile(), frame_id::kMenuBar);
  ASSERT_NE(keep, nullptr);
  keep->trigger();
  while (QWidget* left = QApplication::activePopupWidget()) QTest::keyClick(left, Qt::Key_Escape);
  QTest::qWait(50);
  // The same closing steps hid the bar before; only the triggered item makes the difference here.
  EXPECT_TRUE(bar.isVisible());
}

TEST(MainFrame, TheBarsMenuChecksTheBarsThatAreShown) {
  ShownFrame shown;
  velto::app::CMainFrame& frame = shown.frame();
  // The menu bar starts hidden, so it is shown first to give its item a reason to be checked.
  frame.ShowBar(frame.menuControlBar(), true, false);
  QMenu* bars = nullptr;
  // Keeps the menu that directly holds the standard tool bar's item, at whatever depth it lies.
  const std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (!action->menu()) continue;
      for (QAction* item : action->menu()->actions())
        if (item->data().toInt() == frame_id::kStandardToolBar) bars = action->menu();
      walk(action->menu());
    }
  };
  for (QAction* top : frame.menuControlBar()->actions())
    if (top->menu()) walk(top->menu());
  ASSERT_NE(bars, nullptr);
  // Opens the menu for each reading, so that its items are brought up to date, and reads them
  // before hiding it. The result maps command ids to check states; an item that cannot be checked
  // counts as unchecked.
  const auto checkedItems = [&] {
    bars->popup(frame.mapToGlobal(QPoint(40, 40)));
    QApplication::processEvents();
    std::map<int, bool> checked;
    for (QAction* item : bars->actions())
      if (!item->isSeparator()) checked[item->data().toInt()] = item->isCheckable() && item->isChecked();
    bars->hide();
    return checked;
  };
  // A checked item with a picture shows the picture pressed, not a check mark: the bars' items have none.
  for (QAction* item : bars->actions()) {
    const int id = item->data().toInt();
    const bool barItem = id == frame_id::kMenuBar || id == frame_id::kStandardToolBar || id == frame_id::kFindBar;
    EXPECT_TRUE(!barItem || item->icon().isNull()) << id;
  }
  std::map<int, bool> checked = checkedItems();
  EXPECT_TRUE(checked[frame_id::kMenuBar]);
  EXPECT_TRUE(checked[frame_id::kStandardToolBar]);
  EXPECT_FALSE(checked[frame_id::kFindBar]);
  EXPECT_TRUE(checked[frame_id::kGroupZoom]);
  // Both bars change to the opposite state, so the second reading shows that the checks follow the
  // bars and are not fixed at the first opening.
  frame.ShowBar(frame.findBar(), true, false);
  frame.ShowBar(frame.toolBar(), false, false);
  checked = checkedItems();
  EXPECT_TRUE(checked[frame_id::kFindBar]);
  EXPECT_FALSE(checked[frame_id::kStandardToolBar]);
}

TEST(MainFrame, HidesTheItemsOfCommandsNobodyCarriesOut) {
  ShownFrame shown;
  velto::app::CMainFrame& frame = shown.frame();
  QAction* hand = nullptr;
  QAction* properties = nullptr;
  QAction* about = nullptr;
  // Visits each level and keeps the last action found for each of the three ids.
  const std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (action->menu()) walk(action->menu());
      if (action->data().toInt() == 32842) hand = action;
      if (action->data().toInt() == 32887) properties = action;
      if (action->data().toInt() == 57664) about = action;
    }
  };
  for (QAction* top : frame.menuControlBar()->actions())
    if (top->menu()) walk(top->menu());
  ASSERT_NE(hand, nullptr);
  ASSERT_NE(properties, nullptr);
  ASSERT_NE(about, nullptr);
  // The view carries out the hand tool and the document properties; the About box is the program's, which this
  // frame runs without.
  EXPECT_TRUE(hand->isVisible());
  EXPECT_TRUE(properties->isVisible());
  EXPECT_FALSE(about->isVisible());
}

TEST(MainFrame, FailsWhenTheToolBarHasNoPlaceForThePageBox) {
  // The frame is built by hand here, without the fixture's ShownFrame, so the application has to
  // be made ready first.
  frametest::ensureFrameApplication();
  QTemporaryDir resources;
  QDir().mkpath(resources.filePath("en/toolbars"));
  QFile bar(resources.filePath("en/toolbars/175.toolbar"));
  ASSERT_TRUE(bar.open(QIODevice::WriteOnly));
  // The bar has two buttons but no entry for the page box, and that has to make create() fail.
  bar.write("bitmap toolbar_strip 32 32\nbutton 306\nbutton 32816\n");
  bar.close();
  // The manager looks under its root in the folder of its language, which is why the bar was
  // written below "en".
  auto manager = std::make_unique<velto::toolkit::CExtResourceManager>(velto::toolkit::CExtResourceManager::kEnglish);
  manager->AddRoot(resources.path());
  velto::toolkit::CExtResourceManager::Install(std::move(manager));
  {
    // The block destroys the frame before the resource manager it was created with is taken away.
    frametest::FakeHost host;
    velto::app::CMainFrame frame(host);
    EXPECT_FALSE(frame.create());
  }
  // The installed manager is shared by the whole program; without this the later tests would get
  // the cut-down tool bar.
  velto::toolkit::CExtResourceManager::Install(nullptr);
}

TEST(WindowPlacement, StoresItsFortyFourBytesAsEightyEightDigits) {
  WindowPlacement placement;
  placement.showCmd = WindowPlacement::kShowNormal;
  placement.normal = QRect(10, 20, 640, 480);
  const QString hex = placement.toHex();
  // Two hexadecimal digits stand for each byte: 44 * 2 = 88.
  ASSERT_EQ(hex.size(), 88);
  // The record begins with its own length, lowest byte first: 44 is 0x2C, so the four bytes read
  // 2C 00 00 00.
  EXPECT_TRUE(hex.startsWith("2C000000"));
  const auto back = WindowPlacement::fromHex(hex);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->showCmd, WindowPlacement::kShowNormal);
  EXPECT_EQ(back->normal, placement.normal);
  EXPECT_TRUE(WindowPlacement::fromHex(hex.toLower()));
  // Anything but 44 bytes is no placement: the frame then starts maximised.
  EXPECT_FALSE(WindowPlacement::fromHex(hex.left(86)));
  // Two digits more make 45 bytes, just as the 86 digits above make 43; both are refused.
  EXPECT_FALSE(WindowPlacement::fromHex(hex + "00"));
  EXPECT_FALSE(WindowPlacement::fromHex(QString()));
}

TEST(MainFrame, KeepsItsPlacementAndBarLayoutAcrossRuns) {
  // The settings are made outside both frames and must outlive them, so that the second frame
  // reads what the first one stored.
  auto surroundings = std::make_unique<booktest::BookSurroundings>();
  const QRect normal(40, 30, 700, 500);
  {
    ShownFrame first(true, false);
    // A frame without a stored placement starts maximised; it has to leave that state before the
    // geometry set next can become its normal one.
    first.frame().setWindowState(Qt::WindowNoState);
    first.frame().setGeometry(normal);
    first.frame().ShowBar(first.frame().findBar(), true, false);
    first.frame().ShowBar(first.frame().toolBar(), false, false);
    // The resize and the bar changes are worked off first, so that the store sees the final
    // layout.
    frametest::settle();
    // The fixture destroys its frame without closing it, so the storing has to be asked for.
    first.frame().StoreBeforeClose();
  }
  // Created without being shown, so that the placement it read can be checked before
  // ShowAfterCreate applies it.
  ShownFrame second(false, false);
  const WindowPlacement& stored = second.frame().storedPlacement();
  EXPECT_EQ(stored.showCmd, WindowPlacement::kShowNormal);
  EXPECT_EQ(stored.normal.size(), normal.size());
  second.frame().ShowAfterCreate();
  frametest::settle();
  EXPECT_TRUE(second.frame().findBar()->isVisible());
  EXPECT_FALSE(second.frame().toolBar()->isVisible());
  // The skinned look was never read in these runs, so nothing of it was written.
  EXPECT_FALSE(velto::platform::SettingsStore::application().hasKey("Dalmori/DorodOdiziz3.0/DorodOdiziz-test/" +
                                                                    velto::app::CMainFrame::kLayoutSkinned));
}

TEST(BarStateLock, WaitsWhileAnotherHolderHasIt) {
  QTemporaryDir folder;
  const QString path = folder.filePath("bars.lock");
  std::atomic<bool> held{false};
  // The other thread keeps the lock for 450 ms after setting the flag. The main thread asks for
  // the lock only once the flag is set, so it cannot get there first.
  std::thread other([&] {
    velto::app::BarStateLock lock(path);
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
  });
  while (!held) std::this_thread::yield();
  velto::app::BarStateLock mine(path);
  EXPECT_TRUE(mine.held());
  // The constructor returned with the lock held, but only after at least one round of waiting for
  // the other thread.
  EXPECT_GE(mine.waits(), 1);
  // A thread must be joined before its object is destroyed, or the program is terminated.
  other.join();
}

}  // namespace
