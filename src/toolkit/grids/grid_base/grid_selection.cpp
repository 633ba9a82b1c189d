#include <algorithm>

#include "toolkit/grids/grid_base/grid_base_wnd.h"

namespace velto::toolkit {

namespace {

QRect normalizedArea(const QRect& area) {
  return QRect(QPoint(std::min(area.left(), area.right()), std::min(area.top(), area.bottom())),
               QPoint(std::max(area.left(), area.right()), std::max(area.top(), area.bottom())));
}

bool covers(const QRect& area, int column, int row) {
  const QRect n = normalizedArea(area);
  if (column >= 0 && (column < n.left() || column > n.right())) return false;
  if (row >= 0 && (row < n.top() || row > n.bottom())) return false;
  return true;
}

}  // namespace

int CExtGridBaseWnd::CountAreasAt(int column, int row) const {
  if ((column < 0 && row < 0) || selection_.isEmpty()) return 0;
  return static_cast<int>(std::count_if(selection_.begin(), selection_.end(),
                                        [&](const QRect& area) { return covers(area, column, row); }));
}

bool CExtGridBaseWnd::IsCellSelected(int column, int row) const {
  if ((column < 0 && row < 0) || selection_.isEmpty()) return false;
  if (!(GetItemStyle() & kXorAreas)) return CountAreasAt(column, row) > 0;
  if (column >= 0 && row >= 0) return CountAreasAt(column, row) % 2 == 1;
  // One index open: some cell of that row (column) must stay selected after the areas cancel each other.
  for (const QRect& area : selection_) {
    if (!covers(area, column, row)) continue;
    const QRect n = normalizedArea(area);
    if (row >= 0) {
      for (int c = n.left(); c <= n.right(); ++c)
        if (CountAreasAt(c, row) % 2 == 1) return true;
    } else {
      for (int r = n.top(); r <= n.bottom(); ++r)
        if (CountAreasAt(column, r) % 2 == 1) return true;
    }
  }
  return false;
}

int CExtGridBaseWnd::GetAreaCount() const { return static_cast<int>(selection_.size()); }

QRect CExtGridBaseWnd::GetArea(bool normalize, int index) const {
  const QRect none(QPoint(-1, -1), QPoint(-1, -1));
  if (selection_.isEmpty() || index >= selection_.size()) return none;
  if (index < 0) {
    QRect bound = normalizedArea(selection_.front());
    for (const QRect& area : selection_) {
      const QRect n = normalizedArea(area);
      bound = QRect(QPoint(std::min(bound.left(), n.left()), std::min(bound.top(), n.top())),
                    QPoint(std::max(bound.right(), n.right()), std::max(bound.bottom(), n.bottom())));
    }
    return bound;
  }
  return normalize ? normalizedArea(selection_[index]) : selection_[index];
}

bool CExtGridBaseWnd::RemoveArea(int index, bool redraw) {
  if (index < 0 || index >= selection_.size() || !CanChangeSelection()) return false;
  selection_.removeAt(index);
  OnSelectionChanged();
  if (redraw) RedrawContents();
  return true;
}

bool CExtGridBaseWnd::SetArea(int index, const QRect& area, bool redraw) {
  if (index < 0 || index >= selection_.size() || !CanChangeSelection()) return false;
  selection_[index] = area;
  OnSelectionChanged();
  if (redraw) RedrawContents();
  return true;
}

bool CExtGridBaseWnd::InsertArea(int index, const QRect& area, bool redraw) {
  if (!CanChangeSelection()) return false;
  if (index >= 0 && index <= selection_.size())
    selection_.insert(index, area);
  else
    selection_.append(area);
  OnSelectionChanged();
  if (redraw) RedrawContents();
  return true;
}

bool CExtGridBaseWnd::SelectArea(const QRect& area, bool replace, bool extendLast, bool redraw) {
  if (!CanChangeSelection()) return false;
  if (!(GetItemStyle() & kMultipleAreas) || replace) selection_.clear();
  if (extendLast && !selection_.isEmpty()) {
    selection_.back() = area;
  } else {
    if (!(GetItemStyle() & kXorAreas)) selection_.removeAll(area);
    selection_.append(area);
  }
  if (GetItemStyle() & kFocusFollowsArea) SetFocusedCell(area.bottomRight(), redraw, redraw, false, redraw);
  if (focus_.x() >= 0) EnsureColumnVisible(focus_.x(), false);
  if (focus_.y() >= 0) EnsureRowVisible(focus_.y(), false);
  OnSelectionChanged();
  if (redraw) RedrawContents();
  return true;
}

bool CExtGridBaseWnd::ResetSelection(bool selectFocus, bool redraw) {
  if (!CanChangeSelection()) return false;
  selection_.clear();
  bool answer = true;
  if (selectFocus) {
    answer = SelectFocusExtent(focus_, true, false, false);
  } else {
    OnSelectionChanged();
  }
  if (redraw) RedrawContents();
  return answer;
}

int CExtGridBaseWnd::FindNextSelected(bool horizontal, bool forward, int column, int row) const {
  const int columns = GetColumnCount(), rows = GetRowCount();
  if (columns < 0 || rows < 0) return -1;
  const int cross = horizontal ? row : column;
  const int crossCount = horizontal ? rows : columns;
  const int length = horizontal ? columns : rows;
  if (cross < 0 || cross >= crossCount || length == 0) return -1;
  int i = horizontal ? column : row;
  if (i < 0)
    i = forward ? 0 : length - 1;
  else
    i += forward ? 1 : -1;
  for (; i >= 0 && i < length; i += forward ? 1 : -1)
    if (horizontal ? IsCellSelected(i, row) : IsCellSelected(column, i)) return i;
  return -1;
}

QPoint CExtGridBaseWnd::GetFocusedCell() const { return focus_; }

QPoint CExtGridBaseWnd::SetFocusedCell(QPoint cell, bool showColumn, bool showRow, bool select, bool redraw,
                                       bool* refused) {
  const QPoint old = focus_;
  if (!CanChangeFocus(old, cell, showColumn, showRow, select, redraw)) {
    if (refused) *refused = true;
    return old;
  }
  if (refused) *refused = false;
  focus_ = cell;
  if (select) SelectFocusExtent(cell, true, false, redraw);
  if (showColumn && cell.x() >= 0) EnsureColumnVisible(cell.x(), redraw);
  if (showRow && cell.y() >= 0) EnsureRowVisible(cell.y(), redraw);
  OnFocusChanged(old, cell);
  if (redraw) RedrawContents();
  return old;
}

void CExtGridBaseWnd::ResetFocus(bool redraw) { SetFocusedCell(QPoint(-1, -1), false, false, false, redraw); }

bool CExtGridBaseWnd::SelectFocusExtent(QPoint cell, bool replace, bool extendLast, bool redraw) {
  const unsigned kind = GetItemStyle() & kSelectionMask;
  if (kind == kSelectNone) {
    if (redraw) RedrawContents();
    return true;
  }
  const bool anyVirtual = GetHorzMode() == kModeVirtual || GetVertMode() == kModeVirtual;
  // Without a focus cell (or without the index the kind selects by) there is nothing to select: an area of
  // negative indices would mark whole rows or columns as selected.
  const bool wholeColumns = !anyVirtual && kind == kSelectColumns, wholeRows = !anyVirtual && kind == kSelectRows;
  if ((cell.x() < 0 && !wholeRows) || (cell.y() < 0 && !wholeColumns)) {
    if (redraw) RedrawContents();
    return true;
  }
  QRect area(cell, cell);
  if (!anyVirtual) {
    if (kind == kSelectColumns) {
      if (GetRowCount() <= 0) {
        if (redraw) RedrawContents();
        return true;
      }
      area = QRect(QPoint(cell.x(), 0), QPoint(cell.x(), GetRowCount() - 1));
    } else if (kind == kSelectRows) {
      if (GetColumnCount() <= 0) {
        if (redraw) RedrawContents();
        return true;
      }
      area = QRect(QPoint(0, cell.y()), QPoint(GetColumnCount() - 1, cell.y()));
    }
  }
  return SelectArea(area, replace, extendLast, redraw);
}

void CExtGridBaseWnd::SplitAreas(bool byColumns, bool byRows) {
  if (!byColumns && !byRows) return;
  for (int pass = 0; pass < 2; ++pass) {
    const bool columns = pass == 0;
    if (columns ? !byColumns : !byRows) continue;
    for (int i = static_cast<int>(selection_.size()) - 1; i >= 0; --i) {
      const QRect area = selection_[i];
      const int a = columns ? area.left() : area.top(), b = columns ? area.right() : area.bottom();
      if (a == b) continue;
      const int step = a < b ? 1 : -1;
      int at = i;
      for (int v = a;; v += step) {
        const QRect piece = columns ? QRect(QPoint(v, area.top()), QPoint(v, area.bottom()))
                                    : QRect(QPoint(area.left(), v), QPoint(area.right(), v));
        if (v == a)
          SetArea(at, piece, false);
        else
          InsertArea(++at, piece, false);
        if (v == b) break;
      }
    }
  }
}

bool CExtGridBaseWnd::CanChangeSelection() { return true; }
void CExtGridBaseWnd::OnSelectionChanged() {}
bool CExtGridBaseWnd::CanChangeFocus(QPoint, QPoint, bool&, bool&, bool&, bool&) { return true; }
void CExtGridBaseWnd::OnFocusChanged(QPoint, QPoint) {}

void CExtGridBaseWnd::SyncVirtualFocus(bool redraw) {
  QPoint cell = focus_;
  bool acted = false;
  const QRect data = GetScrollClientRect();
  for (bool horizontal : {true, false}) {
    int& index = horizontal ? cell.rx() : cell.ry();
    if (modeOf(horizontal) != kModeVirtual || index < 0 || IsAtFirstItem(horizontal) || IsAtLastItem(horizontal))
      continue;
    acted = true;
    while (index >= 0 && (horizontal ? IsColumnPastEnd(index, nullptr) : IsRowPastEnd(index, nullptr))) --index;
    if (index < 0) {
      ResetFocus(redraw);
      return;
    }
    QRect outer;
    const int columnKind = 0, rowKind = 0;
    if (CalcCellRects(cell.x() < 0 ? 0 : cell.x(), cell.y() < 0 ? 0 : cell.y(), columnKind, rowKind, &outer, nullptr)) {
      const bool beyond = horizontal ? outer.right() > data.right() : outer.bottom() > data.bottom();
      const QRect range = GetVisibleRange();
      const int lastShown = horizontal ? range.right() : range.bottom();
      if (beyond && index == lastShown && index > 0) --index;
    }
  }
  if (acted) SetFocusedCell(cell, false, false, true, redraw);
}

}  // namespace velto::toolkit
