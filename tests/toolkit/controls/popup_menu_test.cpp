/*
 * Opens popup menus over a real frame and checks what they run, where they appear and how they
 * end, then tests the walk from a window up to its parents. A CountingFrame gives a tracked menu
 * its profile and counts the commands that come back, until a click or Cancel ends the tracking.
 * The open menu is known through static tracker state and is deleted by a deferred event. Menu
 * options are static as well and outlast a test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "test_frame.h"
#include "toolkit/controls/popup_menu/popup_menu_wnd.h"
#include "toolkit/controls/window/window_relations.h"

namespace velto::toolkit::testing {
namespace {

void clickItem(QMenu* menu, int index) {
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[index]).center());
}

TEST(PopupMenuTest, ARequestedMenuRunsItsCommandOnceAndDeletesItself) {
  CountingFrame frame("popup-run");
  frame.showActive();
  QPointer<CExtPopupMenuWnd> menu = new CExtPopupMenuWnd;
  // Without a receiver or items there is nothing to track, and the caller keeps the menu.
  EXPECT_FALSE(menu->TrackPopupMenu(CExtPopupMenuWnd::kAlignLeftToRight, QPoint(10, 10)));
  ASSERT_TRUE(menu->LoadMenu(&frame, "IDR_TEST"));
  // A failed load must leave the earlier one in place: the items and the receiver checked next
  // still come from IDR_TEST.
  EXPECT_FALSE(menu->LoadMenu(&frame, "NO_SUCH_MENU"));
  ASSERT_EQ(menu->ItemGetCount(), 2);
  EXPECT_EQ(menu->GetCmdReceiver(), &frame);

  ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kAlignLeftToRight, frame.mapToGlobal(QPoint(20, 20))));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  EXPECT_TRUE(CExtPopupMenuTracker::IsActive());
  EXPECT_EQ(CExtPopupMenuTracker::Tracked(), menu);
  clickItem(menu, 0);
  EXPECT_EQ(frame.opened, 1);
  EXPECT_FALSE(CExtPopupMenuTracker::IsActive());
  // A deferred delete waits for the event loop, and nothing here returns to one, so the events are
  // sent by hand. The QPointer then turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(menu.isNull());
}

TEST(PopupMenuTest, AModalTrackReturnsAfterTheChoiceAndCancelClosesTheMenu) {
  CountingFrame frame("popup-modal");
  frame.showActive();
  auto* menu = new CExtPopupMenuWnd;
  ASSERT_TRUE(menu->LoadMenu(&frame, "IDR_TEST"));
  // The timer is set first because kDoMessageLoop keeps TrackPopupMenu from returning until the
  // menu closes. The click fires inside that loop, so the save handler has counted when the call
  // returns.
  QTimer::singleShot(50, [menu] { clickItem(menu, 1); });
  ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kAlignLeftToRight | CExtPopupMenuWnd::kDoMessageLoop,
                                   frame.mapToGlobal(QPoint(20, 20))));
  EXPECT_EQ(frame.saved, 1);

  QPointer<CExtPopupMenuWnd> second = new CExtPopupMenuWnd;
  ASSERT_TRUE(second->LoadMenu(&frame, "IDR_TEST"));
  // Opened from the keyboard, the first item is selected at once.
  ASSERT_TRUE(second->TrackPopupMenu(CExtPopupMenuWnd::kAlignLeftToRight | CExtPopupMenuWnd::kFromKeyboard,
                                     frame.mapToGlobal(QPoint(20, 20))));
  EXPECT_EQ(second->activeAction(), second->actions()[0]);
  CExtPopupMenuTracker::Cancel();
  EXPECT_FALSE(CExtPopupMenuTracker::IsActive());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(frame.opened, 0);
}

TEST(PopupMenuTest, PlacementFollowsTheAlignmentAndKeepsTheButtonFree) {
  CountingFrame frame("popup-place");
  CExtPopupMenuWnd menu;
  ASSERT_TRUE(menu.LoadMenu(&frame, "IDR_TEST"));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint point = screen.center();
  const int width = menu.GetMenuWidth();

  const QRect leftToRight = menu.PlacementFor(CExtPopupMenuWnd::kAlignLeftToRight, point, {});
  EXPECT_EQ(leftToRight.topLeft(), point);
  const QRect rightToLeft = menu.PlacementFor(CExtPopupMenuWnd::kAlignRightToLeft, point, {});
  // QRect::right() is left + width - 1, so a menu ending just left of the point has its last
  // column at x - 1. With x = 500 and width 120 it covers 380 to 499.
  EXPECT_EQ(rightToLeft.right(), point.x() - 1);
  EXPECT_EQ(rightToLeft.width(), width);

  // A button under the point: the menu opens below it, or above it when there is no room below.
  const QRect button(point - QPoint(5, 5), QSize(40, 20));
  // The button starts 5 pixels above the point and is 20 high. For a point at y = 400 it covers
  // 395 to 414, so the menu starts at 415.
  const QRect below = menu.PlacementFor(CExtPopupMenuWnd::kAlignLeftToRight, point, button);
  EXPECT_EQ(below.top(), button.bottom() + 1);
  EXPECT_FALSE(below.intersects(button));
  const QRect low(QPoint(point.x(), screen.bottom() - 20), QSize(40, 20));
  // The button's last row is screen.bottom() - 1, which leaves a single row below it, so the menu
  // has to go above.
  const QRect above = menu.PlacementFor(CExtPopupMenuWnd::kAlignLeftToRight, low.topLeft(), low);
  EXPECT_EQ(above.bottom(), low.top() - 1);
}

TEST(PopupMenuTest, ItemRecordsAnswerWhatThePaintersAsk) {
  CExtPopupMenuWnd::MENUITEMDATA data;
  EXPECT_FALSE(data.SetRadioFlag(true));
  EXPECT_TRUE(data.SetRadioFlag(false));
  EXPECT_EQ(data.flags2, 0);
  EXPECT_FALSE(data.SetFlagBit7(true));
  EXPECT_EQ(data.flags1, 0x80);
  QWidget control;
  data.inplaceWnd = &control;
  data.inplaceState = 1;
  // A control that the item does not host is neither answered nor active.
  EXPECT_EQ(data.GetInplaceWnd(), nullptr);
  EXPECT_FALSE(data.IsInplaceWndActive());
  data.hostsInplaceWnd = 1;
  EXPECT_EQ(data.GetInplaceWnd(), &control);
  EXPECT_TRUE(data.IsInplaceWndActive());

  CountingFrame frame("popup-items");
  CExtPopupMenuWnd menu;
  // With false the top level of the resource becomes the items. The loads above omit it and get
  // the commands open and save.
  ASSERT_TRUE(menu.LoadMenu(&frame, "IDR_TEST", false));
  ASSERT_EQ(menu.ItemGetCount(), 2);  // the File and View popups
  menu.ItemSetRadio(1, true);
  EXPECT_TRUE(menu.ItemGetInfo(0).flags1 & 1);  // a submenu
  EXPECT_TRUE(menu.ItemGetInfo(1).flags2 & 4);
  EXPECT_FALSE(menu.ItemGetInfo(0).flags2 & 4);
  EXPECT_FALSE(menu.ItemGetInfo(7).separator);
  EXPECT_EQ(menu.ItemGetInfo(7).flags1, 0);
}

TEST(PopupMenuTest, OptionsStartOnAndIgnoreUnknownNumbers) {
  for (int option = 0; option < CExtPopupMenuWnd::kOptionCount; ++option)
    EXPECT_TRUE(CExtPopupMenuWnd::MenuOption(option)) << option;
  EXPECT_EQ(CExtPopupMenuWnd::AnimationKind(), 4);
  CExtPopupMenuWnd::SetMenuOption(CExtPopupMenuWnd::kShowBasicCommandsOnly, false);
  EXPECT_FALSE(CExtPopupMenuWnd::MenuOption(CExtPopupMenuWnd::kShowBasicCommandsOnly));
  CExtPopupMenuWnd::SetMenuOption(CExtPopupMenuWnd::kShowBasicCommandsOnly, true);
  // A number outside 0 to kOptionCount - 1 is ignored when set and reads as false, although known
  // options start as true.
  CExtPopupMenuWnd::SetMenuOption(99, false);
  EXPECT_FALSE(CExtPopupMenuWnd::MenuOption(99));
  EXPECT_FALSE(CExtPopupMenuWnd::MenuOption(-1));
}

TEST(WindowRelationsTest, ChildOrOwnedByWalksParentsAndRespectsItsTests) {
  QWidget top;
  QWidget* child = new QWidget(&top);
  QWidget* grandchild = new QWidget(child);
  QWidget other;
  EXPECT_TRUE(stat_IsChildOrOwnedBy(grandchild, &top));
  EXPECT_TRUE(stat_IsChildOrOwnedBy(&top, &top));
  EXPECT_FALSE(stat_IsChildOrOwnedBy(&top, grandchild));
  EXPECT_FALSE(stat_IsChildOrOwnedBy(grandchild, &other));
  EXPECT_FALSE(stat_IsChildOrOwnedBy(nullptr, &top));
  // Hidden windows fail the visibility test; disabled ones the enabled test.
  EXPECT_FALSE(stat_IsChildOrOwnedBy(grandchild, &top, false, true));
  // Disabling a parent makes Qt disable its children as well, so the grandchild fails the enabled
  // test although only the child was touched.
  child->setEnabled(false);
  EXPECT_FALSE(stat_IsChildOrOwnedBy(grandchild, &top, true));
  EXPECT_TRUE(stat_IsChildOrOwnedBy(grandchild, &top, false));
}

}  // namespace
}  // namespace velto::toolkit::testing
