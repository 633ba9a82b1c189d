/*
 * Exercises the property grid control through its two views, categorized and sorted, which show
 * the same store. Input goes to a view as mouse and key events; results are read from the store's
 * items, from the other view's cells and from the strip that describes the focused row. A store
 * item has a separate node in each view, so tests go from item to node to row before they click or
 * compare. The later tests cover the parts around the views: tool bar, strip, store list and
 * layout.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "../grid_test_support.h"
#include "property_test_cells.h"
#include "toolkit/grids/cells/text_cells.h"
#include "toolkit/grids/property/property_grid_bars.h"
#include "toolkit/grids/property/property_grid_ctrl.h"
#include "toolkit/grids/property/property_grid_wnd.h"

namespace velto::toolkit::testing {
namespace {

// A store with a "General" category of values "b", "B", "a", "a" and a check box, and a "Nested" category two
// levels deep.
struct SampleStore {
  // The store takes ownership through the unique_ptr passed to Add, which returns the plain
  // pointer. The pointers kept here are good for as long as the store is.
  CExtPropertyStore store{"Sample"};
  CExtPropertyValue *lowerB, *upperB, *firstA, *secondA, *box, *lockedBox, *deep;
  SampleStore() {
    // The values are added out of order, so the expected rows show the sorting at work; the two
    // equal names are told apart by their pointers.
    auto* general = store.Add(std::make_unique<CExtPropertyCategory>("General"));
    lowerB = general->Add(std::make_unique<CExtPropertyValue>("b", textCell("lower b")));
    upperB = general->Add(std::make_unique<CExtPropertyValue>("B", textCell("upper B")));
    firstA = general->Add(std::make_unique<CExtPropertyValue>("a", textCell("first a")));
    secondA = general->Add(std::make_unique<CExtPropertyValue>("a", textCell("second a")));
    box = general->Add(std::make_unique<CExtPropertyValue>("box", textCell("", CExtGridCell::kCheckBox)));
    // Starts out ticked, so a flip that ignored the lock would clear the bit and show.
    lockedBox = general->Add(std::make_unique<CExtPropertyValue>(
        "locked", textCell("", CExtGridCell::kCheckBox | CExtGridCell::kLocked | CExtGridCell::kChecked)));
    box->SetDescription("Whether the box is ticked.");
    auto* nested = store.Add(std::make_unique<CExtPropertyCategory>("Nested"));
    auto* inner = nested->Add(std::make_unique<CExtPropertyCategory>("Inner"));
    deep = inner->Add(std::make_unique<CExtPropertyValue>("deep", textCell("down here")));
    store.Add(std::make_unique<CExtPropertyCategory>("Empty"));
  }
};

// A control showing the sample store in an active window.
struct Shown {
  QWidget window;
  CExtPropertyGridCtrl& control = *new CExtPropertyGridCtrl(&window);
  SampleStore sample;

  bool show() {
    window.resize(360, 560);
    control.setGeometry(0, 0, 360, 560);
    if (!showActive(&window)) return false;
    control.SetStore(&sample.store);
    return true;
  }
  // The id has to belong to a grid view: a failed cast gives null, and using the result would
  // crash the test instead of failing it.
  CExtPropertyGridWnd& view(int id) { return *dynamic_cast<CExtPropertyGridWnd*>(control.ChildById(id)); }
  CExtPropertyGridWnd& categorized() { return view(CExtPropertyGridCtrl::kCategorizedViewId); }
  CExtPropertyGridWnd& sorted() { return view(CExtPropertyGridCtrl::kSortedViewId); }
  QStringList names(CExtPropertyGridWnd& grid) {
    QStringList out;
    for (int row = 0; row < grid.GetRowCount(); ++row) out << textOf(grid.GetCell(0, row));
    return out;
  }
  // The node has to come from the same grid whose row is wanted.
  int rowOf(CExtPropertyGridWnd& grid, const CExtPropertyItem* item) {
    return grid.GetItemRow(grid.FindPropertyNode(item));
  }
  CExtPropertyGridTipBar& tip() {
    return *dynamic_cast<CExtPropertyGridTipBar*>(control.ChildById(CExtPropertyGridTipBar::kId));
  }
};

TEST(PropertyGridViewTest, RowsOrderByCodeUnitAndTheSortedViewListsValuesOnly) {
  Shown s;
  ASSERT_TRUE(s.show());
  // B is 0x42, a is 0x61 and b is 0x62, so B comes ahead of both a rows, and b precedes the longer
  // box. The empty category gets no row.
  EXPECT_EQ(s.names(s.categorized()),
            QStringList({"General", "B", "a", "a", "b", "box", "locked", "Nested", "Inner", "deep"}));
  // Equal names keep the order in which they were added.
  EXPECT_EQ(s.rowOf(s.categorized(), s.sample.firstA), 2);
  EXPECT_EQ(s.rowOf(s.categorized(), s.sample.secondA), 3);
  EXPECT_EQ(s.names(s.sorted()), QStringList({"B", "a", "a", "b", "box", "deep", "locked"}));
  // Sorted rows are indented by 19 pixels, never by their depth.
  QRect outer, cell;
  // The item deep lies under two categories, so an indent by depth would differ here from the
  // fixed one.
  s.sorted().CalcCellRects(0, s.rowOf(s.sorted(), s.sample.deep), 0, 0, &outer, &cell);
  EXPECT_EQ(cell.left() - outer.left(), 19);
  EXPECT_EQ(s.categorized().FindPropertyNode(s.sample.store.FindChild("Empty")), nullptr);

  // A category's name runs across the row; its value column has no width.
  CExtPropertyGridWnd& view = s.categorized();
  const QRect client = view.GetScrollClientRect();
  view.CalcCellRects(0, 0, 0, 0, &outer, &cell);
  EXPECT_EQ(cell.right(), client.right());
  view.CalcCellRects(1, 0, 0, 0, &outer, &cell);
  EXPECT_EQ(cell.width(), 0);
  EXPECT_FALSE(view.IsCellSelected(0, 0));
  EXPECT_FALSE(view.IsCellSelected(1, 1));

  // Without a store both views are empty.
  s.control.SetStore(nullptr);
  EXPECT_EQ(s.categorized().GetRowCount(), 0);
  EXPECT_EQ(s.sorted().GetRowCount(), 0);
}

TEST(PropertyGridViewTest, AnEditReachesTheModelAndTheOtherView) {
  Shown s;
  ASSERT_TRUE(s.show());
  CExtPropertyGridWnd& view = s.categorized();
  view.setFocus();
  view.SetFocusedItem(view.FindPropertyNode(s.sample.upperB), true);
  QTest::keyClick(&view, Qt::Key_Return);
  auto* editor = qobject_cast<QLineEdit*>(view.activeEditor());
  ASSERT_NE(editor, nullptr);
  // Selecting all makes the typed text replace whatever the editor holds, not add to it.
  editor->selectAll();
  QTest::keyClicks(editor, "edited");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(textOf(s.sample.upperB->GetValueCell()), "edited");
  // The sorted view has a value cell of its own, reached through its own node, and must not keep
  // the old text although the edit took place in the other view.
  EXPECT_EQ(textOf(s.sorted().ValueCellOf(s.sorted().FindPropertyNode(s.sample.upperB))), "edited");
  EXPECT_EQ(view.activeEditor(), nullptr);

  // A double click on a value's name edits its value.
  QRect outer, cell;
  view.CalcCellRects(0, s.rowOf(view, s.sample.deep), 0, 0, &outer, &cell);
  QTest::mouseDClick(&view, Qt::LeftButton, {}, cell.center());
  // The click fell in column 0, yet the editor has to open in column 1.
  EXPECT_EQ(view.editingRow(), s.rowOf(view, s.sample.deep));
  EXPECT_EQ(view.editingColumn(), 1);
}

TEST(PropertyGridViewTest, OnlyValuesAreEditedWhereverTheRowIsClicked) {
  Shown s;
  ASSERT_TRUE(s.show());
  CExtPropertyGridWnd& view = s.categorized();
  const int row = s.rowOf(view, s.sample.upperB);
  QRect outer, name, value;
  view.CalcCellRects(0, row, 0, 0, &outer, &name);
  view.CalcCellRects(1, row, 0, 0, &outer, &value);
  // A click on a name focuses its row and opens no editor, the second click too; Return then edits the value.
  for (int click = 0; click < 2; ++click) {
    QTest::mouseClick(&view, Qt::LeftButton, {}, name.center());
    EXPECT_EQ(view.activeEditor(), nullptr);
    EXPECT_EQ(view.GetFocusedItem(), view.FindPropertyNode(s.sample.upperB));
  }
  QTest::keyClick(&view, Qt::Key_Return);
  ASSERT_NE(view.activeEditor(), nullptr);
  EXPECT_EQ(view.editingColumn(), 1);
  EXPECT_EQ(view.editingRow(), row);
  // Escape closes the editor, so the click on the value below starts with none open.
  QTest::keyClick(view.activeEditor(), Qt::Key_Escape);
  EXPECT_EQ(view.activeEditor(), nullptr);
  // A click on a value edits it.
  QTest::mouseClick(&view, Qt::LeftButton, {}, value.center());
  ASSERT_NE(view.activeEditor(), nullptr);
  EXPECT_EQ(view.editingColumn(), 1);
  EXPECT_EQ(view.editingRow(), row);
}

TEST(PropertyGridViewTest, SpaceFlipsAnUnlockedBoxAndWritesItBack) {
  Shown s;
  ASSERT_TRUE(s.show());
  CExtPropertyGridWnd& view = s.categorized();
  view.setFocus();
  view.SetFocusedItem(view.FindPropertyNode(s.sample.box), true);
  QTest::keyClick(&view, Qt::Key_Space);
  // The tick is a bit in the cell's style. It is read from the store's cell and from the other
  // view's, since a flip in the clicked view alone would leave both behind.
  EXPECT_TRUE(s.sample.box->GetValueCell()->GetStyle() & CExtGridCell::kChecked);
  EXPECT_TRUE(s.sorted().ValueCellOf(s.sorted().FindPropertyNode(s.sample.box))->GetStyle() & CExtGridCell::kChecked);
  view.SetFocusedItem(view.FindPropertyNode(s.sample.lockedBox), true);
  QTest::keyClick(&view, Qt::Key_Space);
  // This box was ticked from the start; still ticked in both the store and the view means that
  // Space was refused.
  EXPECT_TRUE(s.sample.lockedBox->GetValueCell()->GetStyle() & CExtGridCell::kChecked);
  EXPECT_TRUE(view.ValueCellOf(view.FindPropertyNode(s.sample.lockedBox))->GetStyle() & CExtGridCell::kChecked);
  // The focused row's name and description reach the strip.
  view.SetFocusedItem(view.FindPropertyNode(s.sample.box), true);
  EXPECT_EQ(s.tip().GetFocusedName(), "box");
  EXPECT_EQ(s.tip().GetFocusedDescription(), "Whether the box is ticked.");
}

TEST(PropertyGridViewTest, AColumnDragStopsShortOfTheRightEdge) {
  Shown s;
  ASSERT_TRUE(s.show());
  CExtPropertyGridWnd& view = s.categorized();
  QRect outer, cell;
  const int row = s.rowOf(view, s.sample.upperB);
  view.CalcCellRects(0, row, 0, 0, &outer, &cell);
  // The divider is grabbed at the last pixel column of the name cell. The hit test is asserted
  // first, because a press that missed the edge would say nothing about the limit of a resize.
  const QPoint edge(outer.right(), outer.center().y());
  GridHitInfo hit(edge);
  view.HitTest(hit, true, true, false);
  ASSERT_TRUE(hit.flags & GridHitInfo::kRightEdge);
  QTest::mousePress(&view, Qt::LeftButton, {}, edge);
  QTest::mouseMove(&view, QPoint(view.width() + 200, edge.y()));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(view.width() + 200, edge.y()));
  int width = 0;
  // The width is read as the extent of a cell fetched with -1 as the last argument, not from a
  // row's cell. The limit leaves 3 pixels of the client width to the value column.
  view.GetCell(0, 0, 0, -1)->GetExtent(width);
  EXPECT_EQ(width, view.GetScrollClientRect().width() - 3);
}

TEST(PropertyGridControlTest, TheAlphabeticButtonShowsTheSortedView) {
  Shown s;
  ASSERT_TRUE(s.show());
  auto* bar = dynamic_cast<CExtPropertyGridToolBar*>(s.control.ChildById(CExtPropertyGridToolBar::kId));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetButtonsCount(), 2);
  QAction* alphabetic = bar->GetButtonAt(1)->Action();
  QAction* categorized = bar->GetButtonAt(0)->Action();
  ASSERT_TRUE(alphabetic && categorized);
  EXPECT_EQ(alphabetic->toolTip(), "Alpabetic");
  EXPECT_TRUE(categorized->isChecked());
  auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(alphabetic));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(s.sorted().isHidden());
  EXPECT_TRUE(s.categorized().isHidden());
  // Focus has to move along with the switch, so that keys go to the view now shown.
  EXPECT_EQ(QApplication::focusWidget(), &s.sorted());
  EXPECT_EQ(s.control.GetActiveView(), &s.sorted());
  EXPECT_TRUE(alphabetic->isChecked());
  EXPECT_FALSE(categorized->isChecked());
  // A second click on the checked button must not switch back: it picks a view and does not
  // toggle.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(s.sorted().isHidden());
}

TEST(PropertyGridControlTest, TheStripDragsBetweenItsLimitsAndTheViewTakesTheRest) {
  Shown s;
  ASSERT_TRUE(s.show());
  CExtPropertyGridTipBar& tip = s.tip();
  EXPECT_EQ(tip.height(), CExtPropertyGridTipBar::kInitialHeight);
  EXPECT_EQ(tip.geometry().bottom(), s.control.height() - 1);
  auto drag = [&](int toY) {
    // The grip is at row 1 of the strip, which still lies inside it at the smallest height of 3.
    const QPoint grip(tip.width() / 2, 1);
    QTest::mousePress(&tip, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&tip, QPoint(grip.x(), toY));
    // Read before the release, to show that the strip keeps its height while the mouse moves. A
    // live resize would also shift the top edge from which toY is measured.
    const int heightWhileDragging = tip.height();
    QTest::mouseRelease(&tip, Qt::LeftButton, {}, QPoint(grip.x(), toY));
    return heightWhileDragging;
  };
  EXPECT_EQ(drag(-1000), CExtPropertyGridTipBar::kInitialHeight) << "the height applies on release";
  EXPECT_EQ(tip.height(), 400);
  drag(1000);
  EXPECT_EQ(tip.height(), 3);
  // The new height runs from the mouse to the strip's bottom row.
  drag(-100);
  // A strip 3 high has its bottom row at 2, and from -100 to 2 is 102.
  EXPECT_EQ(tip.height(), 102);

  // With the store list and the tool bar hidden, the view fills what the strip leaves.
  s.control.FindChildByClass<CExtPropertyGridComboBoxBar>()->hide();
  s.control.FindChildByClass<CExtPropertyGridToolBar>()->hide();
  s.control.RecalcLayout();
  // The control is 560 high and the strip 102, so the view gets the upper 458 rows.
  EXPECT_EQ(s.categorized().geometry(), QRect(0, 0, s.control.width(), s.control.height() - tip.height()));
}

TEST(PropertyGridControlTest, TheStoreListShowsItsFirstStoreUntilAnotherIsPicked) {
  QWidget window;
  auto* control = new CExtPropertyGridCtrl(&window);
  control->setGeometry(0, 0, 300, 300);
  // The children are built on first use, before the queued build has run.
  auto* combo = control->FindChildByClass<CExtPropertyGridComboBoxBar>();
  ASSERT_NE(combo, nullptr);
  SampleStore one, two;
  two.store.SetName("Second");
  // InsertStore returns the position in the list. The first store is shown at once; the second
  // joins the list without taking its place.
  EXPECT_EQ(combo->InsertStore(&one.store), 0);
  EXPECT_EQ(control->GetStore(), &one.store);
  EXPECT_EQ(combo->InsertStore(&two.store), 1);
  EXPECT_EQ(control->GetStore(), &one.store);
  EXPECT_TRUE(combo->RemoveStore(0));
  EXPECT_EQ(control->GetStore(), &one.store) << "removing the shown store leaves it shown";
  EXPECT_FALSE(combo->RemoveStore(5));
  // The stores are locals declared after the window, so they are destroyed before it. Letting go
  // of the shown store here keeps the control from holding a pointer to one that is gone.
  control->SetStore(nullptr);
}

TEST(PropertyGridControlTest, AControlBuiltBeforeItHasASizeShowsItsStripOnceSized) {
  QWidget window;
  auto* control = new CExtPropertyGridCtrl(&window);
  // Built and laid out while it still has no size, as a dialog does before its first show.
  control->RecalcLayout();
  window.resize(300, 300);
  control->setGeometry(0, 0, 300, 300);
  ASSERT_TRUE(showActive(&window));
  auto* tip = dynamic_cast<CExtPropertyGridTipBar*>(control->ChildById(CExtPropertyGridTipBar::kId));
  ASSERT_NE(tip, nullptr);
  // isVisible needs the strip and its parents to be shown, so a strip hidden by the early layout
  // and not brought back after sizing fails here.
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->geometry().bottom(), 299);
  EXPECT_TRUE(control->FindChildByClass<CExtPropertyGridComboBoxBar>()->isVisible());
}

}  // namespace
}  // namespace velto::toolkit::testing
