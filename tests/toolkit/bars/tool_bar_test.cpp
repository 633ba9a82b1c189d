/*
 * Checks tool bars, and briefly the menu and status bars, by working them as a user would and
 * reading the counters that CountingFrame keeps for its commands. A tool bar is first created on a
 * frame, then loaded from a resource, and after that addressed by button index, with its Qt
 * actions kept in the same order. Open menus block the caller, so those tests set a timer
 * beforehand that clicks an item from inside the menu's own loop.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include "../controls/test_frame.h"
#include "toolkit/bars/bar_globals/bar_globals.h"
#include "toolkit/bars/menu_bar/menu_control_bar.h"
#include "toolkit/bars/status_bar/status_control_bar.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/controls/popup_menu/menu_tracking_flag.h"

namespace velto::toolkit::testing {
namespace {

// Goes from index to bar button to its action to the widget Qt shows for that action. The index
// must be valid, as GetButtonAt gives null past the end; the result is null where the widget is
// not a tool button, such as an edit field.
QToolButton* shownButton(CExtToolControlBar* bar, int index) {
  return qobject_cast<QToolButton*>(bar->widgetForAction(bar->GetButtonAt(index)->Action()));
}

TEST(ToolBarTest, AResourceGivesOneButtonPerCommandThatRunsItOnce) {
  CountingFrame frame("toolbar-load");
  auto* bar = new CExtToolControlBar;
  ASSERT_TRUE(bar->Create("Standard", &frame, 0xE900));
  EXPECT_EQ(bar->sizeHint(), bar->GetDefaultButtonSize());  // an empty bar is one button's size
  EXPECT_FALSE(bar->LoadToolBarResource("NO_SUCH_BAR"));
  ASSERT_TRUE(bar->LoadToolBarResource("IDR_TEST", 0xF2F2F2));
  frame.showActive();
  // The resource gives open, a separator and grid, so separators take up an index too.
  ASSERT_EQ(bar->GetButtonsCount(), 3);
  EXPECT_TRUE(bar->GetButtonAt(1)->IsSeparator());
  EXPECT_EQ(bar->FindButtonByCommand(kViewGrid), 2);
  EXPECT_EQ(bar->FindButtonByCommand(kFileSave), -1);
  EXPECT_EQ(bar->GetButtonAt(0)->GetBar(), bar);
  EXPECT_EQ(bar->GetButtonAt(3), nullptr);
  QToolButton* open = shownButton(bar, 0);
  ASSERT_NE(open, nullptr);
  EXPECT_GE(open->width(), 23);
  EXPECT_GE(open->height(), 22);
  EXPECT_EQ(bar->GetButtonAt(0)->Rect(), open->geometry());

  // The counters must read exactly 1: a click that reached the frame by two routes would show up
  // as 2.
  QTest::mouseClick(open, Qt::LeftButton);
  EXPECT_EQ(frame.opened, 1);
  QTest::mouseClick(shownButton(bar, 2), Qt::LeftButton);
  EXPECT_EQ(frame.grid, 1);
}

TEST(ToolBarTest, ButtonsAreInsertedRemovedAndReplacedByControls) {
  CountingFrame frame("toolbar-edit");
  auto* bar = new CExtToolControlBar;
  ASSERT_TRUE(bar->Create("Standard", &frame, 0xE900));
  ASSERT_TRUE(bar->LoadToolBarResource("IDR_TEST"));
  // A command the profile does not know gets no button.
  EXPECT_FALSE(bar->InsertButton(-1, 0x7777));
  ASSERT_TRUE(bar->InsertButton(0, kFileSave));
  ASSERT_EQ(bar->GetButtonsCount(), 4);
  EXPECT_EQ(bar->FindButtonByCommand(kFileSave), 0);
  EXPECT_EQ(bar->actions()[0]->data().toInt(), kFileSave);
  // A button with command 0 is a separator. The unique_ptr hands it over to the bar.
  ASSERT_TRUE(bar->InsertButtonObject(2, std::make_unique<CExtBarButton>(nullptr, 0)));
  EXPECT_TRUE(bar->actions()[2]->isSeparator());
  EXPECT_TRUE(bar->RemoveButton(2));
  EXPECT_FALSE(bar->RemoveButton(9));
  EXPECT_EQ(bar->actions().size(), 4);

  // A control in a button's place, deleted with the button or handed back.
  QPointer<QLineEdit> kept = new QLineEdit;
  QPointer<QLineEdit> owned = new QLineEdit;
  // The order is now save, open, separator, grid. The last argument decides who deletes the
  // control: false leaves that to the caller, true to the bar.
  ASSERT_TRUE(bar->SetButtonCtrl(0, kept, false));
  ASSERT_TRUE(bar->SetButtonCtrl(3, owned, true));
  EXPECT_EQ(bar->widgetForAction(bar->GetButtonAt(0)->Action()), kept);
  EXPECT_EQ(bar->GetButtonAt(0)->CtrlGet(), kept);
  EXPECT_TRUE(bar->SetButtonCtrlOption(0, true));
  EXPECT_TRUE(bar->GetButtonAt(0)->GetFlags() & CExtBarButton::kCtrlOption);
  EXPECT_TRUE(bar->RemoveButton(0));
  // Removing button 0 moved the rest down by one, so grid, which held the owned field at 3, is now
  // at 2.
  EXPECT_TRUE(bar->RemoveButton(2));
  ASSERT_FALSE(kept.isNull());
  EXPECT_EQ(kept->parent(), nullptr);
  // The owned field is deleted through a deferred event, which has to be sent here because no
  // event loop is running.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(owned.isNull());
  // Handed back without a parent, the field has no other owner, so the test deletes it.
  delete kept.data();
  // The shared command actions stay with the command manager.
  EXPECT_NE(g_CmdManager().Action("toolbar-edit", kFileSave), nullptr);
}

TEST(ToolBarTest, AButtonMenuDropsDownAndIsKnownWhileOpen) {
  CountingFrame frame("toolbar-menu");
  auto* bar = new CExtToolControlBar;
  ASSERT_TRUE(bar->Create("Standard", &frame, 0xE900));
  ASSERT_TRUE(bar->LoadToolBarResource("IDR_TEST"));
  EXPECT_FALSE(bar->SetButtonMenu(1, "IDR_TEST"));  // a separator
  EXPECT_FALSE(bar->SetButtonMenu(0, "NO_SUCH_MENU"));
  bar->GetButtonAt(2)->ModifyFlags(CExtBarButton::kSeparateDropDown, 0);
  ASSERT_TRUE(bar->SetButtonMenu(2, "IDR_TEST"));
  frame.showActive();
  QMenu* menu = bar->GetButtonMenu(2);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(bar->GetButtonMenu(0), nullptr);
  EXPECT_TRUE(bar->GetButtonAt(2)->GetFlags() & CExtBarButton::kHasMenu);
  EXPECT_TRUE(bar->GetButtonAt(2)->IsStateFlag());
  QToolButton* grid = shownButton(bar, 2);
  EXPECT_EQ(grid->menu(), menu);
  // In this mode the menu opens from its own arrow part, and the face still runs the button's
  // command.
  EXPECT_EQ(grid->popupMode(), QToolButton::MenuButtonPopup);

  // Neither a button index nor the -1 for "no menu open", so a timer that never ran would be
  // noticed.
  int trackingWhileOpen = -2;
  bool flagWhileOpen = false;
  QTimer::singleShot(50, menu, [&] {
    trackingWhileOpen = bar->GetMenuTrackingButton();
    flagWhileOpen = MenuTrackingFlag();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[1]).center());
  });
  // Returns only when the menu has closed, so the timer must be set first, and its click is what
  // ends the wait.
  grid->showMenu();
  EXPECT_EQ(trackingWhileOpen, 2);
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_EQ(bar->GetMenuTrackingButton(), -1);
  EXPECT_FALSE(MenuTrackingFlag());
  EXPECT_EQ(frame.saved, 1);
  // Choosing an item from the menu must not also run the command of the button that carries it.
  EXPECT_EQ(frame.grid, 0);

  ASSERT_TRUE(bar->SetButtonMenu(2, QString()));
  EXPECT_EQ(bar->GetButtonMenu(2), nullptr);
  EXPECT_EQ(shownButton(bar, 2)->menu(), nullptr);
}

TEST(ToolBarTest, ANarrowBarShowsItsContentExpandButton) {
  CountingFrame frame("toolbar-expand");
  auto* bar = new CExtToolControlBar;
  ASSERT_TRUE(bar->Create("Standard", &frame, 0xE900));
  ASSERT_TRUE(bar->LoadToolBarResource("IDR_TEST"));
  frame.showActive();
  EXPECT_FALSE(bar->IsContentExpandShown());
  for (int i = 0; i < 6; ++i) {
    // Each pass adds a button without a command at the end, and the field then takes its place at
    // the last index, count - 1.
    ASSERT_TRUE(bar->InsertButton(-1, 0, false));
    auto* field = new QLineEdit;
    field->setFixedWidth(60);
    ASSERT_TRUE(bar->SetButtonCtrl(bar->GetButtonsCount() - 1, field));
  }
  // Larger pictures make the buttons larger; in a bar too short for them none is squeezed below its picture.
  bar->setIconSize(QSize(32, 32));
  // Six fields of 60 pixels need 360 by themselves, so a frame 200 wide cannot show them all.
  frame.resize(200, 300);
  QCoreApplication::processEvents();
  EXPECT_TRUE(bar->IsContentExpandShown());
  for (int i = 0; i < bar->GetButtonsCount(); ++i) {
    QToolButton* button = bar->GetButtonAt(i)->IsSeparator() ? nullptr : shownButton(bar, i);
    // Fields are no tool buttons and come back as null; buttons pushed out of view have no size
    // worth checking.
    if (button == nullptr || !button->isVisible()) continue;
    // With 32-pixel pictures a visible button must measure at least 40 by 38.
    EXPECT_GE(button->width(), 32 + 8) << i;
    EXPECT_GE(button->height(), 32 + 6) << i;
  }
}

TEST(MenuBarTest, AMenuResourceGivesTheBarItsPopupsAndATemporaryHideHolds) {
  CountingFrame frame("menubar");
  auto* bar = new CExtMenuControlBar;
  frame.setMenuBar(bar);
  EXPECT_FALSE(bar->LoadMenuBar("NO_SUCH_MENU"));
  ASSERT_TRUE(bar->LoadMenuBar("IDR_TEST", &frame));
  ASSERT_EQ(bar->actions().size(), 2);
  EXPECT_EQ(bar->actions()[0]->menu()->title(), "&File");
  frame.showActive();
  ASSERT_TRUE(bar->isVisible());
  bar->SetTemporaryHidden(true);
  // An explicit show() must not override the temporary hide, and lifting the hide brings the bar
  // back without another show().
  bar->show();
  EXPECT_FALSE(bar->isVisible());
  bar->SetTemporaryHidden(false);
  EXPECT_TRUE(bar->isVisible());

  // A chosen item reaches the frame once.
  QMenu* file = bar->actions()[0]->menu();
  QTimer::singleShot(50, file, [file] {
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(file->actions()[0]).center());
  });
  // exec blocks until the timer's click on the first item closes the menu.
  file->exec(frame.mapToGlobal(QPoint(10, 30)));
  EXPECT_EQ(frame.opened, 1);

  auto* status = new CExtStatusControlBar;
  ASSERT_TRUE(status->Create(&frame));
  EXPECT_EQ(frame.statusBar(), status);
  // Create takes no id, yet the status bar is found under its fixed one.
  EXPECT_EQ(FindBar(&frame, kStatusBarId), status);
}

}  // namespace
}  // namespace velto::toolkit::testing
