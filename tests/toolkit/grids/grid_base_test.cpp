#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QVBoxLayout>
#include <tuple>
#include <vector>

#include "grid_test_support.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/grids/grid_base/grid_base_wnd.h"

namespace velto::toolkit::testing {
namespace {

using G = CExtGridBaseWnd;

// A grid base that records its hooks.
class RecordingGrid : public CExtGridBaseWnd {
 public:
  int painted = 0;
  bool refuseFocus = false;
  std::vector<std::tuple<bool, int, int>> resizes;
  std::vector<std::tuple<int, int, QPoint>> clicks;

  bool PaintItem(QPainter* dc, GridHitInfo* hit, int visibleColumn, int visibleRow, int column, int row,
                 const QRect& outer, const QRect& cell, const QRect& range, bool& stopBand, bool& stopAll,
                 unsigned area, bool focused) override {
    if (!hit && area == GridHitInfo::kAreaData && dc && !outer.isEmpty()) ++painted;
    return CExtGridBaseWnd::PaintItem(dc, hit, visibleColumn, visibleRow, column, row, outer, cell, range, stopBand,
                                      stopAll, area, focused);
  }
  using CExtGridBaseWnd::PaintItem;
  void OnResizeApply(bool column, int index, int extent) override { resizes.emplace_back(column, index, extent); }
  bool CanChangeFocus(QPoint, QPoint, bool&, bool&, bool&, bool&) override { return !refuseFocus; }
  bool OnMouseClick(int button, int kind, unsigned flags, QPoint point) override {
    clicks.emplace_back(button, kind, point);
    return CExtGridBaseWnd::OnMouseClick(button, kind, flags, point);
  }
  bool StartExpandTimer(const GridHitInfo& info, int delay) override {
    if (delay != 0) return CExtGridBaseWnd::StartExpandTimer(info, delay);
    return contentExpandWnd().Popup(info.cellRect, this, CExtContentExpandWnd::kDefaultOptions);
  }
};

void makeGrid(RecordingGrid& grid, int columns, int rows, unsigned style, QSize size = {300, 200}) {
  grid.ModifyItemStyle(style, 0, false);
  grid.SetColumnCount(columns, false);
  grid.SetRowCount(rows, false);
  grid.resize(size);
  grid.UpdateScrollBars();
}

TEST(GridBaseLayoutTest, OuterAreasCountsAndModes) {
  RecordingGrid grid;
  makeGrid(grid, 5, 0, 0);
  grid.SetOuterRowCountTop(3, false);
  for (int i = 0; i < 3; ++i) grid.SetOuterRowHeight(true, i, 0);
  grid.SetOuterColumnCountLeft(2, true);
  EXPECT_TRUE(grid.areaRect(GridHitInfo::kAreaTop).isEmpty());
  // Without data rows the outer columns have no width where that is asked for.
  EXPECT_EQ(grid.GetOuterColumnWidth(true, 0, true), 0);
  EXPECT_EQ(grid.GetOuterColumnWidth(true, 0, false), 60);
  EXPECT_TRUE(grid.areaRect(GridHitInfo::kAreaLeft).isEmpty());
  grid.SetRowCount(4, true);
  EXPECT_EQ(grid.areaRect(GridHitInfo::kAreaLeft).width(), 120);
  EXPECT_EQ(grid.GetScrollClientRect().left(), 120);

  EXPECT_EQ(grid.SetColumnCount(-1, true), 5);
  EXPECT_EQ(grid.GetHorzMode(), CExtScrollItemWnd::kModeVirtual);
  EXPECT_EQ(grid.SetColumnCount(5, true), -1);
  EXPECT_EQ(grid.GetHorzMode(), CExtScrollItemWnd::kModeItems);
  EXPECT_EQ(grid.GetColumnCount(), 5);
}

TEST(GridBaseLayoutTest, EnsuringAColumnVisibleShowsItWholeAtTheRightEdge) {
  for (int width : {150, 120}) {
    SCOPED_TRACE(width);
    RecordingGrid grid;
    makeGrid(grid, 20, 1, G::kUniformColumnWidth, QSize(width, 100));
    ASSERT_EQ(grid.GetScrollClientRect().width(), width);
    ASSERT_TRUE(grid.HasScrollBar(true));
    EXPECT_TRUE(grid.EnsureColumnVisible(10, true));
    EXPECT_EQ(grid.GetVisibleRange().left(), 9);
    // The same in pixels.
    RecordingGrid pixels;
    pixels.SetHorzMode(CExtScrollItemWnd::kModePixels, false);
    makeGrid(pixels, 20, 1, G::kUniformColumnWidth, QSize(width, 100));
    EXPECT_TRUE(pixels.EnsureColumnVisible(10, false));
    const int position = pixels.GetScrollPosition().x();
    EXPECT_LE(position + pixels.GetScrollClientRect().width(), 11 * 60 + 60);
    EXPECT_GE(position + pixels.GetScrollClientRect().width(), 11 * 60);
  }
}

TEST(GridBaseLayoutTest, InsertingAndRemovingColumnsMovesFocusAndAreas) {
  RecordingGrid grid;
  makeGrid(grid, 10, 5, G::kSelectCells | G::kMultipleAreas);
  grid.SetFocusedCell(QPoint(3, 0), false, false, false, false);
  grid.InsertColumns(1, 2, true);
  EXPECT_EQ(grid.GetFocusedCell(), QPoint(5, 0));
  EXPECT_EQ(grid.GetColumnCount(), 12);

  RecordingGrid removal;
  makeGrid(removal, 10, 5, G::kSelectCells | G::kMultipleAreas);
  removal.SelectArea(QRect(QPoint(2, 0), QPoint(8, 1)), true, false, false);
  removal.SelectArea(QRect(QPoint(7, 2), QPoint(9, 3)), false, false, false);
  removal.RemoveColumns(7, 3, true);
  ASSERT_EQ(removal.GetAreaCount(), 1);
  EXPECT_EQ(removal.GetArea(false, 0), QRect(QPoint(2, 0), QPoint(6, 1)));
  removal.SetFocusedCell(QPoint(4, 4), false, false, false, false);
  removal.RemoveColumns(0, -1, true);
  EXPECT_EQ(removal.GetColumnCount(), 0);
  EXPECT_EQ(removal.GetFocusedCell(), QPoint(-1, -1));
  EXPECT_EQ(removal.GetAreaCount(), 0);
}

TEST(GridBaseSelectionTest, AreasCombineAndTheFocusFollowsWhenAsked) {
  RecordingGrid grid;
  makeGrid(grid, 10, 10, G::kSelectCells | G::kMultipleAreas | G::kXorAreas);
  const QRect cell(QPoint(3, 3), QPoint(3, 3));
  grid.SelectArea(cell, false, false, false);
  grid.SelectArea(cell, false, false, false);
  EXPECT_EQ(grid.GetAreaCount(), 2);
  EXPECT_FALSE(grid.IsCellSelected(3, 3));

  RecordingGrid plain;
  makeGrid(plain, 10, 10, G::kSelectCells | G::kMultipleAreas);
  const QRect a(QPoint(5, 1), QPoint(2, 3)), b(QPoint(0, 4), QPoint(1, 4));
  plain.SelectArea(a, false, false, false);
  plain.SelectArea(b, false, false, false);
  EXPECT_EQ(plain.GetArea(true, -1), QRect(QPoint(0, 1), QPoint(5, 4)));
  plain.SelectArea(a, false, false, false);
  ASSERT_EQ(plain.GetAreaCount(), 2);
  EXPECT_EQ(plain.GetArea(false, 1), a);
  EXPECT_TRUE(plain.IsCellSelected(4, -1));
  EXPECT_EQ(plain.FindNextSelected(true, true, 9, 2), -1);
  EXPECT_EQ(plain.FindNextSelected(true, true, -1, 2), 2);
  EXPECT_EQ(plain.FindNextSelected(true, false, 2, 4), 1);

  RecordingGrid following;
  makeGrid(following, 10, 10, G::kSelectCells | G::kFocusFollowsArea);
  following.SelectArea(QRect(QPoint(2, 2), QPoint(4, 7)), true, false, true);
  EXPECT_EQ(following.GetFocusedCell(), QPoint(4, 7));

  // A refused focus change leaves focus and selection as they were.
  following.refuseFocus = true;
  bool refused = false;
  following.SetFocusedCell(QPoint(1, 1), true, true, true, true, &refused);
  EXPECT_TRUE(refused);
  EXPECT_EQ(following.GetFocusedCell(), QPoint(4, 7));
  EXPECT_EQ(following.GetArea(false, 0), QRect(QPoint(2, 2), QPoint(4, 7)));

  // Splitting by columns gives one area per column, in place.
  plain.SplitAreas(true, false);
  EXPECT_EQ(plain.GetAreaCount(), 6);

  // Selecting the focus extent without a focus cell selects nothing, in every kind.
  for (unsigned kind : {G::kSelectCells, G::kSelectRows, G::kSelectColumns}) {
    SCOPED_TRACE(kind);
    RecordingGrid unfocused;
    makeGrid(unfocused, 10, 10, kind);
    unfocused.SelectArea(QRect(QPoint(1, 1), QPoint(2, 2)), true, false, false);
    EXPECT_TRUE(unfocused.ResetSelection(true, false));
    EXPECT_EQ(unfocused.GetAreaCount(), 0);
    EXPECT_FALSE(unfocused.IsCellSelected(-1, 3));
    EXPECT_FALSE(unfocused.IsCellSelected(3, -1));
  }
}

TEST(GridBaseInputTest, HeaderEdgesResizeAndCornersHaveNoCell) {
  RecordingGrid grid;
  makeGrid(grid, 8, 6, G::kSelectCells | G::kResizeColumnsInHeaders | G::kResizeRowsInData);
  grid.SetOuterRowCountTop(1, false);
  grid.SetOuterColumnCountLeft(1, true);
  ASSERT_TRUE(showActive(&grid));
  const QRect data = grid.GetScrollClientRect();
  const QRect top = grid.areaRect(GridHitInfo::kAreaTop);

  GridHitInfo corner(QPoint(5, 5));
  EXPECT_EQ(grid.HitTest(corner, false, false, false), GridHitInfo::kAreaTopLeft);
  EXPECT_EQ(corner.column, -1);
  EXPECT_EQ(corner.row, -1);

  const QPoint edge(data.left() + 3 * 60 + 1, top.center().y());
  QTest::mousePress(&grid, Qt::LeftButton, {}, edge);
  EXPECT_EQ(grid.trackingState(), G::kTrackColumnResize);
  EXPECT_EQ(grid.pressInfo().column, 2);
  QTest::mouseMove(&grid, QPoint(data.left() + 10, top.center().y()));
  EXPECT_EQ(grid.trackingExtent(), 0);
  QTest::mousePress(&grid, Qt::RightButton, {}, QPoint(data.left() + 10, top.center().y()));
  EXPECT_EQ(grid.trackingState(), G::kTrackIdle);
  ASSERT_EQ(grid.resizes.size(), 1u);
  EXPECT_EQ(grid.resizes[0], std::make_tuple(true, 2, 0));
  QTest::mouseRelease(&grid, Qt::RightButton, {}, QPoint(data.left() + 10, top.center().y()));

  // The top edge of row 0 is no edge: the press selects.
  QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(data.left() + 30, data.top() + 1));
  EXPECT_EQ(grid.trackingState(), G::kTrackIdle);
  EXPECT_EQ(grid.GetFocusedCell(), QPoint(0, 0));
  EXPECT_TRUE(grid.IsCellSelected(0, 0));
  // Below it, the edge between rows 0 and 1 resizes row 0.
  QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(data.left() + 30, data.top() + 24 + 1));
  EXPECT_EQ(grid.trackingState(), G::kTrackRowResize);
  EXPECT_EQ(grid.pressInfo().row, 0);
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(data.left() + 30, data.top() + 24 + 1));
  EXPECT_EQ(grid.trackingState(), G::kTrackIdle);
}

TEST(GridBaseInputTest, KeysScrollOrMoveTheFocusByTheSelectionKind) {
  RecordingGrid none;
  makeGrid(none, 4, 40, G::kSelectNone);
  ASSERT_TRUE(showActive(&none));
  none.setFocus();
  QTest::keyClick(&none, Qt::Key_Down);
  EXPECT_EQ(none.GetScrollPosition().y(), 1);
  EXPECT_EQ(none.GetFocusedCell(), QPoint(-1, -1));

  RecordingGrid cells;
  makeGrid(cells, 4, 40, G::kSelectCells | G::kRangeAlongRows);
  ASSERT_TRUE(showActive(&cells));
  cells.setFocus();
  const QRect range = cells.GetVisibleRange();
  const int lastWhole = cells.GetScrollClientRect().height() / 24 - 1;
  ASSERT_GE(range.bottom(), lastWhole);
  cells.SetFocusedCell(QPoint(0, lastWhole), false, false, true, true);
  QTest::keyClick(&cells, Qt::Key_PageDown);
  EXPECT_GT(cells.GetScrollPosition().y(), 0);
  EXPECT_GT(cells.GetFocusedCell().y(), lastWhole);

  cells.SetFocusedCell(QPoint(1, 1), true, true, true, true);
  QTest::keyClick(&cells, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(cells.GetArea(false, cells.GetAreaCount() - 1), QRect(QPoint(1, 1), QPoint(1, 2)));
  EXPECT_EQ(cells.GetFocusedCell(), QPoint(1, 2));
}

// A grid whose selection can be dragged away, counting the drags it starts.
class DraggingGrid : public RecordingGrid {
 public:
  int drags = 0;
  bool CanDragSelection() const override { return true; }
  void BeginDragSelection(const GridHitInfo& info) override {
    ++drags;
    dragged = info;
  }
  GridHitInfo dragged;
};

TEST(GridBaseInputTest, DraggingASelectedCellStartsOneDragAndEndsTheTracking) {
  DraggingGrid grid;
  makeGrid(grid, 4, 4, G::kSelectCells);
  ASSERT_TRUE(showActive(&grid));
  const QPoint press(90, 36);
  QTest::mousePress(&grid, Qt::LeftButton, {}, press);
  ASSERT_EQ(grid.trackingState(), G::kTrackPressSelected);
  EXPECT_TRUE(grid.IsCellSelected(1, 1));
  // Within the threshold nothing starts.
  QTest::mouseMove(&grid, press + QPoint(2, 2));
  EXPECT_EQ(grid.drags, 0);
  QTest::mouseMove(&grid, press + QPoint(20, 0));
  QTest::mouseMove(&grid, press + QPoint(40, 0));
  EXPECT_EQ(grid.drags, 1);
  EXPECT_EQ(grid.dragged.column, 1);
  EXPECT_EQ(grid.dragged.row, 1);
  EXPECT_EQ(grid.trackingState(), G::kTrackIdle);
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, press + QPoint(40, 0));
  EXPECT_EQ(grid.drags, 1);
  EXPECT_EQ(grid.GetFocusedCell(), QPoint(1, 1));
}

TEST(GridBaseInputTest, AHeaderCellArmsItsPopupAlsoNearItsEdges) {
  RecordingGrid grid;
  makeGrid(grid, 4, 4, G::kSelectCells);
  grid.ModifyItemStyleEx(G::kExpandTop, 0, false);
  grid.SetOuterRowCountTop(1, true);
  ASSERT_TRUE(showActive(&grid));
  const QRect top = grid.areaRect(GridHitInfo::kAreaTop);
  // The pointer comes into column 1's header across its left edge.
  const QPoint nearEdge(top.left() + 60 + 1, top.center().y());
  ASSERT_TRUE(restPointer(&grid, nearEdge));
  EXPECT_TRUE(grid.IsGridTimerActive(G::kTimerExpandDelay));
  EXPECT_EQ(grid.expandInfo().column, 1);
}

TEST(GridBaseInputTest, TheFocusGoingIntoAPartOfTheEditorKeepsTheEditor) {
  RecordingGrid grid;
  makeGrid(grid, 3, 3, G::kSelectCells);
  ASSERT_TRUE(showActive(&grid));
  grid.setFocus();
  auto* editor = new QWidget(&grid);
  auto* field = new QLineEdit(editor);
  editor->show();
  grid.setActiveEditor(editor);
  field->setFocus();
  EXPECT_EQ(grid.activeEditor(), editor);
  // The focus leaving for another window ends the edit.
  grid.setFocus();
  QLineEdit elsewhere;
  ASSERT_TRUE(showActive(&elsewhere));
  elsewhere.setFocus();
  EXPECT_EQ(grid.activeEditor(), nullptr);
}

TEST(GridBaseInputTest, HeaderPressesSelectWholeColumnsAndRows) {
  RecordingGrid grid;
  makeGrid(grid, 8, 6,
           G::kSelectCells | G::kRangeAlongRows | G::kRangeAlongColumns | G::kRowHeadersSelectRows |
               G::kColumnHeadersSelectColumns);
  grid.SetOuterRowCountTop(1, false);
  grid.SetOuterColumnCountLeft(1, true);
  ASSERT_TRUE(showActive(&grid));
  const QRect data = grid.GetScrollClientRect();
  const QRect top = grid.areaRect(GridHitInfo::kAreaTop);
  const QRect left = grid.areaRect(GridHitInfo::kAreaLeft);

  QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(data.left() + 2 * 60 + 30, top.center().y()));
  EXPECT_TRUE(grid.IsCellSelected(2, 0));
  EXPECT_TRUE(grid.IsCellSelected(2, 5));
  EXPECT_FALSE(grid.IsCellSelected(3, 0));

  // A row header replaces the column with its row.
  QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(left.center().x(), data.top() + 3 * 24 + 12));
  EXPECT_TRUE(grid.IsCellSelected(0, 3));
  EXPECT_TRUE(grid.IsCellSelected(7, 3));
  EXPECT_FALSE(grid.IsCellSelected(2, 0));
  EXPECT_EQ(grid.GetAreaCount(), 1);
}

TEST(GridBaseInputTest, TabMovesTheFocusToTheNextWidget) {
  QWidget dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* grid = new RecordingGrid;
  auto* edit = new QLineEdit;
  layout->addWidget(grid);
  layout->addWidget(edit);
  makeGrid(*grid, 3, 3, G::kSelectCells, QSize(200, 100));
  dialog.resize(240, 200);
  ASSERT_TRUE(showActive(&dialog));
  grid->setFocus();
  ASSERT_TRUE(grid->hasFocus());
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_TRUE(edit->hasFocus());
}

QColor pixelAt(QWidget& widget, QPoint point) { return widget.grab().toImage().pixelColor(point); }

TEST(GridBasePaintTest, RowMarksSelectionFillAndFocusStayInsideTheLines) {
  RecordingGrid grid;
  makeGrid(grid, 4, 4, G::kSelectCells | G::kHorzGridLines | G::kVertGridLines);
  ASSERT_TRUE(showActive(&grid));
  grid.setFocus();
  grid.SetFocusedCell(QPoint(1, 1), false, false, true, true);
  const QRect data = grid.GetScrollClientRect();
  const QPoint sameRow(data.left() + 30, data.top() + 24 + 12);
  const QColor window = systemColor(sys_color::kWindow);
  EXPECT_EQ(pixelAt(grid, sameRow), window);
  grid.ModifyItemStyleEx(G::kMarkSelectedRowCells, 0, true);
  EXPECT_EQ(pixelAt(grid, sameRow), grid.GetItemBrush(2).color());

  // The focus frame of cell (1, 1) lies one pixel inside its grid lines.
  QRect cell;
  ASSERT_TRUE(grid.CalcCellRects(1, 1, 0, 0, nullptr, &cell));
  const QImage image = grid.grab().toImage();
  const QColor line = systemColor(sys_color::kBtnFace);
  EXPECT_EQ(image.pixelColor(cell.right(), cell.center().y()), line);
  EXPECT_EQ(image.pixelColor(cell.center().x(), cell.bottom()), line);
  bool dotted = false;
  for (int y = cell.top(); y < cell.bottom(); ++y)
    dotted |= image.pixelColor(cell.right() - 1, y) == systemColor(sys_color::kHighlightText);
  EXPECT_TRUE(dotted);
  EXPECT_EQ(image.pixelColor(cell.center()), systemColor(sys_color::kHighlight));

  // Without the focus, selected cells are filled only when the style says so.
  grid.ModifyItemStyleEx(0, G::kMarkSelectedRowCells, true);
  auto* other = new QLineEdit;
  other->show();
  QApplication::setActiveWindow(other);
  other->activateWindow();
  other->setFocus();
  QTest::qWait(20);
  EXPECT_EQ(pixelAt(grid, cell.center()), window);
  grid.ModifyItemStyle(G::kFillSelectionUnfocused, 0, true);
  EXPECT_EQ(pixelAt(grid, cell.center()), systemColor(sys_color::kBtnFace));
  delete other;
}

TEST(GridBasePaintTest, AHugeGridPaintsOnlyItsVisibleCells) {
  auto paintCost = [](int columns, int rows, int& calls) {
    RecordingGrid grid;
    makeGrid(grid, columns, rows, G::kSelectCells | G::kUniformColumnWidth | G::kUniformRowHeight, QSize(640, 480));
    grid.SetOuterRowCountTop(1, true);
    (void)grid.grab();
    grid.painted = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 20; ++i) (void)grid.grab();
    calls = grid.painted / 20;
    return timer.nsecsElapsed() / 20;
  };
  int small = 0, huge = 0;
  const qint64 smallCost = paintCost(100, 100, small);
  const qint64 hugeCost = paintCost(1000, 1000000, huge);
  const int visible = ((640 - 16) / 60 + 1) * ((480 - 16 - 24) / 24 + 1);
  EXPECT_EQ(huge, small);
  EXPECT_LE(huge, visible);
  EXPECT_LT(hugeCost, smallCost * 3 + 2000000);
  RecordProperty("paint_ns_100x100", QString::number(smallCost).toStdString());
  RecordProperty("paint_ns_1000000x1000", QString::number(hugeCost).toStdString());
}

}  // namespace
}  // namespace velto::toolkit::testing
