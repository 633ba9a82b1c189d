/*
 * Sends key, mouse and wheel events to the combo and list editors over a page view and checks
 * their values, selection, scrolling and the end of an edit. Each fixture has its own way of
 * opening: the combo goes through the host's shared setup, while the list has its public fields
 * filled in before it is shown. The host counts closed editors over a whole test, so the count
 * grows across repeated openings, and zero means that the edit goes on. Click positions are mostly
 * asked from the editor, so they follow its layout.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "app/view/editors/tb_combo.h"
#include "app/view/editors/tb_list.h"
#include "editor_fixture.h"

namespace {

using editortest::EditorHost;
using editortest::Sans;

// Given to the constructor and again at each opening, because the host sets the flags anew.
constexpr std::uint32_t kComboFlags = TB_Text::kSingleLine | TB_Text::kVCenter | TB_Text::kFit;

class ComboEditorTest : public ::testing::Test {
 protected:
  ComboEditorTest() : combo_(std::make_unique<TB_Combo>(host_.view().view(), Sans(120), kComboFlags)) {
    combo_->ClearItems();
    combo_->SetSelectedIndex(-1);
    // The second argument is the export value, the first letter in lower case: "Banana" exports
    // "b".
    for (const char* item : {"Apple", "Banana", "Cherry"}) combo_->AddItem(item, QString(item).left(1).toLower());
  }

  void open(bool readOnly, int selected, QRect device = {100, 100, 200, 24}) {
    combo_->SelectItem(selected);
    combo_->SetReadOnly(readOnly);
    // The host clears the text and then sets the one passed in, so the chosen item's text has to
    // go along or the combo would open blank.
    host_.open(*combo_, kComboFlags, device, {0, 0, 2000, 240}, 0, combo_->GetItemText(selected));
  }

  // Declared before the combo, so the view exists when the combo is built over it and is destroyed
  // after it.
  EditorHost host_;
  std::unique_ptr<TB_Combo> combo_;
};

TEST_F(ComboEditorTest, AReadOnlyComboAnswersTheChosenItemsExportValue) {
  open(true, 1);
  EXPECT_EQ(combo_->GetText(), "b");
  QTest::keyClick(combo_.get(), Qt::Key_Down);
  EXPECT_EQ(combo_->GetText(), "c");
  // The text on show and the answered value differ: the model holds "Cherry" while GetText gives
  // "c".
  EXPECT_EQ(combo_->Model().GetQString(), "Cherry");
  EXPECT_FALSE(combo_->Model().HasSelection());
  // Nothing after the last item; Up steps back.
  QTest::keyClick(combo_.get(), Qt::Key_Down);
  EXPECT_EQ(combo_->GetText(), "c");
  QTest::keyClick(combo_.get(), Qt::Key_Up);
  EXPECT_EQ(combo_->GetText(), "b");
  // Typing changes nothing in a combo that allows none.
  QTest::keyClicks(combo_.get(), "x");
  EXPECT_EQ(combo_->GetText(), "b");
}

TEST_F(ComboEditorTest, AReadOnlyComboEndsWithEnterAndTellsEscapeApart) {
  // The combo is read-only all along, so only the editor's own record tells a cancel from a commit.
  open(true, 0);
  QTest::keyClick(combo_.get(), Qt::Key_Down);
  QTest::keyClick(combo_.get(), Qt::Key_Return);
  EXPECT_EQ(host_.closedCount(), 1);
  EXPECT_FALSE(combo_->WasCancelled());
  EXPECT_EQ(combo_->GetText(), "b");
  open(true, 0);
  QTest::keyClick(combo_.get(), Qt::Key_Escape);
  // The count runs on from the first opening, so 2 means one more close.
  EXPECT_EQ(host_.closedCount(), 2);
  EXPECT_TRUE(combo_->WasCancelled());
}

TEST_F(ComboEditorTest, AnEditableComboAnswersTheTypedTextAndFindsItsItem) {
  open(false, 0);
  EXPECT_EQ(combo_->GetText(), "a");
  QTest::keyClick(combo_.get(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(combo_.get(), "Cherry");
  EXPECT_EQ(combo_->GetText(), "Cherry");
  // The order of these calls matters. SelectedIndex looks the typed text up and records the match,
  // so GetText answers "Cherry" before it and "c" after it. Typing one more letter drops the match
  // again.
  EXPECT_EQ(combo_->SelectedIndex(), 2);
  EXPECT_EQ(combo_->GetText(), "c");
  QTest::keyClicks(combo_.get(), "s");
  EXPECT_EQ(combo_->GetText(), "Cherrys");
  EXPECT_EQ(combo_->SelectedIndex(), -1);
}

TEST_F(ComboEditorTest, TheDropDownOpensWhereThereIsRoomAndKeepsTheFocus) {
  struct Case {
    const char* name;
    QRect device;
    bool below;
  };
  // The host is 600 pixels high. A field at 100 leaves 476 pixels under it, but one at 560 ends at
  // 584 and leaves 16, too few for three rows, so its list goes above.
  const Case cases[] = {{"room below", {100, 100, 200, 24}, true}, {"near the bottom", {100, 560, 200, 24}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(false, 1, c.device);
    const QPoint button = combo_->ButtonRect().center();
    QTest::mouseClick(combo_.get(), Qt::LeftButton, Qt::NoModifier, button);
    ASSERT_TRUE(combo_->IsDropDownOpen());
    const QRect list = combo_->DropDown()->geometry();
    if (c.below) {
      EXPECT_GE(list.top(), c.device.bottom());
    } else {
      EXPECT_LE(list.bottom(), c.device.top());
    }
    EXPECT_EQ(combo_->DropDown()->VisibleRows(), 3);
    EXPECT_TRUE(combo_->hasFocus());
    EXPECT_EQ(host_.closedCount(), 0);
    // The button closes it again.
    QTest::mouseClick(combo_.get(), Qt::LeftButton, Qt::NoModifier, button);
    EXPECT_FALSE(combo_->IsDropDownOpen());
  }
}

TEST_F(ComboEditorTest, ADropDownTooLongForEitherSideTakesTheLargerWithFewerRows) {
  combo_->ClearItems();
  for (int i = 0; i < 60; ++i) combo_->AddItem(QString("Item %1").arg(i), QString::number(i));
  // More room above the field than below it, and too little on either side for sixty items.
  open(false, 0, {100, 320, 200, 24});
  combo_->OpenDropDown();
  TB_List* list = combo_->DropDown();
  ASSERT_TRUE(list->isVisible());
  EXPECT_LE(list->geometry().bottom(), 320);
  EXPECT_GE(list->geometry().top(), 0);
  EXPECT_LT(list->VisibleRows(), 60);
  // The field's top at 320 leaves 320 pixels above it, against 256 below its end at 344. The rows
  // are what fits whole into 318 pixels: a pitch of 15 would give 21 rows with 3 pixels left over.
  EXPECT_EQ(list->VisibleRows(), (320 - 2) / list->ItemPitch());
  EXPECT_FALSE(list->DownStrip().isEmpty());
  // The wheel over it is the combo's, as over the combo itself: it does not reach the page.
  const QPointF at = list->rect().center();
  QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // A Qt event starts out accepted, so it is ignored first; being accepted afterwards then shows
  // that it was handled.
  wheel.ignore();
  QCoreApplication::sendEvent(list, &wheel);
  EXPECT_TRUE(wheel.isAccepted());
  // The down strip scrolls the list by one item, and the edit goes on.
  QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->DownStrip().center());
  EXPECT_EQ(list->TopIndex(), 1);
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(combo_->hasFocus());
  EXPECT_EQ(host_.closedCount(), 0);
}

TEST_F(ComboEditorTest, APressInTheDropDownChoosesOnlyAnItem) {
  open(false, 1);
  QTest::mouseClick(combo_.get(), Qt::LeftButton, Qt::NoModifier, combo_->ButtonRect().center());
  TB_List* list = combo_->DropDown();
  ASSERT_TRUE(list->isVisible());
  // On the border before the first item: the list closes and the value stays.
  QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(list->width() / 2, 0));
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(combo_->GetText(), "b");
  QTest::mouseClick(combo_.get(), Qt::LeftButton, Qt::NoModifier, combo_->ButtonRect().center());
  // Items count from zero, so this is "Cherry".
  const QRect third = list->Item(2).rect;
  QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, third.center());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(combo_->GetText(), "c");
  EXPECT_EQ(combo_->Model().GetQString(), "Cherry");
  // The choice is part of the edit, which the combo keeps.
  EXPECT_TRUE(combo_->hasFocus());
  EXPECT_EQ(host_.closedCount(), 0);
}

class ListEditorTest : public ::testing::Test {
 protected:
  ListEditorTest() : list_(std::make_unique<TB_List>(host_.view().view())) {}

  void open(bool multiple, int count, QRect device = {100, 100, 150, 60}, int rotation = 0, int points = 12) {
    list_->multipleSelection = multiple;
    list_->font = Sans(points);
    // The field's own size, in tenths of a point: a turned field is laid out across its turn.
    const bool turned = rotation % 180 != 0;
    // A device of 150 by 60 gives a layout of 1500 by 600. A device of 60 by 150 turned by 90
    // degrees gives the same, since its sides are swapped back.
    list_->layoutRect = {0, 0, (turned ? device.height() : device.width()) * 10,
                         (turned ? device.width() : device.height()) * 10};
    list_->deviceRect = device;
    list_->rotation = rotation;
    // Emptied first, so that opening the list again does not add to the earlier items.
    list_->ResetContent();
    for (int i = 0; i < count; ++i) list_->AddItem(QString("Item %1").arg(i), false);
    ASSERT_TRUE(list_->Show(0));
    list_->setEnabled(true);
    list_->show();
    list_->setFocus();
    viewtest::settle();
  }
  void click(int item, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The item has to be in sight for its rectangle to be clickable, so tests that click several
    // items open a taller field.
    QTest::mouseClick(list_.get(), Qt::LeftButton, mods, list_->Item(item).rect.center());
  }

  EditorHost host_;
  std::unique_ptr<TB_List> list_;
};

TEST_F(ListEditorTest, ClicksWithShiftAndCtrlSelectRanges) {
  open(true, 8, {100, 100, 150, 200});
  click(0);
  click(2, Qt::ShiftModifier);
  EXPECT_EQ(list_->GetSelectedItems(), (std::vector<int>{0, 1, 2}));
  click(1, Qt::ControlModifier);
  EXPECT_EQ(list_->GetSelectedItems(), (std::vector<int>{0, 2}));
  // A plain click drops the earlier selection and moves the anchor to item 3, from which Shift
  // with Down then reaches item 4. Ctrl with Space takes that current item out again.
  click(3);
  EXPECT_EQ(list_->GetSelectedItems(), (std::vector<int>{3}));
  // Down with Shift extends from the anchor; Space with Ctrl toggles.
  QTest::keyClick(list_.get(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(list_->GetSelectedItems(), (std::vector<int>{3, 4}));
  QTest::keyClick(list_.get(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(list_->GetSelectedItems(), (std::vector<int>{3}));
}

TEST_F(ListEditorTest, ADragPastTheEndSelectsAndScrolls) {
  open(true, 8);
  const int rows = list_->VisibleRows();
  // There must be hidden items, or the drag would have nothing to scroll to.
  ASSERT_LT(rows, 8);
  QTest::mousePress(list_.get(), Qt::LeftButton, Qt::NoModifier, list_->Item(0).rect.center());
  // Just past the end: each move reaches the item after the last one shown.
  const QPoint below(list_->width() / 2, list_->height() + 1);
  for (int step = 1; step <= 3; ++step) {
    QTest::mouseMove(list_.get(), below);
    EXPECT_EQ(list_->TopIndex(), step);
  }
  QTest::mouseRelease(list_.get(), Qt::LeftButton, Qt::NoModifier, below);
  // With 4 rows, the three moves reach items 4, 5 and 6: seven items are selected, from 0 to 6,
  // and the last of them is current.
  EXPECT_EQ(list_->GetSelectedItems().size(), static_cast<std::size_t>(rows + 3));
  EXPECT_EQ(list_->CurrentItem(), rows + 2);
}

TEST_F(ListEditorTest, ACtrlPressOnASelectedItemDeselectsWhileDragging) {
  open(true, 6, {100, 100, 150, 200});
  click(0);
  click(3, Qt::ShiftModifier);
  QTest::mousePress(list_.get(), Qt::LeftButton, Qt::ControlModifier, list_->Item(1).rect.center());
  const QPoint over = list_->Item(2).rect.center();
  // QTest::mouseMove takes no modifiers, so the move is built by hand with Ctrl and the left
  // button held.
  QMouseEvent move(QEvent::MouseMove, over, list_->mapToGlobal(over), Qt::NoButton, Qt::LeftButton,
                   Qt::ControlModifier);
  QCoreApplication::sendEvent(list_.get(), &move);
  QTest::mouseRelease(list_.get(), Qt::LeftButton, Qt::ControlModifier, list_->Item(2).rect.center());
  // The press on item 1 sets the drag to deselecting, and item 2 follows; 0 and 3 were never
  // touched.
  EXPECT_EQ(list_->GetSelectedItems(), (std::vector<int>{0, 3}));
}

TEST_F(ListEditorTest, VisitingAndLeavingKeepsSelectionAndTopIndex) {
  open(false, 8);
  list_->SetCurSel(5);
  list_->Show(0);
  list_->show();
  list_->setFocus();
  viewtest::settle();
  // Item 5 is selected, yet the list starts at the top it was shown with. Losing the focus must
  // not scroll to the selection either.
  EXPECT_EQ(list_->GetTopIndex(), 0);
  list_->clearFocus();
  viewtest::settle();
  EXPECT_EQ(list_->GetSelectedItems(), (std::vector<int>{5}));
  EXPECT_EQ(list_->GetTopIndex(), 0);
  EXPECT_FALSE(list_->isVisible());
  EXPECT_EQ(host_.closedCount(), 1);
}

TEST_F(ListEditorTest, EnterEndsTheEditOnce) {
  open(false, 3);
  QTest::keyClick(list_.get(), Qt::Key_Down);
  QTest::keyClick(list_.get(), Qt::Key_Return);
  viewtest::settle();
  // Nothing was selected at first, so Down lands on item 0 rather than item 1.
  EXPECT_EQ(list_->GetSelectedItems(), (std::vector<int>{0}));
  // Losing the focus also ends an edit, so the count guards against Enter and the focus loss that
  // follows each reporting a close.
  EXPECT_EQ(host_.closedCount(), 1);
}

TEST_F(ListEditorTest, AnOwnerThatHidesTheListHearsNothing) {
  int tabs = 0;
  list_->SetTabHandler([&](bool) { ++tabs; });
  open(false, 3);
  QTest::keyClick(list_.get(), Qt::Key_Down);
  // Hiding takes the focus away too, but here it must neither report a close nor call the tab
  // handler, and the focus goes to the page view.
  list_->hide();
  viewtest::settle();
  EXPECT_EQ(host_.closedCount(), 0);
  EXPECT_EQ(tabs, 0);
  EXPECT_TRUE(host_.view().view().hasFocus());
}

TEST_F(ListEditorTest, ATurnedListStacksItsItemsAlongTheTurn) {
  open(false, 8, {100, 100, 60, 150}, 90);
  // A quarter turn stacks the items from right to left; the up strip lies at the right once scrolled.
  EXPECT_GT(list_->Item(0).rect.left(), list_->Item(1).rect.left());
  // The items stack along the 60-pixel width, too little for all eight, so there is a down strip
  // to click.
  QTest::mouseClick(list_.get(), Qt::LeftButton, Qt::NoModifier, list_->DownStrip().center());
  EXPECT_EQ(list_->TopIndex(), 1);
  EXPECT_GT(list_->UpStrip().left(), list_->width() / 2);
}

TEST_F(ListEditorTest, ATinyFieldKeepsAPitch) {
  // Items fitted into a field one pixel high come out smaller than a pixel.
  open(false, 3, {100, 100, 1, 1}, 0, 0);
  // A row count divides by the pitch, so it must not round down to zero. A point outside the list
  // still hits no item, however small the items are.
  EXPECT_GE(list_->ItemPitch(), 1);
  EXPECT_EQ(list_->HitTest(QPoint(0, -50)), -1);
}

}  // namespace
