/*
 * Turns a tree of property items into grid rows with a name column and a value column, and writes
 * edits back to the items. Rebuild clears the rows and inserts the owner's store through
 * InsertPropertyTree, which the sorted view overrides to get one flat list. Two maps, row to item
 * and item to row, tie the rows to the model and have to change together. A finished edit passes
 * through OnCellInputComplete, which updates the item and then copies the value cell to the same
 * item's row in the other views.
 */
#include "toolkit/grids/property/property_grid_wnd.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <vector>

#include "toolkit/bars/bar_globals/bar_globals.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/colour/theme_colours.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"
#include "toolkit/grids/property/property_grid_ctrl.h"
#include "toolkit/grids/scroll/ext_scroll_bar.h"

namespace velto::toolkit {

namespace {

// Null for a null pointer or a grid of another class; the cell methods below then skip their
// category handling.
CExtPropertyGridWnd* viewOf(CExtGridWnd* grid) { return dynamic_cast<CExtPropertyGridWnd*>(grid); }

// Kind 0 in both directions is the body of the grid. The header cells that Create makes have row
// kind -1 and so fail this test.
bool isDataCell(int columnKind, int rowKind) { return columnKind == 0 && rowKind == 0; }

// The style values the views are made with (the meanings belong to the item, grid base and grid windows).
constexpr unsigned kViewItemStyle = 0x4E202008;
constexpr unsigned kViewItemStyleEx = 0x82000000;
constexpr std::uint32_t kViewGridStyleAdd = 0x200;
constexpr std::uint32_t kViewGridStyleRemove = 0x40080;
constexpr int kNameColumnWidth = 100;
// A column never grows past the view's width less this, so the value column keeps a sliver.
constexpr int kColumnSlack = 3;
constexpr int kSortedIndent = 19;
// The pressed states of a cell's buttons, cleared from every copy once its edit is written back.
constexpr std::uint32_t kPressedButtons =
    CExtGridCell::kUpPressed | CExtGridCell::kDownPressed | CExtGridCell::kEllipsisPressed;

}  // namespace

VELTO_IMPLEMENT_CELL(CExtPropertyGridCellArea, CExtGridCellStringDM)

void CExtPropertyGridCellArea::AdjustHitTest(CExtGridWnd* grid, GridHitInfo& hit, bool flag) {
  CExtGridCellStringDM::AdjustHitTest(grid, hit, flag);
  CExtPropertyGridWnd* view = viewOf(grid);
  // The base has run by now, so edge flags it set are cleared as well. A category's name spans the
  // whole row, which leaves no column border there to grab.
  if (view && hit.IsDataCell() && isDataCell(hit.ColumnKind(), hit.RowKind()) && view->IsCategoryRow(hit.row))
    hit.flags &= ~unsigned(GridHitInfo::kLeftEdge | GridHitInfo::kRightEdge);
}

bool CExtPropertyGridCellArea::PaintBackground(const CellPaintArgs& args) {
  CExtPropertyGridWnd* view = viewOf(args.grid);
  if (view && args.dc && args.area == GridHitInfo::kAreaData) {
    if (view->IsCategoryRow(args.row)) args.dc->fillRect(args.cell, view->CategoryBrush());
    // The gap beside an indented name gets a brush of its own: with the outer edge at 0 and the
    // cell starting at 19, pixels 0 to 18 are filled.
    if (args.column == 0 && args.cell.left() > args.outer.left())
      args.dc->fillRect(
          QRect(QPoint(args.outer.left(), args.outer.top()), QPoint(args.cell.left() - 1, args.outer.bottom())),
          view->IndentationBrush());
  }
  return CExtGridCellStringDM::PaintBackground(args);
}

bool CExtPropertyGridCellArea::GetFont(CExtGridWnd* grid, int column, int row, int columnKind, int rowKind,
                                       unsigned area, QFont& font) const {
  CExtPropertyGridWnd* view = viewOf(grid);
  // Category names are bold; other cells take the font the grid chooses, and without a grid the
  // answer is false with the font left as it was.
  if (view && isDataCell(columnKind, rowKind) && view->IsCategoryRow(row)) {
    font = g_PaintManager().theme().font(CExtPaintManager::FontSlot::Bold);
    return true;
  }
  return grid && grid->GetCellFont(*this, column, row, columnKind, rowKind, area, font);
}

CExtPropertyGridWnd::CExtPropertyGridWnd(QWidget* parent) : CExtTreeGridWnd(parent) {}

// The maps hold bare row pointers, so they are emptied before the base class takes the rows down.
CExtPropertyGridWnd::~CExtPropertyGridWnd() {
  rowToItem_.clear();
  itemToRow_.clear();
}

// Clears whatever rows and columns exist, then adds an outer row on top and two columns, 0 for
// names and 1 for values. The outer row is given no height, but its header cells are needed,
// because FitColumns keeps the column widths in them. When a header cannot be made the answer is
// false and CreateViews deletes the view.
bool CExtPropertyGridWnd::Create(QWidget* control, int id, bool visible) {
  setParent(control);
  SetBarId(this, id);
  setGeometry(QRect());
  scrollBar_ = new CExtScrollBar(Qt::Vertical, this);
  scrollBar_->setAlignStyle(CExtScrollBar::kAlignBottomRight);
  SetBarId(scrollBar_, kScrollBarId);
  ModifyItemStyle(kViewItemStyle, 0, false);
  ModifyItemStyleEx(kViewItemStyleEx, 0, false);
  ModifyGridStyle(kViewGridStyleAdd, kViewGridStyleRemove, false);
  RemoveRows(0, -1, false);
  RemoveColumns(0, -1, false);
  SetOuterRowCountTop(1, false);
  SetOuterRowHeight(true, 0, 0);
  InsertColumns(GetColumnCount(), 2, false);
  for (int column = 0; column < 2; ++column) {
    CExtGridCell* header = GetCell(column, 0, 0, -1, &CExtGridCellHeader::classInfo(), true);
    if (!header) return false;
    header->SetExtent(0, -1);
    if (column == 0) header->SetExtent(kNameColumnWidth);
  }
  setVisible(visible);
  UpdateScrollBars();
  RedrawContents();
  return true;
}

CExtPropertyGridCtrl* CExtPropertyGridWnd::SetOwnerCtrl(CExtPropertyGridCtrl* control) {
  return std::exchange(owner_, control);
}

// The view keeps no store pointer; it asks the owner each time, so SetStore on the control has
// nothing else to update.
CExtPropertyStore* CExtPropertyGridWnd::GetShownStore() const { return owner_ ? owner_->GetStore() : nullptr; }

// Without a brush of its own the view fetches the theme colour on each call, so a change of theme
// shows at the next paint.
QBrush CExtPropertyGridWnd::CategoryBrush() const {
  return categoryBrush_ ? *categoryBrush_ : QBrush(g_PaintManager()->GetColor(element_color::kFace, this));
}

QBrush CExtPropertyGridWnd::IndentationBrush() const {
  return indentationBrush_ ? *indentationBrush_ : QBrush(g_PaintManager()->GetColor(element_color::kFace, this));
}

// Much of the category look hangs on this test. With plain categories it is false for every row,
// which turns off the bold name, the fill, the row-wide name cell and the missing grid lines
// together. The const_cast is there because GetItemAtRow is not const.
bool CExtPropertyGridWnd::IsCategoryRow(int row) const {
  if (plainCategories() || row < 0) return false;
  const CExtPropertyItem* item = FindNodeProperty(const_cast<CExtPropertyGridWnd*>(this)->GetItemAtRow(row));
  return item && item->IsKindOf(PropertyKind::Category);
}

// Rows and the model.

void CExtPropertyGridWnd::Rebuild() {
  // Clearing also empties both maps, so no entry for an item of the previous store is left. A
  // missing or hidden store then simply leaves the view empty.
  RemovePropertyNode(nullptr, true);
  CExtPropertyStore* store = GetShownStore();
  if (store && store->IsShownInGrid()) InsertPropertyTree(store, nullptr);
  // Focus goes to the first top-level row, which gives the description strip something to show
  // after a load.
  if (GetChildItemCount(GetRootItem()) > 0) SetFocusedItem(GetChildItem(GetRootItem(), 0), false);
  UpdateScrollBars();
  RedrawContents();
}

// Works from the top down: a parent's row has to exist before its children are inserted, because
// FindPropertyNode looks it up. A store gets no row, so its children go under the root. An item
// not shown in the grid is skipped with everything below it, and a value ends the descent.
void CExtPropertyGridWnd::InsertPropertyTree(CExtPropertyItem* item, CExtPropertyItem* parentItem) {
  if (!item || !item->IsShownInGrid()) return;
  if (!item->IsKindOf(PropertyKind::Store)) {
    Item parentRow =
        !parentItem || parentItem->IsKindOf(PropertyKind::Store) ? GetRootItem() : FindPropertyNode(parentItem);
    InsertPropertySorted(item, parentRow, false);
    if (item->IsKindOf(PropertyKind::Value)) return;
  }
  for (int i = 0; i < item->GetChildCount(); ++i) InsertPropertyTree(item->GetChildAt(i), item);
}

CExtPropertyGridWndSorted::CExtPropertyGridWndSorted(QWidget* parent) : CExtPropertyGridWnd(parent) {
  // The flat list has no tree levels to indent by, so OnCellRectsComputed uses this fixed indent
  // for its names.
  setIndentOverride(kSortedIndent);
}

// Categories are only walked through and get no row, so values from all of them end up sorted
// together under the root. InsertPropertyNode still leaves out a value that is not shown in the
// grid.
void CExtPropertyGridWndSorted::InsertPropertyTree(CExtPropertyItem* item, CExtPropertyItem*) {
  if (!item) return;
  if (item->IsKindOf(PropertyKind::Value)) {
    InsertPropertySorted(item, GetRootItem(), false);
    return;
  }
  for (int i = 0; i < item->GetChildCount(); ++i) InsertPropertyTree(item->GetChildAt(i), item);
}

// Compares with the text in the name cells of the rows already there, which therefore have to be
// in order. Adding "Beta" to "Alpha", "Beta", "alpha" passes the first two and stops at "alpha",
// since a lower-case a sorts after a capital B, so the new row lands at position 2.
CExtPropertyGridWnd::Item CExtPropertyGridWnd::InsertPropertySorted(CExtPropertyItem* item, Item parentRow,
                                                                    bool redraw) {
  if (!item) return nullptr;
  if (!parentRow) parentRow = GetRootItem();
  const QString name = item->GetName();
  int position = 0;
  const int count = GetChildItemCount(parentRow);
  // Code-unit order, equal names after the ones already there.
  for (; position < count; ++position) {
    QString text;
    if (CExtGridCell* cell = GetItemCell(GetChildItem(parentRow, position), 0)) cell->GetText(text);
    if (QString::compare(text, name, Qt::CaseSensitive) > 0) break;
  }
  return InsertPropertyNode(item, position, parentRow, redraw);
}

// Does the insertion for both kinds of view; the position has to be right already, as nothing is
// sorted here. Bulk loads pass false for redraw and refresh once at the end.
CExtPropertyGridWnd::Item CExtPropertyGridWnd::InsertPropertyNode(CExtPropertyItem* item, int position, Item parentRow,
                                                                  bool redraw) {
  if (!item || !item->IsShownInGrid()) return nullptr;
  if (!parentRow) parentRow = GetRootItem();
  Item row = InsertItems(parentRow, position, 1, false);
  if (!row) return nullptr;
  if (item->IsKindOf(PropertyKind::Value)) row->SetIndent(0);
  // Both maps are filled before ApplyToRow runs, so a lookup made from there already finds the
  // row. An item has one row per view.
  rowToItem_[row] = item;
  itemToRow_[item] = row;
  CExtGridCell* nameCell = GetItemCell(row, 0, 0, &CExtPropertyGridCellArea::classInfo(), true);
  CExtGridCell* valueCell = nullptr;
  if (const CExtGridCell* model = item->GetValueCell()) {
    // The view's cell has the same class as the item's value cell but is a copy, so an edit
    // changes only this view until OnCellInputComplete writes it back.
    valueCell = GetItemCell(row, 1, 0, model->GetRuntimeClass(), true);
    if (valueCell) valueCell->Assign(*model);
  } else {
    valueCell = GetItemCell(row, 1, 0, &CExtPropertyGridCellArea::classInfo(), true);
  }
  if (nameCell) {
    nameCell->SetText(item->GetName());
    nameCell->ModifyStyleEx(CExtGridCell::kFlatEditor);
  }
  if (valueCell) valueCell->ModifyStyleEx(CExtGridCell::kFlatEditor);
  // Comes last, so the item can adjust cells that are already filled. Either cell pointer can be
  // null if the cell could not be made.
  item->ApplyToRow(*this, row, nameCell, valueCell);
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return row;
}

// The maps belong to one view, so the same item leads to a different row in each view.
CExtPropertyGridWnd::Item CExtPropertyGridWnd::FindPropertyNode(const CExtPropertyItem* item) const {
  if (!item) return nullptr;
  const auto found = itemToRow_.find(item);
  return found == itemToRow_.end() ? nullptr : found->second;
}

CExtPropertyItem* CExtPropertyGridWnd::FindNodeProperty(Item row) const {
  // A row without an entry answers for its nearest ancestor that has one. The loop stops at the
  // root, which has no parent, so the root and a null row give null.
  for (; row && row->Parent(); row = row->Parent()) {
    const auto found = rowToItem_.find(row);
    if (found != rowToItem_.end()) return found->second;
  }
  return nullptr;
}

// Clears the entries of a row and everything below it. It walks the live tree, so it has to run
// before the rows are removed.
void CExtPropertyGridWnd::forgetRows(Item row) {
  for (int i = 0; i < GetChildItemCount(row); ++i) forgetRows(GetChildItem(row, i));
  if (const auto found = rowToItem_.find(row); found != rowToItem_.end()) {
    itemToRow_.erase(found->second);
    rowToItem_.erase(found);
  }
}

void CExtPropertyGridWnd::RemovePropertyNode(Item row, bool redraw) {
  // A null row or the root means the whole view: the root itself stays, its children go, and both
  // maps are emptied outright.
  if (!row || !row->Parent()) {
    RemoveItem(GetRootItem(), true, redraw);
    rowToItem_.clear();
    itemToRow_.clear();
    return;
  }
  if (!rowToItem_.count(row)) return;
  // The order matters: once RemoveItem has run, the children can no longer be walked and their
  // entries would point to rows that are gone.
  forgetRows(row);
  RemoveItem(row, false, redraw);
}

// A null item empties the view and counts as success; false means only that this view has no row
// for the item.
bool CExtPropertyGridWnd::RemovePropertyItem(CExtPropertyItem* item, bool redraw) {
  if (!item) {
    RemovePropertyNode(nullptr, redraw);
    return true;
  }
  Item row = FindPropertyNode(item);
  if (!row) return false;
  RemovePropertyNode(row, redraw);
  return true;
}

// Makes the columns fill the width exactly. At 200 wide, a name column of 100 is under the limit
// of 197 and stays, and the value column gets 100. At 80 wide, the name column is cut to 77 and
// the value column gets 3. Nothing here widens the name column again when the view grows.
void CExtPropertyGridWnd::FitColumns(const QRect& rect) {
  const int columns = GetColumnCount();
  if (columns < 2) return;
  const int available = rect.width() - kColumnSlack;
  int sum = 0;
  for (int column = 0; column < columns; ++column) {
    CExtGridCell* header = GetCell(column, 0, 0, -1);
    if (!header) continue;
    int width = 0;
    header->GetExtent(width);
    if (column == columns - 1) {
      const int rest = std::max(0, rect.width() - sum);
      // The last column's three extents are all set to the same value, since its width only ever
      // follows from the others. An unchanged width is left alone.
      if (width != rest) {
        header->SetExtent(rest, -1);
        header->SetExtent(rest, 1);
        header->SetExtent(rest);
      }
      break;
    }
    if (width > available) {
      width = std::max(0, available);
      header->SetExtent(width);
      header->SetExtent(width, 1);
    }
    sum += width;
  }
}

// Layout and painting.

QScrollBar* CExtPropertyGridWnd::GetScrollBarCtrl(int bar) const { return bar == kVert ? scrollBar_ : nullptr; }

// A horizontal bar is ruled out, because FitColumns keeps the columns within the view's width.
bool CExtPropertyGridWnd::HasScrollBar(bool horizontal) const {
  return !horizontal && CExtTreeGridWnd::HasScrollBar(horizontal);
}

QRect CExtPropertyGridWnd::CalcScrollClientRect(bool doLayout, const QRect* source) {
  // A one-pixel frame runs round the view; the bar and the rows lie inside it.
  const QRect framed = source ? *source : clientRect().adjusted(1, 1, -1, -1);
  const QRect result = CExtTreeGridWnd::CalcScrollClientRect(doLayout, &framed);
  // Only a real layout changes the columns; a plain query for the rectangle leaves them as they
  // are.
  if (doLayout) FitColumns(result);
  return result;
}

void CExtPropertyGridWnd::resizeEvent(QResizeEvent* event) {
  // The columns are fitted before the base class handles the new size, so it works with the new
  // widths.
  FitColumns(GetScrollClientRect());
  CExtTreeGridWnd::resizeEvent(event);
}

void CExtPropertyGridWnd::paintEvent(QPaintEvent* event) {
  CExtTreeGridWnd::paintEvent(event);
  QPainter dc(this);
  CExtPaintManager::ControlFramePaintParams frame;
  // Drawn after the rows, on the one-pixel border that CalcScrollClientRect leaves free.
  frame.owner = this;
  frame.rect = rect();
  frame.enabled = isEnabled();
  frame.focus = hasFocus();
  g_PaintManager()->DrawEditFrame(dc, frame);
}

void CExtPropertyGridWnd::PaintBackground(QPainter& dc, bool focused) {
  CExtTreeGridWnd::PaintBackground(dc, focused);
  // With the docking option the base background is painted over, by the theme if it draws one and
  // with the plain face colour if not.
  if (!(options_ & kOptionDockingBackground)) return;
  if (!g_PaintManager()->DrawDockerBackground(dc, this))
    dc.fillRect(GetScrollClientRect(), g_PaintManager()->GetColor(element_color::kFace, this));
}

void CExtPropertyGridWnd::DrawFocusRectangle(QPainter& dc, const QRect& rect, QColor background, QColor text) {
  // Rows show their focus by their colours; the frames of the grid and its cells only on request.
  if ((options_ & (kOptionPlainCategories | kOptionFocusRectangles)) ==
      (kOptionPlainCategories | kOptionFocusRectangles))
    CExtTreeGridWnd::DrawFocusRectangle(dc, rect, background, text);
}

// Unless categories are plain, the value column and category names are not reported as selected,
// so only the name of a value row shows the selection.
bool CExtPropertyGridWnd::IsCellSelected(int column, int row) const {
  if (!plainCategories()) {
    if (column == 1) return false;
    if (column == 0 && IsCategoryRow(row)) return false;
  }
  return CExtTreeGridWnd::IsCellSelected(column, row);
}

QPoint CExtPropertyGridWnd::SetFocusedCell(QPoint cell, bool showColumn, bool showRow, bool select, bool redraw,
                                           bool* refused) {
  const QPoint old = CExtTreeGridWnd::SetFocusedCell(cell, showColumn, showRow, select, redraw, refused);
  // The strip describes the focused row, so it is redrawn after the move. This happens even when
  // the move was refused, which merely paints the same text again.
  if (owner_) owner_->RefreshTipBar();
  return old;
}

bool CExtPropertyGridWnd::HasGridLines(bool horizontal, int row) const {
  // A negative row is passed on to the base, since it names no row that could be a category.
  if (row >= 0 && IsCategoryRow(row)) return false;
  return CExtTreeGridWnd::HasGridLines(horizontal, row);
}

void CExtPropertyGridWnd::OnCellRectsComputed(int column, int row, int columnKind, int rowKind, QRect& outer,
                                              QRect& cell) {
  if (isDataCell(columnKind, rowKind) && column == 0 && indentOverride_ >= 0) {
    // Calls the grid base directly and so passes over the tree class's own handling; the fixed
    // indent takes its place. It is added only while no resize is in progress.
    CExtGridWnd::OnCellRectsComputed(column, row, columnKind, rowKind, outer, cell);
    if (resizeNesting() == 0) cell.setLeft(cell.left() + indentOverride_);
  } else {
    CExtTreeGridWnd::OnCellRectsComputed(column, row, columnKind, rowKind, outer, cell);
  }
  if (!isDataCell(columnKind, rowKind) || !IsCategoryRow(row)) return;
  // A category's name runs across the whole row.
  const int edge = GetScrollClientRect().right();
  // With the right edge at 199, the name cell ends at 199 and the value cell starts at 200 with
  // width 0, so the two do not overlap.
  if (column == 0) {
    outer.setRight(edge);
    cell.setRight(edge);
  } else if (column == 1) {
    outer = QRect(edge + 1, outer.top(), 0, outer.height());
    cell = QRect(edge + 1, cell.top(), 0, cell.height());
  }
}

void CExtPropertyGridWnd::OnResizeApply(bool isColumn, int index, int extent) {
  // A view 200 wide limits a dragged column to 197, the same limit FitColumns applies, so a drag
  // cannot push the value column out of sight.
  if (isColumn) extent = std::clamp(extent, 0, std::max(0, GetScrollClientRect().width() - kColumnSlack));
  CExtTreeGridWnd::OnResizeApply(isColumn, index, extent);
}

// Adds a focus frame that hugs the text of a focused category name, and does nothing for other
// cells. Text 50 wide in a rectangle starting at 10 gets a frame from 8 with a width of 54, two
// pixels spare on each side.
bool CExtPropertyGridWnd::OnPaintCellText(int phase, CExtGridCell& cell, const QRect& rect, const CellPaintArgs& args) {
  if (phase != 1 || plainCategories() || args.column != 0 || !isDataCell(args.columnKind, args.rowKind) ||
      !(args.state & kStateFocused) || args.row != GetFocusedCell().y() ||
      !cell.GetRuntimeClass()->IsDerivedFrom(&CExtPropertyGridCellArea::classInfo()) || !IsCategoryRow(args.row))
    return false;
  QString text;
  cell.GetText(text);
  const int width = args.dc->fontMetrics().horizontalAdvance(text);
  const QRect frame(rect.left() - 2, rect.top(), width + 4, rect.height());
  // Goes straight to the base version, because this class's override draws only with plain
  // categories, and that case has already returned above.
  CExtTreeGridWnd::DrawFocusRectangle(*args.dc, frame, GetItemSysColor(sys_color::kHighlight),
                                      GetItemSysColor(sys_color::kHighlightText));
  return false;
}

// Input.

CExtPropertyItem* CExtPropertyGridWnd::focusedValue() const {
  // The casts only reach lookups that are not const. A focused category gives null, so the keys
  // below go to the base class for it.
  auto* self = const_cast<CExtPropertyGridWnd*>(this);
  CExtPropertyItem* item = FindNodeProperty(self->GetFocusedItem());
  return item && item->IsKindOf(PropertyKind::Value) ? item : nullptr;
}

// The base class sees the click first. A double click on a value's name then opens the editor in
// the value column, because BeginCellEdit refuses to edit the name itself; on a category the
// base's answer stands.
bool CExtPropertyGridWnd::OnMouseClick(int button, int kind, unsigned keyFlags, QPoint point) {
  const bool handled = CExtTreeGridWnd::OnMouseClick(button, kind, keyFlags, point);
  if (button != 1 || kind != 2) return handled;
  GridHitInfo hit(point);
  HitTest(hit, false, false, false);
  if (hit.IsEmpty() || !hit.HasRect() || !hit.IsDataCell() || !isDataCell(hit.ColumnKind(), hit.RowKind()) ||
      hit.column != 0)
    return handled;
  CExtPropertyItem* item = FindNodeProperty(GetItemAtRow(hit.row));
  if (!item || !item->IsKindOf(PropertyKind::Value)) return handled;
  EditCell(1, hit.row);
  return true;
}

bool CExtPropertyGridWnd::OnKeyEvent(bool down, int key, int repeat, unsigned keyFlags) {
  const bool ours = key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
  // Key releases, other keys and rows that are not values go to the base class.
  if (!down || !ours || !focusedValue()) return CExtTreeGridWnd::OnKeyEvent(down, key, repeat, keyFlags);
  const int row = GetFocusedCell().y();
  // Tab and Enter both open the value's editor; Space goes on to toggle a check box and is
  // consumed even when the value has none.
  if (key != Qt::Key_Space) {
    EditCell(1, row);
    return true;
  }
  CExtGridCell* cell = GetCell(1, row);
  // A locked box keeps its state: the read-only dialogs lock every row.
  if (!cell || !(cell->GetStyle() & CExtGridCell::kCheckBox) || (cell->GetStyle() & CExtGridCell::kLocked)) return true;
  const std::uint32_t checked = CExtGridCell::kChecked;
  const bool on = cell->GetStyle() & checked;
  // The first argument is the bits to add and the second the bits to remove, so exactly one of
  // them carries the checked bit.
  cell->ModifyStyle(on ? 0u : checked, on ? checked : 0u);
  QRect outer, rect;
  if (CalcCellRects(1, row, 0, 0, &outer, &rect)) update(outer);
  // A toggle opens no editor, so the write-back that ends an edit is called by hand to update the
  // item and the other views.
  OnCellInputComplete(*cell, 1, row, 0, 0, nullptr);
  return true;
}

bool CExtPropertyGridWnd::BeginCellEdit(int visibleColumn, int visibleRow, int column, int row, int columnKind,
                                        int rowKind, const QRect& outer, const QRect& cell) {
  // Only values are edited: a press on a name just focuses its row, and a double click there edits the value.
  if (isDataCell(columnKind, rowKind) && column != 1) return false;
  const QPoint focus = GetFocusedCell();
  // Focus moves to the row before its editor opens, so the strip and the keys refer to the value
  // being edited. If the move is refused, no edit starts. A focus column of -1 becomes 0.
  if (isDataCell(columnKind, rowKind) && row != focus.y()) {
    bool refused = false;
    SetFocusedCell(QPoint(std::max(0, focus.x()), row), true, true, true, true, &refused);
    if (refused) return false;
  }
  return CExtTreeGridWnd::BeginCellEdit(visibleColumn, visibleRow, column, row, columnKind, rowKind, outer, cell);
}

// Takes a finished edit to the model and on to the other views. Headers, names and rows that are
// not values are ignored.
void CExtPropertyGridWnd::OnCellInputComplete(CExtGridCell& cell, int column, int row, int columnKind, int rowKind,
                                              QWidget*) {
  if (column != 1 || !isDataCell(columnKind, rowKind)) return;
  CExtPropertyItem* item = FindNodeProperty(GetItemAtRow(row));
  if (!item || !item->IsKindOf(PropertyKind::Value)) return;
  item->CopyValueFrom(cell);
  // The other views copy from the item's own value cell when it has one, and from the edited cell
  // otherwise.
  CExtGridCell* reference = &cell;
  if (CExtGridCell* model = item->GetValueCell()) {
    model->Assign(cell);
    reference = model;
  }
  reference->ModifyStyle(0, kPressedButtons);
  reference->ModifyStyleEx(0, CExtGridCell::kHiddenValue);
  // Without an owner the item is already updated; there are just no other views to reach.
  if (!owner_) return;
  std::vector<CExtPropertyGridWnd*> views;
  owner_->ListViews(views);
  for (CExtPropertyGridWnd* view : views) {
    // This view is left out because its cell already holds the edit. A view with no row for the
    // item is passed over as well.
    if (view == this) continue;
    Item other = view->FindPropertyNode(item);
    CExtGridCell* copy = other ? view->ValueCellOf(other) : nullptr;
    if (!copy) continue;
    // Assign comes first because it can bring style bits along, and the lines after it clear those
    // that must not stay on a copy.
    copy->Assign(*reference);
    copy->ModifyStyle(0, kPressedButtons);
    copy->ModifyStyleEx(0, CExtGridCell::kHiddenValue);
    view->RedrawContents();
  }
}

}  // namespace velto::toolkit
