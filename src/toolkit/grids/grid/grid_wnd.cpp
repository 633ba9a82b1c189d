/*
 * Connects the base grid window to a provider that holds the cells, and dispatches painting, hit
 * tests, hover, keys, clicks and sizes to the cell concerned. A window position is a column and
 * row plus an area kind, while the provider numbers each dimension in one run: the left or top
 * outer lines, then the right or bottom ones, then the data. providerAddress makes that
 * conversion, and code that handles provider indices directly must add or subtract the reserved
 * counts itself. Changes of structure go to the provider first and reach the base class only if it
 * agrees, which keeps the two in step. Editing runs from a click or Enter through BeginCellEditEx
 * to OnEditorClosed.
 */
#include "toolkit/grids/grid/grid_wnd.h"

#include <QApplication>
#include <QPainter>

#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/grids/cells/inplace_edit.h"
#include "toolkit/grids/cells/text_cells.h"

namespace velto::toolkit {

// Static, so shared by all grid windows. They only point at cells and own none, and each must be
// cleared before its cell goes away.
CExtGridCell* CExtGridWnd::s_editedCell = nullptr;
CExtGridCell* CExtGridWnd::s_buttonCell = nullptr;
CExtGridCell* CExtGridWnd::s_pressedCell = nullptr;
CExtGridCell* CExtGridWnd::s_draggedCell = nullptr;

CExtGridWnd::CExtGridWnd(QWidget* parent) : CExtGridBaseWnd(parent) {
  // A zero interval makes the timer fire whenever the event loop has no other work, which gives
  // the edited cell idle calls.
  editIdle_.setInterval(0);
  QObject::connect(&editIdle_, &QTimer::timeout, this, [this] {
    QWidget* editor = activeEditor();
    // The timer stops itself when the editor or the edited cell is gone, or when the cell answers
    // false. The count passed on starts at 0 for each edit.
    if (!editor || !s_editedCell || !s_editedCell->OnEditIdle(editor, this, editIdleCount_++)) editIdle_.stop();
  });
}

CExtGridWnd::~CExtGridWnd() {
  // Every state ends, cancelled, before the cells and the provider go.
  cancelStates();
  if (QWidget* editor = activeEditor()) {
    // Detached before the delete, so that nothing running during the editor's destruction finds it
    // as the active one.
    setActiveEditor(nullptr);
    delete editor;
  }
  s_editedCell = nullptr;
  provider_.reset();
}

// Returns the style from before the change. Without redraw, the tracking isn't cancelled and
// neither scroll bars nor contents are refreshed, so a caller can batch several changes and redraw
// with the last.
std::uint32_t CExtGridWnd::ModifyGridStyle(std::uint32_t add, std::uint32_t remove, bool redraw) {
  const std::uint32_t old = gridStyle_;
  if (redraw) {
    cancelStates();
    CancelMode();
  }
  // Bits are removed first, so a bit given in both add and remove ends up set. Style 6 with remove
  // 2 and add 1 becomes 5.
  gridStyle_ = add | (gridStyle_ & ~remove);
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return old;
}

// Works as ModifyGridStyle does, on the extended bits, which include the header press and
// drop-outside options that the tracking reads.
std::uint32_t CExtGridWnd::ModifyGridStyleEx(std::uint32_t add, std::uint32_t remove, bool redraw) {
  const std::uint32_t old = gridStyleEx_;
  if (redraw) {
    cancelStates();
    CancelMode();
  }
  gridStyleEx_ = add | (gridStyleEx_ & ~remove);
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return old;
}

std::unique_ptr<CExtGridDataProvider> CExtGridWnd::CreateDataProvider() {
  return std::make_unique<CExtGridDataProviderMemory>(nullptr, nullptr, nullptr, 32);
}

CExtGridDataProvider& CExtGridWnd::GetDataProvider() {
  // Created on first use. Code that tests provider_ directly instead of calling this method can
  // therefore meet null and needs its own answer for that.
  if (!provider_) provider_ = CreateDataProvider();
  return *provider_;
}

// With 2 left and 1 right outer columns, left column 1 becomes 1, right column 0 becomes 2 and
// data column 0 becomes 3. Corners and positions out of range give false. pc may already be
// written when the row fails, so use the outputs only on true.
bool CExtGridWnd::providerAddress(int column, int row, int columnKind, int rowKind, unsigned& pc, unsigned& pr) const {
  if (column < 0 || row < 0) return false;
  // Outer in both dimensions means a corner, and corners have no cell.
  if (columnKind != 0 && rowKind != 0) return false;
  const int left = GetOuterColumnCountLeft(), right = GetOuterColumnCountRight();
  const int top = GetOuterRowCountTop(), bottom = GetOuterRowCountBottom();
  // The count queries below may have to create the provider, which a const method can't do on its
  // own.
  auto* self = const_cast<CExtGridWnd*>(this);
  if (columnKind < 0) {
    if (column >= left) return false;
    pc = static_cast<unsigned>(column);
  } else if (columnKind > 0) {
    if (column >= right) return false;
    pc = static_cast<unsigned>(left + column);
  } else {
    // In virtual mode the provider knows the size, otherwise the window does. The wide signed type
    // lets either count be compared with the int index.
    const long long limit = GetHorzMode() == kModeVirtual
                                ? static_cast<long long>(self->GetDataProvider().GetVirtualColumnCount())
                                : GetColumnCount();
    if (column >= limit) return false;
    pc = static_cast<unsigned>(left + right + column);
  }
  if (rowKind < 0) {
    if (row >= top) return false;
    pr = static_cast<unsigned>(row);
  } else if (rowKind > 0) {
    if (row >= bottom) return false;
    pr = static_cast<unsigned>(top + row);
  } else {
    const long long limit = GetVertMode() == kModeVirtual
                                ? static_cast<long long>(self->GetDataProvider().GetVirtualRowCount())
                                : GetRowCount();
    if (row >= limit) return false;
    pr = static_cast<unsigned>(top + bottom + row);
  }
  return true;
}

// Null comes back for a corner or a position outside the grid, as well as when the provider has no
// cell to give, so callers must test the result.
CExtGridCell* CExtGridWnd::GetCell(int column, int row, int columnKind, int rowKind, const CExtRuntimeClass* kind,
                                   bool create, bool fromColumnDefault) {
  unsigned pc = 0, pr = 0;
  if (!providerAddress(column, row, columnKind, rowKind, pc, pr)) return nullptr;
  return GetDataProvider().GetCell(pc, pr, kind, create, fromColumnDefault);
}

bool CExtGridWnd::SetCellRange(int column, int row, const CExtGridCell* source, int columnCount, int rowCount,
                               int columnKind, int rowKind, bool redraw) {
  if (column < 0 || row < 0 || columnCount < 0 || rowCount < 0) return false;
  auto finish = [&] {
    if (redraw) {
      UpdateScrollBars();
      RedrawContents();
    }
  };
  // An empty range succeeds without its start being checked, and still refreshes the window if
  // asked to.
  if (columnCount == 0 || rowCount == 0) {
    finish();
    return true;
  }
  unsigned pc = 0, pr = 0, lc = 0, lr = 0;
  // Both corners of the range are in the same area, so checking them covers everything between.
  // Column 3 with a count of 4 checks columns 3 and 6.
  if (!providerAddress(column, row, columnKind, rowKind, pc, pr) ||
      !providerAddress(column + columnCount - 1, row + rowCount - 1, columnKind, rowKind, lc, lr))
    return false;
  const bool result =
      GetDataProvider().SetCellRange(pc, pr, static_cast<unsigned>(columnCount), static_cast<unsigned>(rowCount),
                                     source, false, nullptr, true, true, nullptr);
  // The refresh takes place even when the provider refuses.
  finish();
  return result;
}

// Outer counts: the provider's reserved entries follow the outer areas.
bool CExtGridWnd::setOuterCount(int which, int count, bool redraw) {
  // The selector which is 0 for left, 1 for right, 2 for top and 3 for bottom. The window's own
  // count isn't changed here; the callers do that after a true result.
  const int left = GetOuterColumnCountLeft(), right = GetOuterColumnCountRight();
  const int top = GetOuterRowCountTop(), bottom = GetOuterRowCountBottom();
  const int old = which == 0 ? left : which == 1 ? right : which == 2 ? top : bottom;
  if (count < 0) return false;
  if (count == old) return true;
  CExtGridDataProvider& provider = GetDataProvider();
  const bool columns = which < 2;
  // The provider is given totals per dimension: the new count for the changed side plus the
  // present count of the opposite side.
  const unsigned reservedColumns = static_cast<unsigned>(which == 0   ? count + right
                                                         : which == 1 ? left + count
                                                                      : left + right);
  const unsigned reservedRows = static_cast<unsigned>(which == 2   ? count + bottom
                                                      : which == 3 ? top + count
                                                                   : top + bottom);
  // A provider that accepts the new totals has done the whole job. Otherwise the lines are
  // inserted or removed one by one below.
  if (provider.SetReservedCounts(reservedColumns, reservedRows)) return true;
  // Start of the changed area within the provider's numbering. With 2 left columns, growing the
  // right side from 1 to 3 inserts 2 columns at 3, just before the data; shrinking it back removes
  // 2 at 3.
  const int base = which == 0 || which == 2 ? 0 : columns ? left : top;
  bool ok = true;
  if (count > old)
    ok = columns ? provider.InsertColumns(static_cast<unsigned>(base + old), static_cast<unsigned>(count - old))
                 : provider.InsertRows(static_cast<unsigned>(base + old), static_cast<unsigned>(count - old));
  else
    ok = columns ? provider.RemoveColumns(static_cast<unsigned>(base + count), static_cast<unsigned>(old - count))
                 : provider.RemoveRows(static_cast<unsigned>(base + count), static_cast<unsigned>(old - count));
  (void)redraw;
  return ok;
}

int CExtGridWnd::SetOuterColumnCountLeft(int count, bool redraw) {
  // On refusal the count still in force is returned and the base class isn't told, so a caller can
  // compare the result with what it asked for.
  if (!setOuterCount(0, count, redraw)) return GetOuterColumnCountLeft();
  return CExtGridBaseWnd::SetOuterColumnCountLeft(count, redraw);
}
int CExtGridWnd::SetOuterColumnCountRight(int count, bool redraw) {
  if (!setOuterCount(1, count, redraw)) return GetOuterColumnCountRight();
  return CExtGridBaseWnd::SetOuterColumnCountRight(count, redraw);
}
int CExtGridWnd::SetOuterRowCountTop(int count, bool redraw) {
  if (!setOuterCount(2, count, redraw)) return GetOuterRowCountTop();
  return CExtGridBaseWnd::SetOuterRowCountTop(count, redraw);
}
int CExtGridWnd::SetOuterRowCountBottom(int count, bool redraw) {
  if (!setOuterCount(3, count, redraw)) return GetOuterRowCountBottom();
  return CExtGridBaseWnd::SetOuterRowCountBottom(count, redraw);
}

int CExtGridWnd::GetColumnCount() const {
  // With kCountsFromProvider the data count is what remains after the outer columns: 10 provider
  // columns with 1 left and 1 right give 8. Virtual mode and a provider not yet created fall back
  // to the base count.
  if ((GetItemStyleEx() & kCountsFromProvider) && GetHorzMode() != kModeVirtual && provider_)
    return static_cast<int>(provider_->GetColumnCount()) - GetOuterColumnCountLeft() - GetOuterColumnCountRight();
  return CExtGridBaseWnd::GetColumnCount();
}

int CExtGridWnd::GetRowCount() const {
  // The row count follows the same rule, with the top and bottom outer rows taken off.
  if ((GetItemStyleEx() & kCountsFromProvider) && GetVertMode() != kModeVirtual && provider_)
    return static_cast<int>(provider_->GetRowCount()) - GetOuterRowCountTop() - GetOuterRowCountBottom();
  return CExtGridBaseWnd::GetRowCount();
}

// Shared path of the four insert and remove methods: check the range, change the provider, then
// let the base class follow.
bool CExtGridWnd::changeEntries(bool columns, bool insert, int index, int count, bool redraw) {
  // The counts then belong to the provider, so changing lines through the window is refused.
  if (GetItemStyleEx() & kCountsFromProvider) return false;
  const int total = columns ? GetColumnCount() : GetRowCount();
  if (insert) {
    // A negative index appends at the end.
    if (index < 0) index = total;
    if (count < 0 || index > total) return false;
  } else {
    // A negative count stands for the total, so it passes the next check only with index 0, as a
    // removal of everything. The sum there is taken in a wider type so it can't overflow int.
    if (count < 0) count = total;
    if (index < 0 || static_cast<long long>(index) + count > total) return false;
  }
  if (count == 0) {
    if (redraw) {
      UpdateScrollBars();
      RedrawContents();
    }
    return true;
  }
  // The hover record names a cell by position, which the change may shift.
  CancelHover(false);
  // A removal may delete the cell being tracked. When it comes from a header dropped outside, this
  // re-enters endDrag, which works on a copy for that reason.
  if (!insert) cancelStates();
  CExtGridDataProvider& provider = GetDataProvider();
  // Data lines follow both outer areas: with 1 left and 1 right column, data column 3 is provider
  // column 5.
  const auto at = static_cast<unsigned>(index + (columns ? GetOuterColumnCountLeft() + GetOuterColumnCountRight()
                                                         : GetOuterRowCountTop() + GetOuterRowCountBottom()));
  const auto n = static_cast<unsigned>(count);
  const bool changed = columns ? (insert ? provider.InsertColumns(at, n) : provider.RemoveColumns(at, n))
                               : (insert ? provider.InsertRows(at, n) : provider.RemoveRows(at, n));
  // Nothing has reached the base class yet, so its count still matches the provider.
  if (!changed) return false;
  if (columns)
    return insert ? CExtGridBaseWnd::InsertColumns(index, count, redraw)
                  : CExtGridBaseWnd::RemoveColumns(index, count, redraw);
  return insert ? CExtGridBaseWnd::InsertRows(index, count, redraw) : CExtGridBaseWnd::RemoveRows(index, count, redraw);
}

bool CExtGridWnd::InsertColumns(int index, int count, bool redraw) {
  return changeEntries(true, true, index, count, redraw);
}
bool CExtGridWnd::InsertRows(int index, int count, bool redraw) {
  return changeEntries(false, true, index, count, redraw);
}
bool CExtGridWnd::RemoveColumns(int index, int count, bool redraw) {
  return changeEntries(true, false, index, count, redraw);
}
bool CExtGridWnd::RemoveRows(int index, int count, bool redraw) {
  return changeEntries(false, false, index, count, redraw);
}

// Scrolling hooks.

bool CExtGridWnd::IsAtFirstItem(bool horizontal) const {
  // Only a virtual dimension has a provider position to ask about; in other modes the answer is
  // true.
  if ((horizontal ? GetHorzMode() : GetVertMode()) != kModeVirtual || !provider_) return true;
  return provider_->IsAtFirstItem(horizontal);
}

bool CExtGridWnd::IsAtLastItem(bool horizontal) const {
  if ((horizontal ? GetHorzMode() : GetVertMode()) != kModeVirtual || !provider_) return true;
  // The provider having reached its last item isn't enough, as that item may be cut off at the far
  // edge. The checks below find out.
  if (!provider_->IsAtLastItem(horizontal)) return false;
  auto* self = const_cast<CExtGridWnd*>(this);
  const QRect client = self->GetScrollClientRect();
  // Looks up the cell just inside the far edge. No data cell there means that free space follows
  // the last item. If one is found, it must end within the client area: a column ending at 530 in
  // a client area ending at 499 gives false, so scrolling can go on.
  GridHitInfo hit(horizontal ? QPoint(client.right() - 1, client.top() + 1)
                             : QPoint(client.left() + 1, client.bottom() - 1));
  self->CExtGridBaseWnd::HitTest(hit, false, false, false);
  if (!hit.IsDataCell() || hit.cellRect.isEmpty()) return true;
  return horizontal ? hit.cellRect.right() <= client.right() : hit.cellRect.bottom() <= client.bottom();
}

bool CExtGridWnd::IsColumnPastEnd(int index, void*) const {
  if (GetHorzMode() != kModeVirtual || !provider_) return false;
  // Signed arithmetic keeps a provider smaller than the outer areas from wrapping to a huge limit.
  return index >= static_cast<long long>(provider_->GetVirtualColumnCount()) - GetOuterColumnCountLeft() -
                      GetOuterColumnCountRight();
}

bool CExtGridWnd::IsRowPastEnd(int index, void*) const {
  if (GetVertMode() != kModeVirtual || !provider_) return false;
  return index >=
         static_cast<long long>(provider_->GetVirtualRowCount()) - GetOuterRowCountTop() - GetOuterRowCountBottom();
}

bool CExtGridWnd::OnVisibleRangeChanged(const ScrollItemRange& now, const ScrollItemRange& old) {
  ScrollItemRange fresh = now, previous = old;
  // A dimension that scrolls by pixels or not at all has no item range to report, so both old and
  // new are blanked for it.
  if (GetHorzMode() == kModeNone || GetHorzMode() == kModePixels) {
    fresh.Reset(true);
    previous.Reset(true);
  }
  if (GetVertMode() == kModeNone || GetVertMode() == kModePixels) {
    fresh.Reset(false);
    previous.Reset(false);
  }
  // While this state bit is set, the old horizontal values replace the new ones, so the provider
  // is shown the range from before the step. The vertical bit works the same way.
  if (gridStateBits() & kStateVirtualHorzStep) {
    fresh.hPos = old.hPos;
    fresh.hMax = old.hMax;
    fresh.hPage = old.hPage;
  }
  if (gridStateBits() & kStateVirtualVertStep) {
    fresh.vPos = old.vPos;
    fresh.vMax = old.vMax;
    fresh.vPage = old.vPage;
  }
  return GetDataProvider().OnVisibleRangeChanged(fresh, previous);
}

// Extents live in the header cells.

CExtGridCell* CExtGridWnd::extentCell(bool column, int index) const {
  auto* self = const_cast<CExtGridWnd*>(this);
  // A column's width is kept in one cell: in the first top outer row, else the first bottom one,
  // else data row 0. Row heights look left, then right, then at data column 0. Adding a first
  // header line therefore changes the cell that sizes are read from.
  if (column) {
    if (GetOuterRowCountTop() > 0) return self->GetCell(index, 0, 0, -1);
    if (GetOuterRowCountBottom() > 0) return self->GetCell(index, 0, 0, 1);
    return self->GetCell(index, 0, 0, 0);
  }
  if (GetOuterColumnCountLeft() > 0) return self->GetCell(0, index, -1, 0);
  if (GetOuterColumnCountRight() > 0) return self->GetCell(0, index, 1, 0);
  return self->GetCell(0, index, 0, 0);
}

int CExtGridWnd::queryExtent(bool column, int index, int* before, int* after) const {
  // With uniform sizes the cells aren't consulted and there is no extra space.
  if (GetItemStyle() & (column ? kUniformColumnWidth : kUniformRowHeight)) {
    if (before) *before = 0;
    if (after) *after = 0;
    return column ? GetDefaultColumnWidth() : GetDefaultRowHeight();
  }
  CExtGridCell* cell = extentCell(column, index);
  int extent = 0;
  // The second argument of GetExtent selects the value: 0 the current size, -1 the minimum, 1 the
  // maximum. A cell without a size of its own leaves the answer to the base class.
  if (!cell || !cell->GetExtent(extent, 0))
    return column ? CExtGridBaseWnd::QueryColumnExtent(index, before, after)
                  : CExtGridBaseWnd::QueryRowExtent(index, before, after);
  int b = 0, a = 0;
  cell->GetExtraSpace(b, false);
  cell->GetExtraSpace(a, true);
  if (before) *before = b;
  if (after) *after = a;
  // The result includes the extra space: a size of 80 with 4 before and 6 after gives 90, with 4
  // and 6 also reported separately.
  return extent + b + a;
}

bool CExtGridWnd::resizeRange(bool column, int index, int& minimum, int& maximum) {
  minimum = 2;
  maximum = 0x7FFF;
  if (GetItemStyle() & (column ? kUniformColumnWidth : kUniformRowHeight)) return true;
  if (CExtGridCell* cell = extentCell(column, index)) {
    // The default is put back on failure, since the call may have written to its output.
    if (!cell->GetExtent(minimum, -1)) minimum = 2;
    if (!cell->GetExtent(maximum, 1)) maximum = 0x7FFF;
  }
  // Equal limits leave nothing to drag, so the line counts as fixed.
  return minimum != maximum;
}

int CExtGridWnd::QueryColumnExtent(int index, int* before, int* after) const {
  return queryExtent(true, index, before, after);
}
int CExtGridWnd::QueryRowExtent(int index, int* before, int* after) const {
  return queryExtent(false, index, before, after);
}
bool CExtGridWnd::QueryColumnResizeRange(int column, int& minimum, int& maximum) {
  return resizeRange(true, column, minimum, maximum);
}
bool CExtGridWnd::QueryRowResizeRange(int row, int& minimum, int& maximum) {
  return resizeRange(false, row, minimum, maximum);
}

void CExtGridWnd::OnResizeApply(bool isColumn, int index, int extent) {
  // With uniform sizes, dragging one line changes the default size and so all lines of that
  // dimension.
  if (GetItemStyle() & (isColumn ? kUniformColumnWidth : kUniformRowHeight)) {
    if (isColumn)
      SetDefaultColumnWidth(extent, true);
    else
      SetDefaultRowHeight(extent, true);
    return;
  }
  CExtGridCell* cell = extentCell(isColumn, index);
  if (!cell) return;
  int minimum = 0, maximum = 0x7FFF, old = 0;
  cell->GetExtent(minimum, -1);
  cell->GetExtent(maximum, 1);
  cell->GetExtent(old, 0);
  // std::clamp requires the lower limit not to exceed the upper. Should a cell report a minimum of
  // 50 and a maximum of 30, the inner max makes both 50.
  const int clamped = std::clamp(extent, minimum, std::max(minimum, maximum));
  // An unchanged size skips the repaint and the scroll bar update.
  if (clamped == old) return;
  cell->SetExtent(clamped, 0);
  RedrawContents();
  UpdateScrollBars();
}

// Cell dispatch.

unsigned CExtGridWnd::HitTest(GridHitInfo& info, bool realignEdges, bool dropLowerEdges, bool computeDropAfter) {
  const unsigned flags = CExtGridBaseWnd::HitTest(info, realignEdges, dropLowerEdges, computeDropAfter);
  if (info.column < 0 || info.row < 0 || info.IsCorner()) return flags;
  // Lets the cell refine the hit, for example by marking which of its parts was struck;
  // OnMouseClick relies on those part flags.
  if (CExtGridCell* cell = GetCell(info.column, info.row, info.ColumnKind(), info.RowKind(), nullptr, true, true))
    cell->AdjustHitTest(this, info, false);
  // Read from info again, since the cell may have changed the flags after the base class returned
  // its own.
  return info.flags;
}

void CExtGridWnd::PaintCellBackground(QPainter& dc, int visibleColumn, int visibleRow, int column, int row,
                                      const QRect& outer, const QRect& cell, const QRect& visibleRange, unsigned area,
                                      unsigned state) {
  const int columnKind = (area & GridHitInfo::kLeftOuter) ? -1 : (area & GridHitInfo::kRightOuter) ? 1 : 0;
  const int rowKind = (area & GridHitInfo::kTopOuter) ? -1 : (area & GridHitInfo::kBottomOuter) ? 1 : 0;
  // Header highlighting of a pressed column or row.
  const GridHitInfo& pressed = pressedOuterCellInfo();
  // The highlight needs a running press with feedback, and a pressed header on record.
  // mouseMoveEvent resets that record while the pointer is off the header, which switches the
  // highlight off.
  if ((gridStyleEx_ & kPressMask) && press_.active && press_.feedback && !pressed.IsEmpty()) {
    const bool pressedColumnHeader = pressed.RowKind() != 0 && pressed.ColumnKind() == 0;
    const bool pressedRowHeader = pressed.ColumnKind() != 0 && pressed.RowKind() == 0;
    const bool isOuter = area & GridHitInfo::kOuter;
    // The kind must be compared as well as the number, or left outer column 2 would light up along
    // with data column 2. Bit 0x80 marks cells in the pressed column and 0x100 those in the
    // pressed row, with separate style bits for outer and data cells.
    if (pressedColumnHeader && column == pressed.column && columnKind == 0 &&
        ((isOuter && (gridStyleEx_ & kPressColumnOuter)) || (!isOuter && (gridStyleEx_ & kPressColumnData))))
      state |= 0x80;
    if (pressedRowHeader && row == pressed.row && rowKind == 0 &&
        ((isOuter && (gridStyleEx_ & kPressRowOuter)) || (!isOuter && (gridStyleEx_ & kPressRowData))))
      state |= 0x100;
  }
  // Corners have no cell, and like positions for which the provider has none they are painted by
  // the base class.
  CExtGridCell* cellObject =
      columnKind != 0 && rowKind != 0 ? nullptr : GetCell(column, row, columnKind, rowKind, nullptr, true, true);
  if (!cellObject) {
    CExtGridBaseWnd::PaintCellBackground(dc, visibleColumn, visibleRow, column, row, outer, cell, visibleRange, area,
                                         state);
    return;
  }
  paintCell(*cellObject, dc, visibleColumn, visibleRow, column, row, columnKind, rowKind, outer, cell, visibleRange,
            area, state);
}

// Used for cells in place and for the floating image of a dragged header, so it relies on its
// arguments alone and not on the cell's position on screen.
void CExtGridWnd::paintCell(CExtGridCell& cellObject, QPainter& dc, int visibleColumn, int visibleRow, int column,
                            int row, int columnKind, int rowKind, const QRect& outer, const QRect& cell,
                            const QRect& visibleRange, unsigned area, unsigned state) {
  CellPaintArgs args;
  args.grid = this;
  args.dc = &dc;
  args.visibleColumn = visibleColumn;
  args.visibleRow = visibleRow;
  args.column = column;
  args.row = row;
  args.columnKind = columnKind;
  args.rowKind = rowKind;
  args.outer = outer;
  args.cell = cell;
  args.visibleRange = visibleRange;
  args.area = area;
  args.state = state;
  // A cell that answers false leaves the background to the base class; its foreground is painted
  // in either case.
  if (!cellObject.PaintBackground(args))
    CExtGridBaseWnd::PaintCellBackground(dc, visibleColumn, visibleRow, column, row, outer, cell, visibleRange, area,
                                         state);
  dc.setPen(GetItemSysColor(sys_color::kBtnText));
  cellObject.PaintForeground(args);
}

void CExtGridWnd::OnHoverChanged(const GridHitInfo& oldHover, const GridHitInfo& newHover, bool hideTips) {
  CExtGridBaseWnd::OnHoverChanged(oldHover, newHover, hideTips);
  // The base class has already handled the change; cells are told only if hovering is enabled for
  // data or outer cells.
  if (!(GetItemStyleEx() & (kHoverData | kHoverOuter))) return;
  auto cellOf = [&](const GridHitInfo& h) -> CExtGridCell* {
    if (h.column < 0 || h.row < 0 || h.IsCorner()) return nullptr;
    return GetCell(h.column, h.row, h.ColumnKind(), h.RowKind(), nullptr, true, true);
  };
  const bool same = oldHover.IsSameCell(newHover, false, false, false);
  // A move within one cell gives a single call with both flags false. Otherwise the old cell is
  // told it was left before the new one is told it was entered, so two cells aren't hovered at
  // once.
  if (same) {
    if (CExtGridCell* c = cellOf(newHover)) c->OnHoverChange(this, newHover, false, false);
    return;
  }
  if (CExtGridCell* c = cellOf(oldHover)) c->OnHoverChange(this, oldHover, false, true);
  if (CExtGridCell* c = cellOf(newHover)) c->OnHoverChange(this, newHover, true, false);
}

bool CExtGridWnd::UpdateCursor(const GridHitInfo& info) {
  // During a drag the cursor shows whether the header can be dropped, whatever cell is underneath.
  if (drag_.active) {
    setCursor(drag_.outside ? dropRefused_ : dropAllowed_);
    return true;
  }
  // Cells may choose the cursor only while the base class is tracking nothing.
  if (info.column >= 0 && info.row >= 0 && !info.IsCorner() && trackingState() == kTrackIdle) {
    if (CExtGridCell* cell = GetCell(info.column, info.row, info.ColumnKind(), info.RowKind(), nullptr, true, true))
      if (cell->OnSetCursor(this, info)) return true;
  }
  return CExtGridBaseWnd::UpdateCursor(info);
}

bool CExtGridWnd::OnKeyEvent(bool down, int key, int repeat, unsigned keyFlags) {
  // The base class goes first, so the focused cell sees only keys not already used there.
  if (CExtGridBaseWnd::OnKeyEvent(down, key, repeat, keyFlags)) return true;
  const QPoint focus = GetFocusedCell();
  if (focus.x() < 0 || focus.y() < 0) return false;
  CExtGridCell* cell = GetCell(focus.x(), focus.y(), 0, 0, nullptr, true, true);
  return cell && cell->OnKey(this, down, key, repeat, keyFlags);
}

bool CExtGridWnd::OnEnterKey(int key) {
  // Key 13 is Enter. It counts as handled even if EditCell opens no editor.
  if (key == 13 && (gridStyle_ & kEditOnEnter)) {
    EditCell();
    return true;
  }
  return false;
}

bool CExtGridWnd::OnHoverTip(const GridHitInfo& info) {
  if (info.column < 0 || info.row < 0 || info.IsCorner()) return false;
  CExtGridCell* cell = GetCell(info.column, info.row, info.ColumnKind(), info.RowKind(), nullptr, true, true);
  return cell && cell->ShowTooltip(this, info, info.cellRect);
}

bool CExtGridWnd::StartExpandTimer(const GridHitInfo& info, int delay) {
  // A delay means waiting, which the base class does. Zero means the content is to be shown now.
  if (delay != 0) return CExtGridBaseWnd::StartExpandTimer(info, delay);
  CExtGridCell* cell = info.column >= 0 && info.row >= 0 && !info.IsCorner()
                           ? GetCell(info.column, info.row, info.ColumnKind(), info.RowKind(), nullptr, true, true)
                           : nullptr;
  if (cell && cell->ShowContentExpand(this, info, contentExpandWnd(), info.cellRect, gridSetting())) {
    // Remembered so that OnPaintExpandedContent knows which cell to paint in the popup.
    expandInfo() = info;
    return true;
  }
  contentExpandWnd().Dismiss();
  expandInfo().Reset();
  return false;
}

bool CExtGridWnd::OnPaintExpandedContent(ItemContentPaintRequest& request) {
  // This paint hook serves the dragged header image as well as the expanded content, and a running
  // drag takes precedence.
  if (drag_.active && request.dc) {
    PaintDraggedOuterCell(*request.dc, drag_.hit.column, drag_.hit.row, request.rect, drag_.hit.flags);
    return true;
  }
  const GridHitInfo& info = expandInfo();
  if (!contentExpandWnd().isShown() || info.column < 0 || info.row < 0 || info.IsCorner() || !request.dc) return false;
  CExtGridCell* cell = GetCell(info.column, info.row, info.ColumnKind(), info.RowKind(), nullptr, true, true);
  return cell && cell->PaintContentExpand(request, this, info, contentExpandWnd(), gridSetting());
}

bool CExtGridWnd::OnPaintCellText(int, CExtGridCell&, const QRect&, const CellPaintArgs&) { return false; }
void CExtGridWnd::OnCellInputComplete(CExtGridCell&, int, int, int, int, QWidget*) {}
// Only a saved edit is reported as completed input; a cancelled one ends silently.
void CExtGridWnd::OnCellEditComplete(CExtGridCell& cell, const CellEditArgs& where, const QString&, bool saved) {
  if (saved) OnCellInputComplete(cell, where.column, where.row, where.columnKind, where.rowKind, nullptr);
}
QWidget* CExtGridWnd::CreateCellEditor(CExtGridCell&, const CellEditArgs&, int, int) { return nullptr; }
bool CExtGridWnd::OnCellEditPreTranslate(CExtGridCell&, QEvent*, QWidget*, const CellEditArgs&) { return false; }
bool CExtGridWnd::VerifyCellEdit(CExtGridCell&, const CellEditArgs&, const QString&) { return false; }
bool CExtGridWnd::OnCellEditWindowProc(CExtGridCell&, QEvent*, QWidget*, const CellEditArgs&) { return false; }
bool CExtGridWnd::GetCellFont(const CExtGridCell&, int, int, int, int, unsigned, QFont&) { return false; }

bool CExtGridWnd::CalcCellPartRects(int column, int row, int columnKind, int rowKind, PartRects& parts) {
  parts = PartRects();
  int visibleColumn = 0, visibleRow = 0;
  if (!CalcCellRects(column, row, columnKind, rowKind, &parts.outer, &parts.cell, &visibleColumn, &visibleRow))
    return false;
  CExtGridCell* cell = GetCell(column, row, columnKind, rowKind, nullptr, true, true);
  // Without a cell, the outer and cell rectangles are still valid and the part rectangles stay
  // empty.
  if (!cell) return true;
  // A hit record is put together by hand so that ArgsFromHit can build the arguments CalcLayout
  // expects, though no mouse is involved.
  GridHitInfo hit;
  hit.column = column;
  hit.row = row;
  hit.visibleColumn = visibleColumn;
  hit.visibleRow = visibleRow;
  hit.flags = GridHitInfo::AreaCode(columnKind, rowKind);
  hit.cellRect = parts.cell;
  hit.outerRect = parts.outer;
  const CellPaintArgs args = CExtGridCell::ArgsFromHit(this, hit);
  CellLayout layout;
  cell->CalcLayout(cell->GetStyle(), cell->GetStyleEx(), parts.cell, layout, cell->QuerySizes(args), args);
  parts.text = layout.text;
  // The layout's work area is also where BeginCellEditEx places an editor when the caller gives no
  // rectangle.
  parts.content = layout.work;
  parts.icon = layout.icon;
  parts.check = layout.check;
  parts.ellipsis = layout.ellipsis;
  parts.dropDown = layout.dropDown;
  parts.up = layout.up;
  parts.down = layout.down;
  parts.focusArrow = layout.focusArrow;
  parts.sortArrow = layout.sortArrow;
  return true;
}

// In-place editing.

bool CExtGridWnd::BeginCellEdit(int visibleColumn, int visibleRow, int column, int row, int columnKind, int rowKind,
                                const QRect& outer, const QRect& cell) {
  CellEditArgs where;
  where.grid = this;
  where.visibleColumn = visibleColumn;
  where.visibleRow = visibleRow;
  where.column = column;
  where.row = row;
  where.columnKind = columnKind;
  where.rowKind = rowKind;
  where.outer = outer;
  where.cell = cell;
  // The editor rectangle is left empty for BeginCellEditEx to compute. With false, an edit already
  // open makes the request fail instead of being replaced.
  return BeginCellEditEx(where, false);
}

bool CExtGridWnd::BeginCellEditEx(const CellEditArgs& request, bool replace) {
  CellEditArgs where = request;
  where.grid = this;
  if (QWidget* open = activeEditor()) {
    if (!replace) return false;
    // Detached before it is finished, so code running during Finish finds no active editor. The
    // old edit is cancelled, not saved.
    setActiveEditor(nullptr);
    if (auto* edit = dynamic_cast<CExtGridInplaceEdit*>(open))
      edit->Finish(false);
    else
      open->deleteLater();
  }
  if (where.editor.isEmpty()) {
    PartRects parts;
    // The result needs no check: on failure the content rectangle is empty, and the test below
    // rejects it.
    CalcCellPartRects(where.column, where.row, where.columnKind, where.rowKind, parts);
    where.editor = parts.content;
    if (where.outer.isEmpty()) where.outer = parts.outer;
    if (where.cell.isEmpty()) where.cell = parts.cell;
  }
  if (where.editor.isEmpty()) return false;
  CExtGridCell* cell = GetCell(where.column, where.row, where.columnKind, where.rowKind, nullptr, true, true);
  if (!cell) return false;
  // Set before StartEdit so that the cell already counts as edited while its editor is being
  // created, and taken back if none comes.
  s_editedCell = cell;
  // Still the position of the previous successful edit; it is updated below only once an editor
  // exists.
  QWidget* editor = cell->StartEdit(where, lastEditColumn_, lastEditRow_);
  if (!editor) {
    s_editedCell = nullptr;
    return false;
  }
  editColumn_ = where.column;
  editRow_ = where.row;
  lastEditColumn_ = where.column;
  lastEditRow_ = where.row;
  setActiveEditor(editor);
  editIdleCount_ = 0;
  editIdle_.start();
  return true;
}

void CExtGridWnd::OnEditorClosed(QWidget* editor) {
  // A late close of a replaced editor must not tear down the one now open. With no active editor,
  // the cleanup still runs.
  if (activeEditor() && activeEditor() != editor) return;
  setActiveEditor(nullptr);
  s_editedCell = nullptr;
  editIdle_.stop();
  editColumn_ = editRow_ = -1;
  // The focus returns to the grid only if the closing editor still had it; if the user has moved
  // to another widget, it stays there.
  if (!hasFocus() && isVisible() && QApplication::focusWidget() == editor) setFocus(Qt::OtherFocusReason);
}

CellEditArgs CExtGridWnd::editArgsFromHit(const GridHitInfo& hit) {
  CellEditArgs where;
  where.grid = this;
  where.visibleColumn = hit.visibleColumn;
  where.visibleRow = hit.visibleRow;
  where.column = hit.column;
  where.row = hit.row;
  where.columnKind = hit.ColumnKind();
  where.rowKind = hit.RowKind();
  where.outer = hit.outerRect;
  where.cell = hit.cellRect;
  // The editor rectangle stays empty, as a hit doesn't say where an editor would go.
  return where;
}

// The base class, then the cell, may consume the click; only after both decline can it open an
// editor. Kind 2 is tied to the double-click style and kind 3 to the single-click style.
bool CExtGridWnd::OnMouseClick(int button, int kind, unsigned keyFlags, QPoint point) {
  if (CExtGridBaseWnd::OnMouseClick(button, kind, keyFlags, point)) return true;
  GridHitInfo hit(point);
  HitTest(hit, false, false, false);
  if (hit.column < 0 || hit.row < 0 || hit.IsCorner()) return false;
  CExtGridCell* cell = GetCell(hit.column, hit.row, hit.ColumnKind(), hit.RowKind(), nullptr, true, true);
  if (!cell) return false;
  if (cell->OnMouseClick(this, hit, button, kind, keyFlags)) return true;
  if (button != 1) return false;
  const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
  if (kind == 2) {
    // A double click with Alt, Control or Shift held doesn't start editing.
    if (!(gridStyle_ & kEditOnDoubleClick) || (mods & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier)))
      return false;
  } else if (kind == 3) {
    if (!(gridStyle_ & kEditOnClick)) return false;
  } else {
    return false;
  }
  const unsigned parts = CExtGridCell::kPartCheck | CExtGridCell::kPartIcon | CExtGridCell::kPartButton |
                         CExtGridCell::kPartSortArrow | CExtGridCell::kPartFocusArrow;
  // The click must land on the text or on no particular part. Check box, icon, buttons and arrows
  // have their own uses and must not open an editor.
  if ((hit.flags & parts) || !(hit.flags & (CExtGridCell::kPartText | CExtGridCell::kPartElsewhere))) return false;
  // With this style, a single click edits only what already has the focus. What counts depends on
  // the selection mode: the focused row, the focused column or the exact cell.
  if ((gridStyle_ & kEditOnClickFocused) && kind == 3) {
    const QPoint focus = GetFocusedCell();
    const unsigned selection = GetItemStyle() & kSelectionMask;
    if (selection == kSelectRows) {
      if (hit.row != focus.y() || hit.ColumnKind() != 0) return false;
    } else if (selection == kSelectColumns) {
      if (hit.column != focus.x() || hit.RowKind() != 0) return false;
    } else if (!hit.IsDataCell() || QPoint(hit.column, hit.row) != focus) {
      return false;
    }
  }
  const int ck = hit.ColumnKind(), rk = hit.RowKind();
  // Both dimensions must allow editing. A left outer cell has row kind 0, so it needs
  // kEditLeftOuter and kEditData together; a data cell needs just kEditData.
  const bool columnOk = ck < 0   ? (gridStyle_ & kEditLeftOuter)
                        : ck > 0 ? (gridStyle_ & kEditRightOuter)
                                 : (gridStyle_ & kEditData);
  const bool rowOk = rk < 0   ? (gridStyle_ & kEditTopOuter)
                     : rk > 0 ? (gridStyle_ & kEditBottomOuter)
                              : (gridStyle_ & kEditData);
  if (!columnOk || !rowOk) return false;
  return BeginCellEdit(hit.visibleColumn, hit.visibleRow, hit.column, hit.row, ck, rk, hit.outerRect, hit.cellRect);
}

// Provider events keep focus and selection on the same data.

void CExtGridWnd::renumberAreas(bool columns, const std::function<int(int)>& map, bool split) {
  // Areas are cut into single lines first, because lines that were neighbours may end up apart
  // after the move.
  if (split) SplitAreas(columns, !columns);
  for (int i = 0; i < GetAreaCount(); ++i) {
    QRect area = GetArea(false, i);
    const int a = columns ? area.left() : area.top();
    const int b = columns ? area.right() : area.bottom();
    // An area still spanning several lines has no single new number and is left as it is.
    if (a != b) continue;
    // Each area is mapped once from its old number, so one that moved from 2 to 5 in a swap isn't
    // swapped back when 5 is handled.
    const int moved = map(a);
    if (moved == a) continue;
    if (columns) {
      area.setLeft(moved);
      area.setRight(moved);
    } else {
      area.setTop(moved);
      area.setBottom(moved);
    }
    SetArea(i, area, false);
  }
}

void CExtGridWnd::OnProviderSwap(bool columns, int index1, int index2, int swapNumber) {
  unsigned reservedColumns = 0, reservedRows = 0;
  GetDataProvider().GetReservedCounts(&reservedColumns, &reservedRows);
  const int reserved = static_cast<int>(columns ? reservedColumns : reservedRows);
  // From provider to data numbering. Outer lines come out negative and so match neither the focus
  // nor a selected data line.
  const int i = index1 - reserved, j = index2 - reserved;
  QPoint focus = GetFocusedCell();
  int& f = columns ? focus.rx() : focus.ry();
  if (f >= 0 && (f == i || f == j)) {
    f = f == i ? j : i;
    bool refused = false;
    SetFocusedCell(focus, false, false, false, false, &refused);
  }
  // Only the first swap of a series, number 0, splits the areas; later ones find them already
  // split.
  renumberAreas(
      columns, [&](int k) { return k == i   ? j
                                   : k == j ? i
                                            : k; }, swapNumber == 0);
}

void CExtGridWnd::OnProviderMove(bool columns, int from, int to) {
  // The target is an insertion position counted before the removal, so both from and from + 1 mean
  // that nothing moves.
  if (to == from || to == from + 1) return;
  unsigned reservedColumns = 0, reservedRows = 0;
  GetDataProvider().GetReservedCounts(&reservedColumns, &reservedRows);
  const int reserved = static_cast<int>(columns ? reservedColumns : reservedRows);
  const int s = from - reserved, t = to - reserved;
  auto map = [s, t](int k) {
    if (s < t) {
      if (k == s) return t - 1;
      if (k > s && k < t) return k - 1;
    } else {
      if (k == s) return t;
      if (k >= t && k < s) return k + 1;
    }
    return k;
  };
  QPoint focus = GetFocusedCell();
  int& f = columns ? focus.rx() : focus.ry();
  if (f >= 0 && map(f) != f) {
    f = map(f);
    SetFocusedCell(focus, false, false, false, false);
  }
  renumberAreas(columns, map, true);
}

// Sorting by the headers.

void CExtGridWnd::ApplySortArrows(bool columns, const CExtGridDataSortOrder& order, bool set) {
  if (order.IsEmpty()) return;
  // Columns are sorted by the values in key rows, so the arrows of a column sort belong in the row
  // headers, that is the left and right outer columns. For a row sort they go into the column
  // headers.
  const int first = columns ? GetOuterColumnCountLeft() : GetOuterRowCountTop();
  const int second = columns ? GetOuterColumnCountRight() : GetOuterRowCountBottom();
  if (first + second == 0) return;
  for (int k = 0; k < order.count(); ++k) {
    const int key = order.item(k).index;
    auto mark = [&](CExtGridCell* cell) {
      if (!cell) return;
      // Both bits are cleared even when an arrow is to be set, or a change from descending to
      // ascending would keep the old direction bit.
      cell->ModifyStyle(0, CExtGridCell::kSortArrow | CExtGridCell::kSortDescending);
      if (set)
        cell->ModifyStyle(CExtGridCell::kSortArrow |
                          (order.item(k).ascending ? 0u : std::uint32_t(CExtGridCell::kSortDescending)));
    };
    for (int h = 0; h < first; ++h)
      mark(columns ? GetCell(h, key, -1, 0, nullptr, true, true) : GetCell(key, h, 0, -1, nullptr, true, true));
    for (int h = 0; h < second; ++h)
      mark(columns ? GetCell(h, key, 1, 0, nullptr, true, true) : GetCell(key, h, 0, 1, nullptr, true, true));
  }
}

bool CExtGridWnd::GetSortOrder(bool columns, CExtGridDataSortOrder& order) {
  if (!GetDataProvider().GetSortOrder(order, columns)) {
    // On failure the caller gets an empty order, not a half-filled one.
    order.RemoveAll();
    return false;
  }
  unsigned reservedColumns = 0, reservedRows = 0;
  GetDataProvider().GetReservedCounts(&reservedColumns, &reservedRows);
  // Keys of a column sort are rows, of a row sort columns.
  const int reserved = static_cast<int>(columns ? reservedRows : reservedColumns);
  // Taking the reserved lines off the front turns provider numbers into window numbers: with 2
  // reserved, key 5 becomes 3. UpdateSortOrder adds them back.
  order.AdjustForInsertRemove(0, reserved, false);
  return true;
}

// Both order and the stored keys use window numbering here. False means an invalid order, no
// current order to be had, or a refusal by the provider.
bool CExtGridWnd::UpdateSortOrder(bool columns, const CExtGridDataSortOrder& order, bool merge, bool invert,
                                  bool redraw) {
  if (!order.IsValid()) return false;
  CExtGridDataSortOrder current;
  if (!GetSortOrder(columns, current)) return false;
  CExtGridDataSortOrder fresh;
  if (merge) {
    fresh = current;
    fresh.Merge(order, invert);
  } else {
    fresh = order;
    // The new direction is the opposite of the current one, whatever the request says. With column
    // 3 ascending, a request for 3 gives descending, and the same request again gives ascending.
    // Any other key, or several keys, is taken as passed.
    if (invert && current.count() == 1 && order.count() == 1 && current.item(0).index == order.item(0).index)
      fresh.item(0).ascending = !current.item(0).ascending;
  }
  unsigned reservedColumns = 0, reservedRows = 0;
  GetDataProvider().GetReservedCounts(&reservedColumns, &reservedRows);
  const int reserved = static_cast<int>(columns ? reservedRows : reservedColumns);
  // Only this copy is shifted to provider numbering; fresh keeps window numbers for the arrows.
  CExtGridDataSortOrder provider = fresh;
  for (int k = 0; k < provider.count(); ++k) provider.item(k).index += reserved;
  const bool result = GetDataProvider().SetSortOrder(provider, columns, this);
  if (result) {
    // Old arrows go before new ones are set, since a header may be in both orders. The old indices
    // still fit: sorting columns moves columns, while the keys are rows, and the reverse for a row
    // sort.
    ApplySortArrows(columns, current, false);
    ApplySortArrows(columns, fresh, true);
  }
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return result;
}

}  // namespace velto::toolkit
