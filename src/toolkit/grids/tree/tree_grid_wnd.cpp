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
}  // namespace

CExtTreeGridWnd::CExtTreeGridWnd(QWidget* parent) : CExtGridWnd(parent) {
  // The provider and its root exist from the start.
  GetDataProvider();
}

std::unique_ptr<CExtGridDataProvider> CExtTreeGridWnd::CreateDataProvider() {
  return std::make_unique<CExtTreeGridDataProvider>();
}

CExtTreeGridDataProvider& CExtTreeGridWnd::GetTreeProvider() {
  return static_cast<CExtTreeGridDataProvider&>(GetDataProvider());
}

int CExtTreeGridWnd::GetRowCount() const {
  return static_cast<int>(const_cast<CExtTreeGridWnd*>(this)->GetTreeProvider().GetShownNodeCount());
}

void CExtTreeGridWnd::syncRowCount() { CExtGridBaseWnd::SetRowCount(GetRowCount(), false); }

void CExtTreeGridWnd::UpdateScrollBars() {
  syncRowCount();
  CExtGridWnd::UpdateScrollBars();
}

CExtTreeGridWnd::Item CExtTreeGridWnd::GetItemAtRow(int row) {
  if (row < 0) return nullptr;
  return GetTreeProvider().GetNodeAtRow(static_cast<unsigned>(row + GetOuterRowCountTop() + GetOuterRowCountBottom()));
}

int CExtTreeGridWnd::GetItemRow(Item item) {
  if (!item) return 0;
  if (!item->IsShown()) return -1;
  return static_cast<int>(item->GetRowIndex(true));
}

CExtTreeGridWnd::Item CExtTreeGridWnd::GetChildItem(Item item, int index) {
  if (!item || index < 0 || index >= item->ChildCount()) return nullptr;
  return item->Children()[static_cast<std::size_t>(index)];
}

CExtTreeGridWnd::Item CExtTreeGridWnd::InsertItems(Item parent, int position, int count, bool redraw) {
  if (count <= 0) return nullptr;
  Item focused = GetFocusedItem();
  const int focusedRow = GetFocusedCell().y();
  Item first = GetTreeProvider().InsertNodes(parent, position, static_cast<unsigned>(count));
  syncRowCount();
  // The focus stays on its node when rows appear above it.
  if (focused && GetItemRow(focused) != focusedRow) focusRow(GetItemRow(focused));
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return first;
}

unsigned CExtTreeGridWnd::RemoveItem(Item item, bool childrenOnly, bool redraw) {
  if (!item) return 0;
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
  SetFocusedCell(QPoint(std::max(0, GetFocusedCell().x()), row), false, false, true, true);
}

bool CExtTreeGridWnd::SetFocusedItem(Item item, bool redraw) {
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
  if (!ExpandItemPath(item, false)) return false;
  if (redraw) UpdateScrollBars();
  syncRowCount();
  const int row = GetItemRow(item);
  if (row < 0) return false;
  SetFocusedCell(QPoint(std::max(0, GetFocusedCell().x()), row), redraw, true, true, redraw);
  return true;
}

bool CExtTreeGridWnd::ExpandItem(Item item, int operation, bool redraw) {
  if (!item) return false;
  Item focused = GetFocusedItem();
  const int focusedRow = GetFocusedCell().y();
  if (!GetTreeProvider().ExpandNode(item, operation)) return false;
  syncRowCount();
  if (focused) {
    const int row = GetItemRow(focused);
    if (row != focusedRow) {
      if (row >= 0) {
        focusRow(row);
      } else if (const int itemRow = GetItemRow(item); itemRow >= 0) {
        focusRow(itemRow);
      } else {
        ResetSelection(false, false);
        ResetFocus(false);
      }
    }
  }
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return true;
}

bool CExtTreeGridWnd::ExpandItemPath(Item item, bool redraw) {
  if (!item) return false;
  // From the item upwards, so that each expansion below a hidden ancestor is counted before that one opens.
  for (Item node = item; node && node->Parent(); node = node->Parent())
    GetTreeProvider().ExpandNode(node, CExtTreeGridDataProvider::kExpand);
  syncRowCount();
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
  if (updateNesting_ > 0 || columnKind != 0 || rowKind != 0 || !IsOutlineColumn(column) || row < 0) return;
  cell.setLeft(cell.left() + GetTreeProvider().GetRowIndent(static_cast<unsigned>(row)));
}

unsigned CExtTreeGridWnd::HitTest(GridHitInfo& info, bool realignEdges, bool dropLowerEdges, bool computeDropAfter) {
  const bool nested = realignEdges || computeDropAfter;
  if (nested) ++updateNesting_;
  CExtGridWnd::HitTest(info, realignEdges, dropLowerEdges, computeDropAfter);
  if (nested) --updateNesting_;
  if (!info.IsDataCell() || info.ColumnKind() != 0 || info.RowKind() != 0 || !IsOutlineColumn(info.column) ||
      (info.flags & GridHitInfo::kEdges))
    return info.flags;
  const QPoint p = info.point;
  const bool inIndentation = p.x() >= info.outerRect.left() && p.x() < info.cellRect.left() &&
                             p.x() <= info.outerRect.right() && p.y() >= info.outerRect.top() &&
                             p.y() <= info.outerRect.bottom();
  if (!inIndentation) return info.flags;
  info.flags |= kHitIndentation;
  Item node = GetItemAtRow(info.row);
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
      if (kind == 2 || onButton) {
        ExpandItemAtRow(hit.row, hit, CExtTreeGridDataProvider::kToggle);
        return true;
      }
    }
  }
  return CExtGridWnd::OnMouseClick(button, kind, keyFlags, point);
}

bool CExtTreeGridWnd::OnKeyEvent(bool down, int key, int repeat, unsigned keyFlags) {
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
  if (--updateNesting_ > 0) return;
  CalcScrollClientRect(true);
  RedrawContents();
}

void CExtTreeGridWnd::TrackResize(bool start, bool end, QPoint point) {
  ++updateNesting_;
  CExtGridWnd::TrackResize(start, end, point);
  endNestedResize();
}

void CExtTreeGridWnd::OnResizeApply(bool isColumn, int index, int extent) {
  ++updateNesting_;
  CExtGridWnd::OnResizeApply(isColumn, index, extent);
  endNestedResize();
}

void CExtTreeGridWnd::UpdateContents() {
  if (updateNesting_ == 0) CExtGridWnd::UpdateContents();
}

void CExtTreeGridWnd::PaintCellBackground(QPainter& dc, int visibleColumn, int visibleRow, int column, int row,
                                          const QRect& outer, const QRect& cell, const QRect& visibleRange,
                                          unsigned area, unsigned state) {
  CExtGridWnd::PaintCellBackground(dc, visibleColumn, visibleRow, column, row, outer, cell, visibleRange, area, state);
  if (area != GridHitInfo::kAreaData || !IsOutlineColumn(column) || cell.left() <= outer.left()) return;
  paintOutline(dc, row, outer, cell);
}

void CExtTreeGridWnd::paintOutline(QPainter& dc, int row, const QRect& outer, const QRect& cell) {
  Item own = GetItemAtRow(row);
  if (!own) return;
  const QRect indentation(QPoint(outer.left(), outer.top()), QPoint(cell.left() - 1, outer.bottom()));
  dc.save();
  dc.setClipRect(indentation, Qt::IntersectClip);
  CExtPaintManager* pm = &g_PaintManager().theme();
  const QColor lines = pm->GetColor(element_color::kShadow, this);
  const QColor glyphColours[3] = {QColor(), pm->GetColor(element_color::kText, this),
                                  pm->GetColor(sys_color::kWindow, this)};
  int slotRight = cell.left();
  for (Item node = own; node && node->Parent(); node = node->Parent()) {
    const int width = node->GetIndent();
    const QRect slot(QPoint(slotRight - width, outer.top()), QPoint(slotRight - 1, outer.bottom()));
    slotRight -= width;
    if (width <= 0) continue;
    const int cx = slot.left() + width / 2;
    const int cy = outer.top() + std::min(width, outer.height()) / 2;
    if (CanDrawTreeLines()) {
      if (node == own) stat_DrawDottedLineH(dc, cx, slot.right() + 1, cy, lines);
      if (node->NextSibling())
        stat_DrawDottedLineV(dc, cx, outer.top(), outer.bottom() + 1, lines);
      else if (node == own)
        stat_DrawDottedLineV(dc, cx, outer.top(), cy, lines);
    }
    if (node == own && node->ChildCount() > 0) {
      const QRect button(slot.left(), outer.top(), width, std::min(width, outer.height()));
      const CExtPaintManagerGlyph& glyph = glyphAt(node->IsExpanded() ? kGlyphExpanded : kGlyphCollapsed);
      // The button covers the lines that meet in its slot.
      const QSize size(glyph.GetWidth(), glyph.GetHeight());
      dc.save();
      dc.setRenderHint(QPainter::Antialiasing);
      dc.setPen(Qt::NoPen);
      dc.setBrush(glyphColours[2]);
      dc.drawEllipse(QRect(QPoint(button.left() + (button.width() - size.width()) / 2,
                                  button.top() + (button.height() - size.height()) / 2),
                           size));
      dc.restore();
      pm->DrawGlyphCentered(dc, button, glyph, GlyphColors(glyphColours, 3));
    }
  }
  dc.restore();
}

}  // namespace velto::toolkit
