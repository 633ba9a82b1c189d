/*
 * Shows a tree in a grid: it indents the outline column, draws connecting lines and plus or minus
 * buttons there, and turns clicks and arrow keys into expanding, collapsing and focus moves. The
 * tree itself lives in the data provider; after changing it, the methods here pass the new row
 * count to the base grid and put the focus back on the node that had it, since the base grid knows
 * focus only as a row. OnCellRectsComputed opens the gap between outer and cell rectangle that hit
 * testing and painting both read. While resizeNesting_ is above zero, that gap and content updates
 * are suspended.
 */
#include "toolkit/grids/tree/tree_grid_wnd.h"

#include <QPainter>
#include <algorithm>

#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/colour/theme_colours.h"
#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"

namespace velto::toolkit {

namespace {
// The circled plus and minus of the glyph table: what a collapsed and an expanded node show.
constexpr int kGlyphCollapsed = 26;
constexpr int kGlyphExpanded = 27;

// A table glyph whose enclosed transparent cells take colour index 2, so that the button's inside is painted in the
// window colour and hides the connecting lines that cross its slot, which would turn the minus into a plus.
class FilledGlyph {
 public:
  // Copies the source cells, then floods inwards from the border through cells of value 0. Zeros
  // the flood can't reach are enclosed by the drawing and become 2.
  explicit FilledGlyph(const CExtPaintManagerGlyph& source) : width_(source.GetWidth()), height_(source.GetHeight()) {
    cells_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) cells_[index(x, y)] = source.GetCell(x, y);
    // Cells reached from the edge without crossing a drawn cell lie outside and stay transparent.
    std::vector<bool> outside(cells_.size(), false);
    std::vector<QPoint> pending;
    for (int x = 0; x < width_; ++x) pending.insert(pending.end(), {QPoint(x, 0), QPoint(x, height_ - 1)});
    for (int y = 0; y < height_; ++y) pending.insert(pending.end(), {QPoint(0, y), QPoint(width_ - 1, y)});
    while (!pending.empty()) {
      const QPoint p = pending.back();
      pending.pop_back();
      // The flood pushes neighbours unchecked, so points beyond the edge are dropped here, before
      // they could be used as an index.
      if (p.x() < 0 || p.y() < 0 || p.x() >= width_ || p.y() >= height_) continue;
      const std::size_t i = index(p.x(), p.y());
      // Marking each cell once ends the flood. Only the four side neighbours are followed, so an
      // outline whose cells touch just at their corners still encloses its inside.
      if (outside[i] || cells_[i] != 0) continue;
      outside[i] = true;
      pending.insert(pending.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
    for (std::size_t i = 0; i < cells_.size(); ++i)
      if (cells_[i] == 0 && !outside[i]) cells_[i] = 2;
    glyph_.Assign(width_, height_, 3, cells_.data());
  }
  const CExtPaintManagerGlyph& glyph() const { return glyph_; }

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x; }

  int width_, height_;
  std::vector<std::uint32_t> cells_;
  CExtPaintManagerGlyph glyph_;
};

// Both glyphs are built on the first call and kept until the program ends, so the returned
// reference stays valid between paints.
const CExtPaintManagerGlyph& buttonGlyph(bool expanded) {
  static const FilledGlyph collapsed(glyphAt(kGlyphCollapsed)), open(glyphAt(kGlyphExpanded));
  return (expanded ? open : collapsed).glyph();
}
}  // namespace

CExtTreeGridWnd::CExtTreeGridWnd(QWidget* parent)
    : CExtGridWnd(parent),
      // The provider and its root exist from the start; it is made here, by this class, and never replaced.
      tree_(static_cast<CExtTreeGridDataProvider*>(&GetDataProvider())) {}

// The constructor casts the provider to CExtTreeGridDataProvider without a check, so whatever is
// made here must be of that type or derived from it.
std::unique_ptr<CExtGridDataProvider> CExtTreeGridWnd::CreateDataProvider() {
  return std::make_unique<CExtTreeGridDataProvider>();
}

int CExtTreeGridWnd::GetRowCount() const { return static_cast<int>(tree_->GetShownNodeCount()); }

// Must follow each change to the shown nodes and come before focus or scroll bars are worked out,
// as those go through the base grid.
void CExtTreeGridWnd::syncRowCount() { CExtGridBaseWnd::SetRowCount(GetRowCount(), false); }

void CExtTreeGridWnd::UpdateScrollBars() {
  // Repeated here so that the bars are measured with the current count even if the tree was
  // changed directly through the provider.
  syncRowCount();
  CExtGridWnd::UpdateScrollBars();
}

CExtTreeGridWnd::Item CExtTreeGridWnd::GetItemAtRow(int row) {
  if (row < 0) return nullptr;
  // The provider numbers all outer rows, top and bottom, ahead of the node rows. With one of each,
  // data row 0 is provider row 2.
  return GetTreeProvider().GetNodeAtRow(static_cast<unsigned>(row + GetOuterRowCountTop() + GetOuterRowCountBottom()));
}

int CExtTreeGridWnd::GetItemRow(Item item) {
  // A null item answered 0 above, which is also a real row, so callers have to rule out null
  // themselves.
  if (!item) return 0;
  // The root is the invisible top of the tree: it has no row, and focusing it must not focus the first one.
  if (!item->Parent() || !item->IsShown()) return -1;
  return static_cast<int>(item->GetRowIndex(true));
}

CExtTreeGridWnd::Item CExtTreeGridWnd::GetChildItem(Item item, int index) {
  if (!item || index < 0 || index >= item->ChildCount()) return nullptr;
  return item->Children()[static_cast<std::size_t>(index)];
}

CExtTreeGridWnd::Item CExtTreeGridWnd::InsertItems(Item parent, int position, int count, bool redraw) {
  if (count <= 0) return nullptr;
  // Noted before the insertion, because new rows above the focused node push it down. With 2 rows
  // inserted above a node focused at row 4, keepFocus moves the focus to row 6.
  const FocusedNode focus = noteFocus();
  Item first = GetTreeProvider().InsertNodes(parent, position, static_cast<unsigned>(count));
  syncRowCount();
  keepFocus(focus);
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return first;
}

unsigned CExtTreeGridWnd::RemoveItem(Item item, bool childrenOnly, bool redraw) {
  if (!item) return 0;
  // The focus is cleared while all nodes still exist, since the focused one may be among those
  // removed. After RemoveNode the item itself may be gone and must not be used.
  SetFocusedItem(nullptr, redraw);
  const unsigned removed = GetTreeProvider().RemoveNode(item, childrenOnly);
  syncRowCount();
  UpdateScrollBars();
  if (redraw) RedrawContents();
  return removed;
}

CExtGridCell* CExtTreeGridWnd::GetItemCell(Item item, int column, int columnKind, const CExtRuntimeClass* kind,
                                           bool create, bool fromColumnDefault) {
  if (!item || !item->Parent() || column < 0) return nullptr;
  const int left = GetOuterColumnCountLeft(), right = GetOuterColumnCountRight();
  int placed = 0;
  if (columnKind < 0) {
    if (column >= left) return nullptr;
    placed = column;
  } else if (columnKind > 0) {
    if (column >= right) return nullptr;
    placed = left + column;
  } else {
    if (column >= GetColumnCount()) return nullptr;
    // The provider's column order is left, right, then data columns. With one outer column on each
    // side, data column 2 becomes column 4.
    placed = left + right + column;
  }
  return GetTreeProvider().GetNodeCell(item, static_cast<unsigned>(placed), kind, create, fromColumnDefault);
}

CExtTreeGridWnd::Item CExtTreeGridWnd::GetFocusedItem() {
  const int row = GetFocusedCell().y();
  return row >= 0 ? GetItemAtRow(row) : nullptr;
}

void CExtTreeGridWnd::focusRow(int row) {
  if (row < 0) return;
  // Keeps the focused column, or takes column 0 when there was no focus and the column is
  // negative.
  SetFocusedCell(QPoint(std::max(0, GetFocusedCell().x()), row), false, false, true, true);
}

CExtTreeGridWnd::FocusedNode CExtTreeGridWnd::noteFocus() { return {GetFocusedItem(), GetFocusedCell().y()}; }

void CExtTreeGridWnd::keepFocus(const FocusedNode& focus) {
  if (!focus.item) return;
  // A node that is now hidden has row -1 and is left alone here; ExpandItem deals with that case
  // itself.
  if (const int row = GetItemRow(focus.item); row >= 0 && row != focus.row) focusRow(row);
}

bool CExtTreeGridWnd::SetFocusedItem(Item item, bool redraw) {
  // A null item clears focus and selection. The answer is false when nothing changes: no focus to
  // clear, or the item already focused.
  const bool hasFocusRow = GetFocusedCell().y() >= 0;
  if (hasFocusRow) {
    if (!item) {
      ResetSelection(false, redraw);
      ResetFocus(redraw);
      return true;
    }
    if (item == GetFocusedItem()) return false;
  } else if (!item) {
    return false;
  }
  // The row can only be asked for once the path is open, as a hidden item has none. The root
  // passes this step but is turned away by the row test below.
  if (!ExpandItemPath(item, false)) return false;
  // Opening the path may have added rows, so the bars are measured again before the focus moves.
  if (redraw) UpdateScrollBars();
  const int row = GetItemRow(item);
  if (row < 0) return false;
  SetFocusedCell(QPoint(std::max(0, GetFocusedCell().x()), row), redraw, true, true, redraw);
  return true;
}

bool CExtTreeGridWnd::ExpandItem(Item item, int operation, bool redraw) {
  if (!item) return false;
  const FocusedNode focus = noteFocus();
  if (!GetTreeProvider().ExpandNode(item, operation)) return false;
  syncRowCount();
  if (focus.item && GetItemRow(focus.item) < 0) {
    // The focused node went into the collapsed subtree: the focus goes to the node collapsed, if that shows.
    if (const int itemRow = GetItemRow(item); itemRow >= 0) {
      focusRow(itemRow);
    } else {
      // Reached when the collapsed item has no row either, as with the root, so no row is left to
      // take the focus.
      ResetSelection(false, false);
      ResetFocus(false);
    }
  } else {
    keepFocus(focus);
  }
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return true;
}

bool CExtTreeGridWnd::ExpandItemPath(Item item, bool redraw) {
  if (!item) return false;
  const FocusedNode focus = noteFocus();
  // From the item upwards, so that each expansion below a hidden ancestor is counted before that one opens.
  for (Item node = item; node && node->Parent(); node = node->Parent())
    GetTreeProvider().ExpandNode(node, CExtTreeGridDataProvider::kExpand);
  syncRowCount();
  keepFocus(focus);
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return true;
}

bool CExtTreeGridWnd::ExpandItemAtRow(int row, const GridHitInfo&, int operation) {
  Item item = GetItemAtRow(row);
  return item && ExpandItem(item, operation, true);
}

void CExtTreeGridWnd::OnCellRectsComputed(int column, int row, int columnKind, int rowKind, QRect& outer, QRect& cell) {
  CExtGridWnd::OnCellRectsComputed(column, row, columnKind, rowKind, outer, cell);
  // During a resize the cell keeps the full column width, so the base grid works with the column's
  // true left edge and not the indented one.
  if (resizeNesting_ > 0 || columnKind != 0 || rowKind != 0 || !IsOutlineColumn(column) || row < 0) return;
  // Only the cell moves; outer keeps the full width. With two levels indented by 16 each, a cell
  // starting at 0 starts at 32.
  cell.setLeft(cell.left() + GetTreeProvider().GetRowIndent(static_cast<unsigned>(row)));
}

unsigned CExtTreeGridWnd::HitTest(GridHitInfo& info, bool realignEdges, bool dropLowerEdges, bool computeDropAfter) {
  // These two modes concern column edges and drop places, so the base test runs with the
  // indentation switched off. The counter is lowered again without the relayout that
  // endNestedResize does.
  const bool nested = realignEdges || computeDropAfter;
  if (nested) ++resizeNesting_;
  CExtGridWnd::HitTest(info, realignEdges, dropLowerEdges, computeDropAfter);
  if (nested) --resizeNesting_;
  if (!info.IsDataCell() || info.ColumnKind() != 0 || info.RowKind() != 0 || !IsOutlineColumn(info.column) ||
      (info.flags & GridHitInfo::kEdges))
    return info.flags;
  const QPoint p = info.point;
  // The test against the outer right edge matters in a narrow column, where the indentation can
  // reach beyond the column itself.
  const bool inIndentation = p.x() >= info.outerRect.left() && p.x() < info.cellRect.left() &&
                             p.x() <= info.outerRect.right() && p.y() >= info.outerRect.top() &&
                             p.y() <= info.outerRect.bottom();
  if (!inIndentation) return info.flags;
  info.flags |= kHitIndentation;
  Item node = GetItemAtRow(info.row);
  // The button takes the innermost indent, right beside the cell. With the cell at 48 and an
  // indent of 16, x from 32 to 47 is the button and 0 to 31 plain indentation.
  if (node && node->ChildCount() > 0 && p.x() >= info.cellRect.left() - node->GetIndent()) {
    info.flags |= kHitButton;
    if (!node->IsExpanded()) info.flags |= kHitCollapsed;
  }
  return info.flags;
}

bool CExtTreeGridWnd::OnMouseClick(int button, int kind, unsigned keyFlags, QPoint point) {
  if (button == 1 && (kind == 1 || kind == 2)) {
    GridHitInfo hit(point);
    HitTest(hit, false, false, false);
    if (hit.IsEmpty() || !hit.HasRect()) return false;
    if (hit.IsDataCell() && hit.ColumnKind() == 0 && hit.RowKind() == 0) {
      const bool onButton = (hit.flags & kHitIndentation) && (hit.flags & kHitButton) && IsOutlineColumn(hit.column);
      // Kind 2 toggles from anywhere in a data cell, kind 1 only from the button. Either way the
      // click counts as handled, even if no node changed.
      if (kind == 2 || onButton) {
        ExpandItemAtRow(hit.row, hit, CExtTreeGridDataProvider::kToggle);
        return true;
      }
    }
  }
  return CExtGridWnd::OnMouseClick(button, kind, keyFlags, point);
}

bool CExtTreeGridWnd::OnKeyEvent(bool down, int key, int repeat, unsigned keyFlags) {
  // Left collapses an expanded node and otherwise goes to the parent, unless that is the root,
  // which has no row. Right only expands. Both presses are consumed even without a focused node,
  // so the base grid doesn't see them.
  if (down && (key == Qt::Key_Left || key == Qt::Key_Right)) {
    if (Item item = GetFocusedItem()) {
      const int state = item->GetExpandState();
      if (key == Qt::Key_Left) {
        if (state == CExtTreeGridCellNode::kExpanded)
          ExpandItem(item, CExtTreeGridDataProvider::kCollapse, true);
        else if (item->Parent() && item->Parent()->Parent())
          SetFocusedItem(item->Parent(), true);
      } else if (state == CExtTreeGridCellNode::kCollapsed) {
        ExpandItem(item, CExtTreeGridDataProvider::kExpand, true);
      }
    }
    return true;
  }
  return CExtGridWnd::OnKeyEvent(down, key, repeat, keyFlags);
}

void CExtTreeGridWnd::endNestedResize() {
  // Resize calls can nest, and only the outermost one lays out and redraws. If OnResizeApply runs
  // inside TrackResize, the counter goes from 2 to 1 without work, then to 0 with it.
  if (--resizeNesting_ > 0) return;
  CalcScrollClientRect(true);
  RedrawContents();
}

void CExtTreeGridWnd::TrackResize(bool start, bool end, QPoint point) {
  ++resizeNesting_;
  CExtGridWnd::TrackResize(start, end, point);
  endNestedResize();
}

void CExtTreeGridWnd::OnResizeApply(bool isColumn, int index, int extent) {
  ++resizeNesting_;
  CExtGridWnd::OnResizeApply(isColumn, index, extent);
  endNestedResize();
}

void CExtTreeGridWnd::UpdateContents() {
  // Updates asked for during a resize are dropped, because endNestedResize redraws everything once
  // at the end.
  if (resizeNesting_ == 0) CExtGridWnd::UpdateContents();
}

void CExtTreeGridWnd::PaintCellBackground(QPainter& dc, int visibleColumn, int visibleRow, int column, int row,
                                          const QRect& outer, const QRect& cell, const QRect& visibleRange,
                                          unsigned area, unsigned state) {
  CExtGridWnd::PaintCellBackground(dc, visibleColumn, visibleRow, column, row, outer, cell, visibleRange, area, state);
  // The base has painted its background by now, so the outline lies on top. Without a gap left of
  // the cell there is nowhere to draw it.
  if (area != GridHitInfo::kAreaData || !IsOutlineColumn(column) || cell.left() <= outer.left()) return;
  paintOutline(dc, row, outer, cell);
}

void CExtTreeGridWnd::paintOutline(QPainter& dc, int row, const QRect& outer, const QRect& cell) {
  Item own = GetItemAtRow(row);
  if (!own) return;
  const QRect indentation(QPoint(outer.left(), outer.top()), QPoint(cell.left() - 1, outer.bottom()));
  dc.save();
  // Intersecting keeps any clip already set and stops lines or a wide button from running into the
  // cell.
  dc.setClipRect(indentation, Qt::IntersectClip);
  CExtPaintManager* pm = &g_PaintManager().theme();
  const QColor lines = pm->GetColor(element_color::kShadow, this);
  // The array index is the glyph's cell value: 0 stays without a colour, 1 is the drawn shape and
  // 2 the inside FilledGlyph marked.
  const QColor glyphColours[3] = {QColor(), pm->GetColor(element_color::kText, this),
                                  pm->GetColor(sys_color::kWindow, this)};
  // Slots are laid from the cell leftwards, one for each level. With the cell at 48 and indents of
  // 16, the node's own slot is 32 to 47, its parent's 16 to 31.
  int slotRight = cell.left();
  for (Item node = own; node && node->Parent(); node = node->Parent()) {
    const int width = node->GetIndent();
    const QRect slot(QPoint(slotRight - width, outer.top()), QPoint(slotRight - 1, outer.bottom()));
    slotRight -= width;
    if (width <= 0) continue;
    const int cx = slot.left() + width / 2;
    // Taking the smaller extent keeps the centre near the top in tall rows: a width of 16 in a row
    // 40 high puts it 8 below the top.
    const int cy = outer.top() + std::min(width, outer.height()) / 2;
    if (CanDrawTreeLines()) {
      if (node == own) stat_DrawDottedLineH(dc, cx, slot.right() + 1, cy, lines);
      // A later sibling needs the line through the full row, in an ancestor's slot too, to join it
      // further down. A last child's own line ends at the centre, and an ancestor that is a last
      // child draws none.
      if (node->NextSibling())
        stat_DrawDottedLineV(dc, cx, outer.top(), outer.bottom() + 1, lines);
      else if (node == own)
        stat_DrawDottedLineV(dc, cx, outer.top(), cy, lines);
    }
    // Drawn after the lines so that the filled inside covers them where they cross the button.
    if (node == own && node->ChildCount() > 0) {
      const QRect button(slot.left(), outer.top(), width, outer.height());
      pm->DrawGlyphCentered(dc, button, buttonGlyph(node->IsExpanded()), GlyphColors(glyphColours, 3));
    }
  }
  dc.restore();
}

}  // namespace velto::toolkit
