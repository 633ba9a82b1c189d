/*
 * Drives the toolkit's buttons, labels, edits, tabs, combo boxes and links through real or sent
 * events, and checks their state, their answers and the pixels they draw. Where a widget talks to
 * its owner through virtual methods, a small derived class overrides them and records the calls,
 * so a test reads the record after it acts. Colours are looked up in a grab of the widget. The
 * dropped menu test relies on a timer set before the click, because the click does not return
 * while the menu is open.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include "test_frame.h"
#include "toolkit/controls/button/check_box.h"
#include "toolkit/controls/button/ext_button.h"
#include "toolkit/controls/button/hyperlink_button.h"
#include "toolkit/controls/combo/ext_combo_box.h"
#include "toolkit/controls/edit/ext_edit.h"
#include "toolkit/controls/frame/window_frame.h"
#include "toolkit/controls/label/ext_label.h"
#include "toolkit/controls/popup_menu/menu_tracking_flag.h"
#include "toolkit/controls/popup_menu/popup_menu_wnd.h"
#include "toolkit/controls/tab/tab_wnd.h"

namespace velto::toolkit::testing {
namespace {

QIcon filled(QColor colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

// The match is exact, so it finds flat fills and fully covered text pixels, not edges blended with
// the background.
bool hasColour(const QImage& image, QColor colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

TEST(ButtonTest, TheHotIconShowsUnderThePointerAndFlagsAnswerTheirOldState) {
  CExtButton button;
  button.SetIcon(filled(Qt::red), filled(Qt::blue));
  button.resize(60, 26);
  EXPECT_TRUE(hasColour(button.grab().toImage(), Qt::red));
  // The enter and leave events are sent straight to the button, so the test needs neither a shown
  // window nor a real pointer.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(&button, &enter);
  EXPECT_TRUE(hasColour(button.grab().toImage(), Qt::blue));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&button, &leave);
  EXPECT_FALSE(hasColour(button.grab().toImage(), Qt::blue));
  // A picture resource that does not exist leaves no icon and says so.
  EXPECT_FALSE(button.SetIcon(0x7123));
  // The failed load also removes the icon that was set before.
  EXPECT_TRUE(button.icon().isNull());

  // Each setter answers the flag's old value. B is set and cleared again and A is set, so A alone
  // remains.
  EXPECT_FALSE(button.SetLookFlagB(true));
  EXPECT_TRUE(button.SetLookFlagB(false));
  EXPECT_FALSE(button.SetLookFlagA(true));
  EXPECT_EQ(button.LookFlags(), CExtButton::kLookFlagA);
  button.SetTipText("Add a bookmark");
  EXPECT_EQ(button.toolTip(), "Add a bookmark");
  stat_SetButtonFlatStyle(&button, true);
  EXPECT_TRUE(button.isFlat());
  stat_SetButtonFlatStyle(&button, false);
  EXPECT_FALSE(button.isFlat());
}

TEST(ButtonTest, APressedButtonDropsDownItsMenu) {
  CountingFrame frame("button-menu");
  auto* button = new CExtButton(&frame);
  button->setGeometry(20, 20, 80, 26);
  button->SetMenu("IDR_TEST");
  frame.showActive();
  bool trackingWhileOpen = false;
  QRect menuPlace;
  // The click below runs the menu and returns after it has closed, so the timer must already be
  // waiting. That also keeps the locals captured by reference alive while the lambda runs.
  QTimer::singleShot(50, &frame, [&] {
    trackingWhileOpen = MenuTrackingFlag() && CExtPopupMenuTracker::IsActive();
    CExtPopupMenuWnd* menu = CExtPopupMenuTracker::Tracked();
    ASSERT_NE(menu, nullptr);
    menuPlace = menu->geometry();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
  });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(trackingWhileOpen);
  EXPECT_FALSE(MenuTrackingFlag());
  EXPECT_EQ(frame.opened, 1);
  // The menu opened under the button, not over it.
  EXPECT_GE(menuPlace.top(), button->mapToGlobal(QPoint(0, button->height())).y());
}

TEST(LabelTest, AnOwnTextColourAndBackToTheTheme) {
  CExtLabel label("Title");
  label.resize(80, 20);
  label.SetTextColor(QColor(200, 0, 0));
  EXPECT_TRUE(hasColour(label.grab().toImage(), QColor(200, 0, 0)));
  EXPECT_EQ(label.GetTextColor(), QColor(200, 0, 0));
  // An invalid QColor means no colour of its own, so the label goes back to the theme's.
  label.SetTextColor(QColor());
  EXPECT_FALSE(hasColour(label.grab().toImage(), QColor(200, 0, 0)));
  EXPECT_EQ(label.text(), "Title");
}

// An edit that looks disabled whatever its window says, as a read-only field of the program does.
class LooksDisabledEdit : public CExtEdit {
 public:
  bool QueryEnabledState() const override { return false; }
};

TEST(EditTest, TheFrameShowsTheEnabledStateTheEditAnswers) {
  CExtEdit enabled, disabled;
  LooksDisabledEdit answering;
  disabled.setEnabled(false);
  for (QLineEdit* edit :
       {static_cast<QLineEdit*>(&enabled), static_cast<QLineEdit*>(&disabled), static_cast<QLineEdit*>(&answering)})
    edit->resize(120, 24);
  // The frame's top row tells the states apart.
  const auto frameRow = [](QLineEdit& edit) { return edit.grab().toImage().copy(0, 0, 120, 2); };
  // The disabled edit serves as the model: the answering edit has to match it pixel for pixel
  // while its window stays enabled.
  EXPECT_EQ(frameRow(answering), frameRow(disabled));
  EXPECT_TRUE(answering.isEnabled());
  answering.SetTooltipText("Name");
  EXPECT_EQ(answering.toolTip(), "Name");
  EXPECT_TRUE(enabled.testAttribute(Qt::WA_Hover));
}

// A tab strip whose owner refuses the third tab and records what it is told.
class GuardedTabs : public CExtTabWnd {
 public:
  std::vector<std::tuple<int, int, bool>> calls;

 protected:
  bool OnTabWndSelectionChange(int oldIndex, int newIndex, bool pre) override {
    calls.emplace_back(oldIndex, newIndex, pre);
    // Refusing makes sense only in the call before the change; in the call after it the selection
    // has already moved.
    return !(pre && newIndex == 2);
  }
};

TEST(TabWndTest, TheOwnerIsAskedBeforeAndToldAfterASelectionChange) {
  GuardedTabs tabs;
  EXPECT_EQ(tabs.ItemInsert("Outline", filled(Qt::red), 10), 0);
  EXPECT_EQ(tabs.ItemInsert("Pages", QIcon(), 20), 1);
  // Position 99 lies past the end, so the tab is appended as number 2.
  EXPECT_EQ(tabs.ItemInsert("Notes", QIcon(), 30, 99), 2);
  // Inserting at 0 shifts the rest: First 0, Outline 1, Pages 2, Notes 3. The guarded index 2 is
  // now Pages.
  EXPECT_EQ(tabs.ItemInsert("First", QIcon(), 5, 0), 0);
  EXPECT_EQ(tabs.ItemLParamGet(0).toInt(), 5);
  EXPECT_EQ(tabs.ItemGetCount(), 4);
  // The selected tab moved along with the insertion before it.
  EXPECT_EQ(tabs.SelectionGet(), 1);
  // Whatever the insertions reported is dropped, so the count of two below belongs to SelectionSet
  // alone.
  tabs.calls.clear();

  EXPECT_TRUE(tabs.SelectionSet(0));
  EXPECT_EQ(tabs.SelectionGet(), 0);
  ASSERT_EQ(tabs.calls.size(), 2u);
  EXPECT_EQ(tabs.calls[0], std::make_tuple(1, 0, true));
  EXPECT_EQ(tabs.calls[1], std::make_tuple(1, 0, false));
  EXPECT_FALSE(tabs.SelectionSet(2));
  EXPECT_EQ(tabs.SelectionGet(), 0);
  EXPECT_FALSE(tabs.SelectionSet(9));

  // A click is asked about as well.
  tabs.resize(400, 30);
  tabs.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
  EXPECT_EQ(tabs.SelectionGet(), 0);
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(3).center());
  EXPECT_EQ(tabs.SelectionGet(), 3);
}

TEST(TabWndTest, StyleBitsHideIconsAndAnswerTheOldStyle) {
  CExtTabWnd tabs;
  tabs.ItemInsert("Outline", filled(Qt::red));
  // The first argument names bits to remove, the second bits to add, and the answer is the style
  // before the change.
  EXPECT_EQ(tabs.ModifyTabWndStyle(0, CExtTabWnd::kStyleHideIcons), 0u);
  EXPECT_TRUE(tabs.tabIcon(0).isNull());
  // A tab added while icons are hidden keeps its icon back as well; both reappear once the bit is
  // removed, so the tabs store them.
  tabs.ItemInsert("Pages", filled(Qt::blue));
  EXPECT_TRUE(tabs.tabIcon(1).isNull());
  EXPECT_EQ(tabs.ModifyTabWndStyle(CExtTabWnd::kStyleHideIcons, CExtTabWnd::kStyleSelectedNotExtended),
            CExtTabWnd::kStyleHideIcons);
  EXPECT_FALSE(tabs.tabIcon(0).isNull());
  EXPECT_FALSE(tabs.tabIcon(1).isNull());
  EXPECT_EQ(tabs.GetTabWndStyle(), CExtTabWnd::kStyleSelectedNotExtended);
  EXPECT_TRUE(tabs.ItemRemove(0));
  EXPECT_FALSE(tabs.ItemRemove(5));
  EXPECT_EQ(CExtTabWnd::TabOption(), -1);
}

TEST(TabWndTest, MdiTabsFollowTheAreaAndActivateItsWindows) {
  QMdiArea area;
  CExtTabMdiWnd tabs;
  EXPECT_FALSE(tabs.IsMdiTabs());
  auto* first = area.addSubWindow(new QWidget);
  first->setWindowTitle("one.pdf");
  auto* second = area.addSubWindow(new QWidget);
  second->setWindowTitle("two.pdf");
  area.show();
  first->show();
  second->show();
  // Both windows exist before the tabs are attached, so the tabs have to pick up what the area
  // already holds.
  tabs.AttachToArea(&area);
  area.setActiveSubWindow(second);
  EXPECT_TRUE(tabs.IsMdiTabs());
  ASSERT_EQ(tabs.ItemGetCount(), 2);
  EXPECT_EQ(tabs.tabText(1), "two.pdf");
  EXPECT_EQ(tabs.SelectionGet(), 1);
  // The link works both ways: above, the area's change moved the selection; here the selection
  // activates the window.
  EXPECT_TRUE(tabs.SelectionSet(0));
  EXPECT_EQ(area.activeSubWindow(), first);
}

// A combo box that hears its own notifications.
class ListeningCombo : public CExtComboBox {
 public:
  std::vector<int> selections;
  QStringList edits;
  int dropDowns = 0;

 protected:
  void OnSelChange(int index) override { selections.push_back(index); }
  void OnEditChange(const QString& text) override { edits << text; }
  void OnDropDown() override { ++dropDowns; }
};

TEST(ComboBoxTest, ItsNotificationsReachTheDerivedClass) {
  ListeningCombo combo;
  combo.Create(true);
  combo.addItems({"50%", "100%", "200%"});
  combo.setCurrentIndex(2);
  combo.setEditText("75%");
  // Qt selects the first item when an empty combo box is filled, so 0 is reported before the 2
  // that setCurrentIndex asks for.
  EXPECT_EQ(combo.selections.front(), 0);
  EXPECT_EQ(combo.selections.back(), 2);
  EXPECT_EQ(combo.edits.back(), "75%");
  combo.show();
  combo.showPopup();
  EXPECT_EQ(combo.dropDowns, 1);
  combo.hidePopup();
}

// A link whose opening the test records instead of starting a program.
class RecordingLink : public CExtHyperLinkButton {
 public:
  QStringList opened;
  bool OpenTarget() override {
    opened << text();
    return true;
  }
};

TEST(HyperLinkTest, AClickOpensItsTextAndTheLinkIsUnderlined) {
  RecordingLink link;
  link.setText("https://example.org/help");
  link.SetTipTextString("Help pages");
  link.resize(link.sizeHint());
  link.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&link));
  QTest::mouseClick(&link, Qt::LeftButton);
  EXPECT_EQ(link.opened, QStringList{"https://example.org/help"});
  EXPECT_EQ(link.toolTip(), "Help pages");
  EXPECT_TRUE(hasColour(link.grab().toImage(), link.palette().color(QPalette::Link)));
  // Text that is neither an address nor a path is not handed to the opener.
  CExtHyperLinkButton plain;
  plain.setText("");
  EXPECT_FALSE(plain.OpenTarget());
}

TEST(WindowFrameTest, FramedListsGetTheSunkenPanel) {
  // The wrapper derives from the widget class it is given, so the list's own functions work on it
  // directly.
  CExtWFF<QListWidget> list;
  EXPECT_EQ(list.frameShape(), QFrame::StyledPanel);
  EXPECT_EQ(list.frameShadow(), QFrame::Sunken);
  CExtCheckBox check("Wrap");
  EXPECT_TRUE(check.testAttribute(Qt::WA_Hover));
}

}  // namespace
}  // namespace velto::toolkit::testing
