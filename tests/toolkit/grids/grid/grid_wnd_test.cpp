/*
 * Drives a whole grid window with simulated mouse, key and focus events and checks the cells, the
 * editor and the painted pixels afterwards. setUp fills a grid with texts made of row name and
 * column number, so a test can read the order of rows and headers back as a short string. Tests
 * that type into an editor use ActiveGrid, because the editor needs an active top-level window;
 * the others work on a bare Grid. Grid counts completed inputs and paints, which shows whether an
 * action was reported and not just whether a value changed. Cells of a special class replace the
 * default ones where a test needs them.
 */
#include "toolkit/grids/grid/grid_wnd.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <vector>

#include "../grid_test_support.h"
#include "toolkit/controls/popup_menu/popup_list_box_menu_wnd.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/grids/cells/choice_cells.h"
#include "toolkit/grids/cells/inplace_edit.h"
#include "toolkit/grids/cells/text_cells.h"
#include "toolkit/grids/cells/variant_cell.h"

namespace velto::toolkit::testing {
namespace {

// A grid that counts the values it is told were input.
class Grid : public CExtGridWnd {
 public:
  using CExtGridWnd::CExtGridWnd;
  int inputs = 0;
  // Read by the expand test to prove that painting the popup does not paint the grid again.
  int paints = 0;
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    CExtGridWnd::paintEvent(event);
  }
  void OnCellInputComplete(CExtGridCell& cell, int column, int row, int columnKind, int rowKind,
                           QWidget* editor) override {
    // Counted before the base class runs, so the count covers each report, whatever the base does
    // with it.
    ++inputs;
    CExtGridWnd::OnCellInputComplete(cell, column, row, columnKind, rowKind, editor);
  }
};

// Columns of 80 pixels under one top header row, with a left header column when asked.
void setUp(Grid& grid, int columns, const QStringList& rows, bool rowHeaders = false) {
  grid.resize(700, 300);
  grid.ModifyItemStyle(CExtGridBaseWnd::kSelectCells, 0, false);
  // The header row has to exist before the loop below asks for cells with row kind -1.
  grid.SetOuterRowCountTop(1, false);
  if (rowHeaders) grid.SetOuterColumnCountLeft(1, false);
  grid.InsertColumns(0, columns, false);
  grid.InsertRows(0, static_cast<int>(rows.size()), false);
  for (int c = 0; c < columns; ++c) {
    // Passing a class makes GetCell supply a cell of that class where the slot is still empty;
    // without one, a missing cell comes back as null.
    CExtGridCell* header = grid.GetCell(c, 0, 0, -1, &CExtGridCellHeader::classInfo());
    header->SetText(QString::number(c));
    // The extent of the header cell sets the width of the whole column.
    header->SetExtent(80);
  }
  for (int r = 0; r < rows.size(); ++r) {
    if (rowHeaders) grid.GetCell(0, r, -1, 0, &CExtGridCellHeader::classInfo())->SetText("r" + rows[r]);
    for (int c = 0; c < columns; ++c)
      grid.GetCell(c, r, 0, 0, &CExtGridCellStringDM::classInfo())->SetText(rows[r] + QString::number(c));
  }
  // The calls above pass false as their last argument and leave the window as it is; the layout is
  // brought up to date once here, before a test asks for rectangles.
  grid.UpdateScrollBars();
}

// A grid in an active top-level window, for the tests that need keyboard focus in an editor.
struct ActiveGrid {
  QWidget window;
  // The window owns the grid as its Qt child, so the reference stays good for as long as this
  // struct lives and needs no delete.
  Grid& grid = *new Grid(&window);
  bool show(int columns, const QStringList& rows) {
    setUp(grid, columns, rows);
    // A little larger than the 700 by 300 grid, so that no column or row is cut off by the window.
    window.resize(720, 320);
    return showActive(&window);
  }
};

QString text(CExtGridWnd& grid, int column, int row, int columnKind = 0, int rowKind = 0) {
  QString t;
  // No class is passed, so reading does not create a cell; a missing one reads as an empty string.
  if (CExtGridCell* cell = grid.GetCell(column, row, columnKind, rowKind)) cell->GetText(t);
  return t;
}

QRect cellRect(CExtGridWnd& grid, int column, int row, int columnKind = 0, int rowKind = 0) {
  QRect outer, cell;
  // Gives the rectangle in grid coordinates, ready for use as a mouse position; the outer
  // rectangle is dropped.
  grid.CalcCellRects(column, row, columnKind, rowKind, &outer, &cell);
  return cell;
}

QString column0(CExtGridWnd& grid) {
  QString out;
  // Takes the first letter alone, so rows "b0", "a0", "c0" read as "bac" and a sort or a removal
  // shows at a glance.
  for (int r = 0; r < grid.GetRowCount(); ++r) out += text(grid, 0, r).left(1);
  return out;
}

void click(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = {}) {
  QTest::mousePress(w, Qt::LeftButton, mods, at);
  QTest::mouseRelease(w, Qt::LeftButton, mods, at);
}

TEST(GridWindowAddressTest, AreasMapOntoProviderEntries) {
  Grid grid;
  setUp(grid, 3, {"a", "b"}, true);
  CExtGridDataProvider& provider = grid.GetDataProvider();
  // One left column and one top row come first in the provider.
  EXPECT_EQ(grid.GetHeaderCell(2), provider.GetCell(1 + 2, 0));
  // Data cell (2, 1) lies behind one left column and one top row, which makes it (3, 2) in the
  // provider.
  EXPECT_EQ(grid.GetCell(2, 1), provider.GetCell(3, 2));
  // The corner where both outer areas meet has no cell of its own.
  EXPECT_EQ(grid.GetCell(0, 0, -1, -1), nullptr);
  // With three columns the last index is 2, so 3 gives null and not a neighbour.
  EXPECT_EQ(grid.GetCell(3, 0), nullptr);
  // Growing the top rows inserts after the first; shrinking removes from the end of the area.
  const QString head = text(grid, 0, 0, 0, -1);
  // Two rows are added to the provider's three, and the data rows move down with them: "a0" is
  // still data row 0 afterwards.
  grid.SetOuterRowCountTop(3, false);
  EXPECT_EQ(provider.GetRowCount(), 5u);
  EXPECT_EQ(text(grid, 0, 0, 0, -1), head);
  EXPECT_EQ(text(grid, 0, 0), "a0");
  grid.SetOuterRowCountTop(1, false);
  EXPECT_EQ(provider.GetRowCount(), 3u);
  EXPECT_EQ(text(grid, 0, 0, 0, -1), head);
  // With the provider's counts, the window does not insert.
  grid.ModifyItemStyleEx(CExtGridWnd::kCountsFromProvider, 0, false);
  // Refused, because the provider now decides how many rows there are; rows have to be added there
  // instead.
  EXPECT_FALSE(grid.InsertRows(0, 1, false));
  provider.InsertRows(provider.GetRowCount(), 4);
  // The provider had 3 rows and gets 4 more; one of the 7 is the top header row, which leaves 6
  // data rows.
  EXPECT_EQ(grid.GetRowCount(), 6);
}

TEST(GridWindowSortTest, HeaderClicksSortAndKeepTheFocusedRow) {
  Grid grid;
  setUp(grid, 3, {"b", "a", "c"});
  grid.ModifyGridStyle(CExtGridWnd::kSortTop, 0, false);
  grid.show();
  // Focuses row "b". It is the middle value, so it lands on row 1 both in "abc" and in "cba", and
  // the focus has to follow it from row 0.
  grid.SetFocusedCell(QPoint(1, 0), false, false, true, false);
  const QPoint header = cellRect(grid, 0, 0, 0, -1).center();
  click(&grid, header);
  EXPECT_EQ(column0(grid), "abc");
  // Taken once and used again after the next sort: sorting rows moves data cells and leaves the
  // header cell where it is.
  CExtGridCell* head = grid.GetCell(0, 0, 0, -1);
  EXPECT_TRUE(head->GetStyle() & CExtGridCell::kSortArrow);
  EXPECT_FALSE(head->GetStyle() & CExtGridCell::kSortDescending);
  EXPECT_EQ(grid.GetFocusedCell(), QPoint(1, 1));
  click(&grid, header);
  EXPECT_EQ(column0(grid), "cba");
  EXPECT_TRUE(head->GetStyle() & CExtGridCell::kSortDescending);
  // The focus stays with the row's content. In both orders "b" is the middle one, so the index
  // does not change this time.
  EXPECT_EQ(grid.GetFocusedCell(), QPoint(1, 1));
  EXPECT_EQ(text(grid, 0, 0, 0, -1), "0");

  // Shift with 0x200000 adds a key; without it the click replaces the order.
  const QPoint second = cellRect(grid, 2, 0, 0, -1).center();
  click(&grid, second, Qt::ShiftModifier);
  CExtGridDataSortOrder order;
  grid.GetSortOrder(false, order);
  EXPECT_EQ(order.count(), 1);
  // Column 2 alone is left, so the key on column 0 from the earlier clicks is gone.
  EXPECT_EQ(order.item(0).index, 2);
  grid.ModifyGridStyle(CExtGridWnd::kSortMergeColumns, 0, false);
  click(&grid, header, Qt::ShiftModifier);
  grid.GetSortOrder(false, order);
  ASSERT_EQ(order.count(), 2);
  // The added key goes to the end: column 2 still decides first and column 0 breaks ties.
  EXPECT_EQ(order.item(1).index, 0);
  EXPECT_TRUE(grid.GetCell(2, 0, 0, -1)->GetStyle() & CExtGridCell::kSortArrow);

  // A release away from the header sorts nothing.
  grid.UpdateSortOrder(false, CExtGridDataSortOrder(), false, false);
  // Read after the order was cleared, so the comparison below is about the interrupted click
  // alone.
  const QString before = column0(grid);
  QTest::mousePress(&grid, Qt::LeftButton, {}, header);
  QTest::mouseMove(&grid, cellRect(grid, 0, 2).center());
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, cellRect(grid, 0, 2).center());
  EXPECT_EQ(column0(grid), before);
}

TEST(GridWindowDragTest, HeadersMoveAndRowsDropOutside) {
  // One complete header drag on a fresh grid, so that each call starts from "012345". It returns
  // the header order afterwards and whether the drop marker was showing just before the release.
  auto dragged = [](unsigned ex, int from, int onto, bool secondHalf, bool escape = false) {
    Grid grid;
    setUp(grid, 6, {"x"});
    grid.ModifyGridStyleEx(ex, 0, false);
    grid.show();
    const QRect source = cellRect(grid, from, 0, 0, -1);
    const QRect target = cellRect(grid, onto, 0, 0, -1);
    // Five pixels inside the left or the right edge of the target header, because the half under
    // the pointer decides whether the column lands before or after it.
    const QPoint drop(secondHalf ? target.right() - 5 : target.left() + 5, target.center().y());
    QTest::mousePress(&grid, Qt::LeftButton, {}, source.center());
    // A press alone does not drag; these ten pixels of movement turn it into one.
    QTest::mouseMove(&grid, source.center() + QPoint(10, 0));
    EXPECT_TRUE(grid.IsDragging());
    EXPECT_TRUE(grid.dragImage().isShown());
    QTest::mouseMove(&grid, drop);
    // Has to be read before the button goes up, since the release ends the drag.
    const bool marker = grid.dropMarker().isShown();
    // Comes before the release, which then finds no drag left to finish.
    if (escape) QTest::keyClick(&grid, Qt::Key_Escape);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, drop);
    EXPECT_FALSE(grid.IsDragging());
    QString out;
    for (int c = 0; c < 6; ++c) out += text(grid, c, 0, 0, -1);
    return std::make_pair(out, marker);
  };
  auto [moved, marker] = dragged(CExtGridWnd::kDragColumns, 2, 4, true);
  // Without its 2 the order is "01345"; putting it behind the 4 gives "013425".
  EXPECT_EQ(moved, "013425");
  EXPECT_TRUE(marker);
  // The left half of column 3 means "before 3", which is where column 2 already stands, so nothing
  // moves.
  EXPECT_EQ(dragged(CExtGridWnd::kDragColumns, 2, 3, false).first, "012345");
  EXPECT_EQ(dragged(CExtGridWnd::kDragColumns, 2, 4, true, true).first, "012345");

  for (bool removes : {true, false}) {
    Grid grid;
    setUp(grid, 2, {"a", "b", "c"}, true);
    grid.ModifyGridStyleEx(CExtGridWnd::kDragRows | (removes ? CExtGridWnd::kDropOutsideRemovesRow : 0u), 0, false);
    grid.show();
    // Column kind -1 picks the row header, here the one of row "b", by which the row is dragged.
    const QRect source = cellRect(grid, 0, 1, -1, 0);
    QTest::mousePress(&grid, Qt::LeftButton, {}, source.center());
    QTest::mouseMove(&grid, source.center() + QPoint(0, 10));
    // A data cell lies outside the header area, so a drop there removes the row if the style
    // allows it and otherwise leaves it alone.
    const QPoint away = cellRect(grid, 1, 2).center();
    QTest::mouseMove(&grid, away);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, away);
    EXPECT_EQ(column0(grid), removes ? "ac" : "abc");
  }
  // Focus loss ends a drag without removing anything.
  Grid grid;
  setUp(grid, 2, {"a", "b", "c"}, true);
  grid.ModifyGridStyleEx(CExtGridWnd::kDragRows | CExtGridWnd::kDropOutsideRemovesRow, 0, false);
  grid.show();
  const QRect source = cellRect(grid, 0, 1, -1, 0);
  QTest::mousePress(&grid, Qt::LeftButton, {}, source.center());
  QTest::mouseMove(&grid, source.center() + QPoint(0, 10));
  QTest::mouseMove(&grid, cellRect(grid, 1, 2).center());
  // Sent while the pointer is over a data cell, the very place where a release would have removed
  // row "b".
  QFocusEvent lost(QEvent::FocusOut);
  QApplication::sendEvent(&grid, &lost);
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, cellRect(grid, 1, 2).center());
  EXPECT_EQ(column0(grid), "abc");
}

TEST(GridWindowDragTest, ARefusedDragLeavesNoPressedHeader) {
  // One drag at a time: a header pulled in a second grid while the first drags does not drag, and its press ends
  // without leaving the header pressed.
  Grid first, second;
  // Both grids get the same layout, so one source rectangle serves for both.
  for (Grid* grid : {&first, &second}) {
    setUp(*grid, 6, {"x"});
    grid->ModifyGridStyleEx(CExtGridWnd::kDragColumns | CExtGridWnd::kPressColumnOuter, 0, false);
    grid->show();
  }
  const QRect source = cellRect(first, 2, 0, 0, -1);
  QTest::mousePress(&first, Qt::LeftButton, {}, source.center());
  QTest::mouseMove(&first, source.center() + QPoint(10, 0));
  ASSERT_TRUE(first.IsDragging());
  QTest::mousePress(&second, Qt::LeftButton, {}, source.center());
  // Shows that the second header really was pressed; without this the empty state checked below
  // would prove nothing.
  EXPECT_FALSE(second.GetPressedOuterCellInfo().IsEmpty());
  QTest::mouseMove(&second, source.center() + QPoint(10, 0));
  EXPECT_FALSE(second.IsDragging());
  // The press is given up by the very move that fails to start the drag, not by the release that
  // follows.
  EXPECT_TRUE(second.GetPressedOuterCellInfo().IsEmpty());
  QTest::mouseRelease(&second, Qt::LeftButton, {}, source.center() + QPoint(10, 0));
  // Released over its own header, so the first drag ends without moving a column.
  QTest::mouseRelease(&first, Qt::LeftButton, {}, source.center());
  EXPECT_FALSE(first.IsDragging());
  EXPECT_TRUE(first.GetPressedOuterCellInfo().IsEmpty());
}

CExtGridCellVariant* variantAt(CExtGridWnd& grid, int column, int row) {
  // Empties the slot first: setUp has put a text cell there, and the cast below is right only if
  // GetCell then supplies a variant cell.
  grid.SetCellRange(column, row, nullptr, 1, 1, 0, 0, false);
  return static_cast<CExtGridCellVariant*>(grid.GetCell(column, row, 0, 0, &CExtGridCellVariant::classInfo()));
}

// Null when no editor is open, so it serves both to reach the editor and to check that it is gone.
QLineEdit* editor(CExtGridWnd& grid) { return dynamic_cast<QLineEdit*>(grid.activeEditor()); }

TEST(GridWindowEditTest, DoubleClickEditsAndArrowsLeave) {
  ActiveGrid active;
  ASSERT_TRUE(active.show(3, {"a", "b"}));
  Grid* grid = &active.grid;
  CExtGridCellVariant* cell = variantAt(*grid, 1, 0);
  cell->AssignLong(42, vt::kI4);
  const QPoint at = cellRect(*grid, 1, 0).center();
  // Opens the editor on column 1 afresh each time, as Return and Escape close it and an older
  // pointer must not be used again.
  auto open = [&] {
    QTest::mouseDClick(grid, Qt::LeftButton, {}, at);
    return editor(*grid);
  };
  QLineEdit* edit = open();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "42");
  // Everything is selected on opening, so typed text replaces the old value: "43" below gives 43
  // and not 4243.
  EXPECT_EQ(edit->selectedText(), "42");
  QTest::keyClicks(edit, "abc");
  QTest::keyClick(edit, Qt::Key_Return);
  QString t;
  cell->GetText(t);
  EXPECT_EQ(t, "42");
  // Letters do not make a number, so the cell keeps its 42 and the attempt is not reported as
  // input.
  EXPECT_EQ(grid->inputs, 0);
  edit = open();
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "43");
  QTest::keyClick(edit, Qt::Key_Return);
  cell->GetText(t);
  EXPECT_EQ(t, "43");
  EXPECT_EQ(grid->inputs, 1);
  edit = open();
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "7");
  // Alt is swallowed by the editor.
  QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  // Either sign of handling will do: the event was consumed by the receiver or marked as accepted.
  EXPECT_TRUE(QApplication::sendEvent(edit, &alt) || alt.isAccepted());
  QTest::keyClick(edit, Qt::Key_Escape);
  cell->GetText(t);
  EXPECT_EQ(t, "43");
  // Events run before the check, so the test does not depend on the editor going away within the
  // key press itself.
  QApplication::processEvents();
  EXPECT_EQ(editor(*grid), nullptr);

  // Right at the end of the text moves into the next column's editor with the caret at 0.
  grid->ModifyGridStyle(CExtGridWnd::kEditLeaveLeftRight, 0, false);
  grid->SetFocusedCell(QPoint(1, 0), false, false, true, false);
  edit = open();
  ASSERT_NE(edit, nullptr);
  // End drops the selection and puts the caret behind "43"; with the style set above, Right then
  // has nowhere to go inside the text and leaves the cell.
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Right);
  QApplication::processEvents();
  QLineEdit* next = editor(*grid);
  ASSERT_NE(next, nullptr);
  // The edit began in column 1, so Right leads to column 2, which still holds the text cell from
  // setUp.
  EXPECT_EQ(grid->editingColumn(), 2);
  EXPECT_EQ(next->cursorPosition(), 0);
  EXPECT_FALSE(next->hasSelectedText());
  QTest::keyClick(next, Qt::Key_Escape);
  QApplication::processEvents();
  // Left at position 0 of the first column keeps the editor open.
  QTest::mouseDClick(grid, Qt::LeftButton, {}, cellRect(*grid, 0, 0).center());
  QLineEdit* first = editor(*grid);
  ASSERT_NE(first, nullptr);
  QTest::keyClick(first, Qt::Key_Home);
  QTest::keyClick(first, Qt::Key_Left);
  QApplication::processEvents();
  // There is no column to the left of 0, so the key changes neither the editor nor the edited
  // column.
  EXPECT_EQ(editor(*grid), first);
  EXPECT_EQ(grid->editingColumn(), 0);
  QTest::keyClick(first, Qt::Key_Escape);
}

// The application losing activation cancels an open edit; another of its windows becoming active saves it.
TEST(GridWindowEditTest, DeactivationCancelsOnlyWhenTheApplicationLosesIt) {
  ActiveGrid active;
  ASSERT_TRUE(active.show(2, {"a"}));
  Grid* grid = &active.grid;
  CExtGridCellVariant* cell = variantAt(*grid, 0, 0);
  cell->AssignLong(42, vt::kI4);
  QString t;
  ASSERT_TRUE(grid->EditCell(0, 0));
  QTest::keyClicks(editor(*grid), "43");
  // Leaves the application without an active window, which stands for the user switching to
  // another program.
  QApplication::setActiveWindow(nullptr);
  QApplication::processEvents();
  EXPECT_EQ(editor(*grid), nullptr);
  cell->GetText(t);
  EXPECT_EQ(t, "42");
  EXPECT_EQ(grid->inputs, 0);

  // The first half has deactivated the window, so it must be active again before a second edit can
  // take the keys.
  ASSERT_TRUE(showActive(&active.window));
  ASSERT_TRUE(grid->EditCell(0, 0));
  QTest::keyClicks(editor(*grid), "43");
  QWidget other;
  ASSERT_TRUE(showActive(&other));
  QApplication::processEvents();
  EXPECT_EQ(editor(*grid), nullptr);
  cell->GetText(t);
  EXPECT_EQ(t, "43");
  // The count was still 0 after the cancelled edit, so this one input belongs to the saved edit.
  EXPECT_EQ(grid->inputs, 1);
}

// A text cell whose idle hook asks for three more turns, and which records the counts it was given.
class IdleCell : public CExtGridCellString {
  VELTO_DECLARE_CELL(IdleCell)
 public:
  explicit IdleCell(CExtGridDataProvider* provider = nullptr) : CExtGridCellString(provider) {}
  // Shared by all cells of the class, since the grid creates the cell itself and the test asks for
  // the counts by class. The list outlives a test, so it has to be cleared before use.
  static std::vector<int>& counts() {
    static std::vector<int> seen;
    return seen;
  }
  bool OnEditIdle(QWidget*, CExtGridWnd*, int count) override {
    counts().push_back(count);
    // True asks for another turn: counts 0, 1 and 2 continue and 3 stops, so the hook is called
    // with 0, 1, 2, 3.
    return count < 3;
  }
};
VELTO_IMPLEMENT_CELL(IdleCell, CExtGridCellString)

TEST(GridWindowEditTest, IdleHookRunsWhileTheEditorIsOpen) {
  ActiveGrid active;
  ASSERT_TRUE(active.show(2, {"a"}));
  Grid* grid = &active.grid;
  grid->SetCellRange(0, 0, nullptr, 1, 1, 0, 0, false);
  grid->GetCell(0, 0, 0, 0, &IdleCell::classInfo())->SetText("idle");
  IdleCell::counts().clear();
  ASSERT_TRUE(grid->EditCell(0, 0));
  // The hook runs from the event loop, so the test has to let the loop turn before it looks.
  QTest::qWait(50);
  EXPECT_EQ(IdleCell::counts(), (std::vector<int>{0, 1, 2, 3}));
  QTest::keyClick(editor(*grid), Qt::Key_Escape);
}

// A variant cell that records the step counts of its button repeats.
class RepeatCell : public CExtGridCellVariant {
  VELTO_DECLARE_CELL(RepeatCell)
 public:
  explicit RepeatCell(CExtGridDataProvider* provider = nullptr) : CExtGridCellVariant(provider) {}
  std::vector<int> ticks;
  void OnButtonRepeat(CExtGridWnd* grid, int kind, bool inside, int tick, const QRect& part,
                      const CellEditArgs& where) override {
    // Recorded before the base class acts, so a repeat that can no longer change the value is
    // still listed.
    ticks.push_back(tick);
    CExtGridCellVariant::OnButtonRepeat(grid, kind, inside, tick, part, where);
  }
};
VELTO_IMPLEMENT_CELL(RepeatCell, CExtGridCellVariant)

TEST(GridWindowButtonTest, UpButtonRepeatsAndStops) {
  Grid grid;
  setUp(grid, 2, {"a"});
  grid.show();
  grid.SetCellRange(0, 0, nullptr, 1, 1, 0, 0, false);
  auto* cell = static_cast<RepeatCell*>(grid.GetCell(0, 0, 0, 0, &RepeatCell::classInfo()));
  // Three steps below 255, the largest value of an unsigned byte, so the limit is reached while
  // the button is still held.
  cell->setValue(CExtVariant::of(vt::kUi1, std::uint8_t{252}));
  cell->ModifyStyle(CExtGridCell::kUpDown);
  CExtGridWnd::PartRects parts;
  // The up part has an area only once the style above is set; its centre is where the mouse is
  // pressed.
  ASSERT_TRUE(grid.CalcCellPartRects(0, 0, 0, 0, parts));
  ASSERT_FALSE(parts.up.isEmpty());
  QElapsedTimer clock;
  QTest::mousePress(&grid, Qt::LeftButton, {}, parts.up.center());
  clock.start();
  EXPECT_TRUE(grid.IsTrackingButton());
  EXPECT_TRUE(grid.IsGridTimerActive(CExtGridBaseWnd::kTimerButtonRepeat));
  // Long enough for the three steps to 255 and for further ticks that find the value already at
  // its limit.
  QTest::qWait(1050);
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, parts.up.center());
  EXPECT_GE(clock.elapsed(), 900);
  // The value stops at 255 and does not wrap round to 0.
  EXPECT_EQ(cell->value().get<std::uint8_t>(), 255);
  EXPECT_FALSE(cell->CanStepUp());
  EXPECT_FALSE(grid.IsTrackingButton());
  // The pressed look has to go with the release, or the button would stay drawn as pushed.
  EXPECT_FALSE(cell->GetStyle() & CExtGridCell::kUpPressed);
  // Three repeats reached 255; the later ticks and the release on the button step no further.
  EXPECT_EQ(grid.inputs, 3);
  // The timer's steps count from 0; the release adds one more step of its own.
  ASSERT_GE(cell->ticks.size(), 4u);
  // Leaves out the last entry, which comes from the release and not from the timer.
  for (std::size_t i = 0; i + 1 < cell->ticks.size(); ++i) EXPECT_EQ(cell->ticks[i], static_cast<int>(i));
  EXPECT_EQ(cell->ticks.back(), 0);
}

TEST(GridWindowChoiceTest, ComboAndBoolEditing) {
  ActiveGrid active;
  ASSERT_TRUE(active.show(3, {"a"}));
  Grid* grid = &active.grid;
  grid->SetCellRange(0, 0, nullptr, 1, 1, 0, 0, false);
  auto* combo = static_cast<CExtGridCellComboBox*>(grid->GetCell(0, 0, 0, 0, &CExtGridCellComboBox::classInfo()));
  // The order of insertion gives the indexes used below: Red 0, Green 1, Blue 2.
  for (const char* item : {"Red", "Green", "Blue"}) combo->InsertString(item);
  combo->SetCurSel(0, true);
  grid->SetFocusedCell(QPoint(0, 0), false, false, true, false);
  const QPoint at = cellRect(*grid, 0, 0).center();
  // F4 opens the list; choosing Green makes it current.
  QTest::mouseDClick(grid, Qt::LeftButton, {}, at);
  ASSERT_NE(editor(*grid), nullptr);
  bool listShown = false;
  // Armed before the key is sent, because F4 does not return until the list has been answered; a
  // choice made after keyClick would come too late. The timer fires in the event loop that runs
  // meanwhile.
  QTimer::singleShot(50, [&] {
    if (CExtPopupListBoxMenuWnd* list = CExtPopupListBoxMenuWnd::Active()) {
      listShown = list->GetCount() == 3;
      list->Choose(1);
    }
  });
  QTest::keyClick(editor(*grid), Qt::Key_F4);
  EXPECT_TRUE(listShown);
  EXPECT_EQ(combo->GetCurSel(), 1);
  QString t;
  combo->GetText(t);
  EXPECT_EQ(t, "Green");
  QApplication::processEvents();
  // Typing RED makes Red current and keeps the typed text.
  QTest::mouseDClick(grid, Qt::LeftButton, {}, at);
  ASSERT_NE(editor(*grid), nullptr);
  // Replaces the selected "Green". The match with the items ignores case, so index 0 becomes
  // current although the cell shows what was typed.
  QTest::keyClicks(editor(*grid), "RED");
  QTest::keyClick(editor(*grid), Qt::Key_Return);
  EXPECT_EQ(combo->GetCurSel(), 0);
  combo->GetText(t);
  EXPECT_EQ(t, "RED");
  // With cycling, Down on Blue goes to Red.
  combo->SetOptionFlag(true);
  combo->SetCurSel(2, true);
  QTest::mouseDClick(grid, Qt::LeftButton, {}, at);
  QLineEdit* edit = editor(*grid);
  ASSERT_NE(edit, nullptr);
  // The index goes from 2, the last item, round to 0; without cycling there would be nothing below
  // Blue.
  QTest::keyClick(edit, Qt::Key_Down);
  // The arrow key changes the cell at once, before the edit is confirmed, and the editor shows the
  // new item's text.
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(edit->text(), "Red");
  QTest::keyClick(edit, Qt::Key_Escape);
  QApplication::processEvents();
  CExtGridCellComboBox empty;
  DropDownTrackInfo info;
  CExtPopupListBoxMenuWnd popup(DropDownTrackInfo::kDefaultListStyle, grid);
  // A list without items still gets a size, 50 by 15, so that it does not collapse to nothing.
  EXPECT_EQ(empty.GetDropDownListSize(info, popup), QSize(50, 15));

  // Bool: Up gives True, Down False.
  grid->SetCellRange(1, 0, nullptr, 1, 1, 0, 0, false);
  auto* flag = static_cast<CExtGridCellBool*>(grid->GetCell(1, 0, 0, 0, &CExtGridCellBool::classInfo()));
  QTest::mouseDClick(grid, Qt::LeftButton, {}, cellRect(*grid, 1, 0).center());
  edit = editor(*grid);
  ASSERT_NE(edit, nullptr);
  QTest::keyClick(edit, Qt::Key_Up);
  // As with the combo box, the arrow writes to the cell straight away; Return later just ends the
  // edit.
  EXPECT_TRUE(flag->GetValue());
  EXPECT_EQ(edit->text(), "True");
  QTest::keyClick(edit, Qt::Key_Down);
  EXPECT_FALSE(flag->GetValue());
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();
}

TEST(GridWindowChoiceTest, LockedCellsNeverChange) {
  ActiveGrid active;
  ASSERT_TRUE(active.show(4, {"a"}));
  Grid* grid = &active.grid;
  // The second argument lists the styles to clear. Without editing on a single click, the clicks
  // on the parts below test the parts themselves.
  grid->ModifyGridStyle(0, CExtGridWnd::kEditOnClick, false);
  grid->SetCellRange(0, 0, nullptr, 4, 1, 0, 0, false);
  std::vector<CExtGridCell*> cells;
  auto* variant = static_cast<CExtGridCellVariant*>(grid->GetCell(0, 0, 0, 0, &CExtGridCellVariant::classInfo()));
  variant->AssignLong(5, vt::kI4);
  variant->ModifyStyle(CExtGridCell::kUpDown);
  auto* combo = static_cast<CExtGridCellComboBox*>(grid->GetCell(1, 0, 0, 0, &CExtGridCellComboBox::classInfo()));
  combo->InsertString("One");
  combo->InsertString("Two");
  combo->SetCurSel(0, true);
  combo->SetOptionFlag(true);
  auto* flag = static_cast<CExtGridCellBool*>(grid->GetCell(2, 0, 0, 0, &CExtGridCellBool::classInfo()));
  auto* check = grid->GetCell(3, 0, 0, 0, &CExtGridCellString::classInfo());
  check->ModifyStyle(CExtGridCell::kCheckBox);
  for (CExtGridCell* cell : {static_cast<CExtGridCell*>(variant), static_cast<CExtGridCell*>(combo),
                             static_cast<CExtGridCell*>(flag), check}) {
    // Locked last, after the values and styles are in place, so the setup does not have to change
    // a locked cell.
    cell->ModifyStyle(CExtGridCell::kLocked);
    cells.push_back(cell);
  }
  // Collects what input could change: each cell's text, its check mark and the combo box's current
  // index. The index counts separately, as two items could show the same text.
  auto snapshot = [&] {
    QStringList out;
    for (CExtGridCell* cell : cells) {
      QString t;
      cell->GetText(t);
      out << t << QString::number(cell->GetStyle() & CExtGridCell::kChecked);
    }
    out << QString::number(combo->GetCurSel());
    return out;
  };
  const QStringList before = snapshot();
  // Each of these cells would have room to step if it were not locked: the number is 5, and the
  // combo box cycles.
  EXPECT_FALSE(variant->CanStepUp());
  EXPECT_FALSE(combo->CanStepDown());
  EXPECT_FALSE(flag->CanStepUp());
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    CExtGridWnd::PartRects parts;
    grid->CalcCellPartRects(c, 0, 0, 0, parts);
    // Visits the parts in which a click could act. A part the cell does not have is an empty
    // rectangle and is skipped.
    for (const QRect& r : {parts.check, parts.up, parts.dropDown, parts.text})
      if (!r.isEmpty()) click(grid, r.center());
    grid->SetFocusedCell(QPoint(c, 0), false, false, true, false);
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::mouseDClick(grid, Qt::LeftButton, {}, cellRect(*grid, c, 0).center());
    // A locked cell may or may not open an editor; if it does, arrows and a double click inside it
    // must leave the value alone as well.
    if (QLineEdit* edit = editor(*grid)) {
      QTest::keyClick(edit, Qt::Key_Up);
      QTest::keyClick(edit, Qt::Key_Down);
      QTest::mouseDClick(edit, Qt::LeftButton, {}, edit->rect().center());
      // Asked for again, since the double click may have closed the editor and the old pointer
      // could then be stale.
      if (editor(*grid)) QTest::keyClick(editor(*grid), Qt::Key_Escape);
    }
    QApplication::processEvents();
    // Compared after each column and not once at the end, so that the trace names the cell that
    // changed.
    EXPECT_EQ(snapshot(), before);
  }
  EXPECT_EQ(grid->inputs, 0);
}

TEST(GridWindowColourTest, CustomDialogAndSystemColours) {
  ActiveGrid active;
  ASSERT_TRUE(active.show(2, {"a"}));
  Grid* grid = &active.grid;
  grid->SetCellRange(0, 0, nullptr, 1, 1, 0, 0, false);
  auto* cell = static_cast<CExtGridCellColor*>(grid->GetCell(0, 0, 0, 0, &CExtGridCellColor::classInfo()));
  cell->SetColor(QColor(10, 200, 30));
  QColor shown;
  // Set up before the call that opens the dialog, because that call waits for an answer. The
  // callback looks for the visible dialog among the top-level windows, notes its colour and
  // rejects it.
  QTimer::singleShot(100, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QColorDialog*>(w); dialog && dialog->isVisible()) {
        shown = dialog->currentColor();
        dialog->reject();
      }
  });
  CellEditArgs where;
  where.grid = grid;
  // Answer -2 opens the colour dialog, which starts with the cell's own colour; rejecting it keeps
  // that colour and reports no input.
  cell->ApplyPopupAnswer(grid, -2, QRect(), where);
  EXPECT_EQ(shown, QColor(10, 200, 30));
  EXPECT_EQ(cell->GetColor(grid), QColor(10, 200, 30));
  EXPECT_EQ(grid->inputs, 0);
  cell->ApplyPopupAnswer(grid, -100, QRect(), where);
  const QColor first = cell->GetColor(grid);
  cell->ApplyPopupAnswer(grid, -100, QRect(), where);
  // Answer -100 gives another colour on each of the two calls, and both are reported as input.
  EXPECT_NE(cell->GetColor(grid), first);
  EXPECT_EQ(grid->inputs, 2);

  // A system colour paints the window colour; a hidden value shows the question mark inside the frame.
  cell->SetSystemColor(sys_color::kWindow);
  CExtGridWnd::PartRects parts;
  grid->CalcCellPartRects(0, 0, 0, 0, parts);
  QImage image = grid->grab().toImage();
  // The middle of the icon carries the colour, while its outermost pixel belongs to the black
  // frame.
  EXPECT_EQ(QColor(image.pixel(parts.icon.center())), grid->GetItemSysColor(sys_color::kWindow));
  EXPECT_EQ(QColor(image.pixel(parts.icon.topLeft())), QColor(Qt::black));
  cell->ModifyStyleEx(CExtGridCell::kHiddenValue);
  image = grid->grab().toImage();
  // Counts black pixels strictly inside the frame: the loops begin one pixel in and stop before
  // the last row and column, so the frame itself cannot pass for the question mark.
  int dark = 0;
  for (int y = parts.icon.top() + 1; y < parts.icon.bottom(); ++y)
    for (int x = parts.icon.left() + 1; x < parts.icon.right(); ++x)
      if (QColor(image.pixel(x, y)) == QColor(Qt::black)) ++dark;
  EXPECT_GT(dark, 5);
  EXPECT_EQ(QColor(image.pixel(parts.icon.topLeft())), QColor(Qt::black));
}

TEST(GridWindowLayoutTest, PartsButtonsAndNumbers) {
  Grid grid;
  setUp(grid, 4, {"a", "b"});
  grid.show();
  CExtGridCell* cell = grid.GetCell(0, 0);
  cell->ModifyStyle(CExtGridCell::kEllipsis | CExtGridCell::kDropDown | CExtGridCell::kUpDown);
  CExtGridWnd::PartRects parts;
  ASSERT_TRUE(grid.CalcCellPartRects(0, 0, 0, 0, parts));
  // Buttons are as wide as the style's scroll bar, so the expected width is asked for and not
  // written down as a number.
  const int width = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_EQ(parts.ellipsis.width(), width);
  EXPECT_EQ(parts.dropDown.width(), width);
  EXPECT_EQ(parts.up.width(), width);
  // Buttons line up from the right edge with one pixel left free: the ellipsis outermost, then the
  // drop-down, then up above down.
  EXPECT_EQ(parts.ellipsis.right(), parts.cell.right() - 1);
  // QRect::right() is the last pixel inside, so right() + 1 equal to left() means the two touch
  // without a gap.
  EXPECT_EQ(parts.dropDown.right() + 1, parts.ellipsis.left());
  EXPECT_EQ(parts.up.right() + 1, parts.dropDown.left());
  EXPECT_EQ(parts.up.left(), parts.down.left());
  EXPECT_LT(parts.up.top(), parts.down.top());
  // Too narrow: no button, and the text keeps its room.
  grid.GetCell(0, 0, 0, -1)->SetExtent(width);
  // The column is now as wide as a single button, and the new extent has to reach the layout
  // before the parts are worked out again.
  grid.UpdateScrollBars();
  grid.CalcCellPartRects(0, 0, 0, 0, parts);
  EXPECT_TRUE(parts.ellipsis.isEmpty());
  EXPECT_TRUE(parts.up.isEmpty());
  // The icon first, then the check box 2 pixels on.
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  CExtCmdIcon icon(image);
  grid.GetDataProvider().InsertIcon(&icon, 0, true);
  CExtGridCell* second = grid.GetCell(1, 0);
  second->SetIconIndex(0);
  second->ModifyStyle(CExtGridCell::kCheckBox);
  grid.CalcCellPartRects(1, 0, 0, 0, parts);
  EXPECT_EQ(parts.icon.size(), QSize(16, 16));
  // right() is the icon's last pixel, so the next free one is right() + 1, and two pixels of gap
  // make it right() + 3.
  EXPECT_EQ(parts.check.left(), parts.icon.right() + 3);
  EXPECT_LT(parts.icon.right(), parts.text.left());
  // A numbered header over the third column says 3.
  CExtGridCell* header = grid.GetCell(2, 0, 0, -1);
  header->ModifyStyle(CExtGridCell::kHeaderNumber);
  CellPaintArgs args;
  args.grid = &grid;
  args.column = 2;
  args.rowKind = -1;
  args.area = GridHitInfo::kAreaTop;
  // The number is the column index plus one, so column 2 shows "3".
  EXPECT_EQ(header->PaintedText(args), "3");
  // An empty cell measures a full line; a disabled button is painted engraved and never pushed.
  EXPECT_GT(grid.GetCell(3, 0)->MeasureText(&grid, 3, 0, 0, 0, 0x200).height(), 0);
  CExtGridCellVariant button;
  QImage off(40, 30, QImage::Format_RGB32), pressed(40, 30, QImage::Format_RGB32);
  // Paints the same disabled button twice, first not pushed and then pushed. The images can be
  // equal only if the pushed state is ignored.
  for (QImage* target : {&off, &pressed}) {
    target->fill(Qt::white);
    QPainter dc(target);
    CellPaintArgs paint;
    paint.grid = &grid;
    paint.dc = &dc;
    button.PaintButton(QRect(0, 0, 40, 30), CExtGridCell::kButtonUp, target == &pressed, false, paint);
  }
  EXPECT_EQ(off, pressed);
  // The corner pixel has the highlight colour, as on a raised edge, even for the image that was
  // asked to be pushed.
  EXPECT_EQ(QColor(off.pixel(0, 0)), grid.GetItemSysColor(sys_color::kBtnHighlight));
}

TEST(GridWindowLayoutTest, TextColourFollowsTheMarks) {
  Grid grid;
  setUp(grid, 2, {"a", "b"});
  // Focusing this way also selects cell (0, 0), while (1, 1) stays unselected; the cases below use
  // the two to tell selection from other marks.
  grid.SetFocusedCell(QPoint(0, 0), true, true, true, false);
  ASSERT_TRUE(grid.IsCellSelected(0, 0));
  const QColor highlight = grid.GetItemSysColor(sys_color::kHighlightText);
  using B = CExtGridBaseWnd;
  struct Case {
    int column, row;
    unsigned area, state;
    bool highlighted;
  };
  // The rows are meant to be read in pairs. Selected cell (0, 0), for example, has the highlight
  // colour with kStateFocused and loses it with state 0, and kStateFocused alone does nothing for
  // a header.
  for (const Case& c : {
           // A header: hover, selection or focus marks, with or without the window's focus.
           Case{0, 0, GridHitInfo::kAreaTop, B::kStateHoverColumn, true},
           Case{0, 0, GridHitInfo::kAreaTop, B::kStateHoverRow, true},
           Case{0, 0, GridHitInfo::kAreaTop, B::kStateSelectedColumn | B::kStateFocused, true},
           Case{0, 0, GridHitInfo::kAreaTop, B::kStateFocusRow, true},
           Case{0, 0, GridHitInfo::kAreaTop, B::kStateFocused, false},
           Case{0, 0, GridHitInfo::kAreaTop, 0, false},
           // A data cell: the pressed header look and the selection, while the window has the focus.
           Case{1, 1, GridHitInfo::kData, B::kStateFocused | B::kStatePressedRight, true},
           Case{1, 1, GridHitInfo::kData, B::kStatePressedBottom, false},
           Case{0, 0, GridHitInfo::kData, B::kStateFocused, true},
           Case{0, 0, GridHitInfo::kData, 0, false},
           Case{1, 1, GridHitInfo::kData, B::kStateFocused | B::kStateHoverColumn | B::kStateHoverRow, false},
       }) {
    CellPaintArgs args;
    args.grid = &grid;
    args.column = c.column;
    args.row = c.row;
    // The area and the row kind have to agree: data cells have kind 0 and cells of the top header
    // row -1, or GetCell would fetch a different cell from the one described.
    args.rowKind = c.area == GridHitInfo::kData ? 0 : -1;
    args.area = c.area;
    args.state = c.state;
    CExtGridCell* cell = grid.GetCell(c.column, c.row, 0, args.rowKind);
    ASSERT_NE(cell, nullptr);
    const QColor colour = cell->GetTextColor(args);
    // An invalid colour means that the cell names none of its own, which counts as not
    // highlighted. The area and state are printed in hex, to be found again among the flags.
    EXPECT_EQ(colour.isValid() && colour == highlight, c.highlighted) << std::hex << c.area << " " << c.state;
  }
}

TEST(GridWindowExpandTest, ClippedTextShowsWhole) {
  ActiveGrid active;
  ASSERT_TRUE(active.show(3, {"a"}));
  Grid* grid = &active.grid;
  grid->ModifyItemStyleEx(CExtGridBaseWnd::kExpandData, 0, false);
  grid->GetCell(0, 0)->SetText("A text much too long to fit into a column of eighty pixels");
  GridHitInfo hit(cellRect(*grid, 0, 0).center());
  // Fills in the cell and the part under the point; StartExpandTimer works from this result and
  // not from the pointer.
  grid->HitTest(hit, false, false, false);
  ASSERT_TRUE(hit.flags & CExtGridCell::kPartText);
  // A delay of 0 asks for the popup at once, so the test need not wait for a timer.
  EXPECT_TRUE(grid->StartExpandTimer(hit, 0));
  EXPECT_TRUE(grid->contentExpandWnd().isShown());
  EXPECT_GT(grid->contentExpandWnd().width(), 80);
  // The picture beneath the shadow is taken once a showing, not at every paint of the popup.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid->contentExpandWnd()));
  // One paint in advance, so that whatever the first showing needs from the grid is done before
  // the count is taken.
  grid->contentExpandWnd().repaint();
  const int paints = grid->paints;
  grid->contentExpandWnd().repaint();
  grid->contentExpandWnd().repaint();
  // Unchanged after two more repaints, so the popup uses the stored backdrop again and does not
  // render the grid each time.
  EXPECT_EQ(grid->paints, paints);
  EXPECT_FALSE(grid->contentExpandWnd().backdrop().isNull());
  // Optional aid for looking at the result: if the variable holds a path, the whole screen is
  // saved there. When it is unset the test runs the same without it.
  const QByteArray shot = qgetenv("VELTO_GRID_EXPAND_SHOT");
  if (!shot.isEmpty()) {
    QTest::qWait(100);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shot));
  }
  GridHitInfo fits(cellRect(*grid, 1, 0).center());
  grid->HitTest(fits, false, false, false);
  // "a1" fits into 80 pixels, so there is nothing to expand; asking for it also takes down the
  // popup of the first cell.
  EXPECT_FALSE(grid->StartExpandTimer(fits, 0));
  EXPECT_FALSE(grid->contentExpandWnd().isShown());
  QTest::mouseDClick(grid, Qt::LeftButton, {}, cellRect(*grid, 0, 0).center());
  ASSERT_NE(editor(*grid), nullptr);
  // The same hit that showed the popup before is refused now, because an editor is open on that
  // cell.
  EXPECT_FALSE(grid->StartExpandTimer(hit, 0));
  QTest::keyClick(editor(*grid), Qt::Key_Escape);
}

}  // namespace
}  // namespace velto::toolkit::testing
