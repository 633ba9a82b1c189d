/*
 * Walks the grid's visible cells for two purposes, painting them and finding the one under a
 * point, so both use the same geometry. WalkCells handles the corners, the data area and the outer
 * areas; walkDataBands and walkOuterCells cut these into bands or cells, and walkBand cuts a band
 * into cells. The walk ends in PaintItem, which either fills the hit record or works out state
 * flags and calls PaintCellBackground. A null hit pointer selects painting. The rectangles in
 * areas_ must be laid out before the walk, and the stop flags passed down by reference end it
 * where the data ends.
 */
#include <QPainter>
#include <algorithm>
#include <climits>

#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/grids/grid_base/grid_base_wnd.h"
#include "toolkit/grids/scroll/dc_visibility.h"
#include "toolkit/grids/scroll/scroll_math.h"

namespace velto::toolkit {

namespace {

// Indexed with the same slot numbers as areas_, so the order must match the slots: four sides,
// four corners, then the data area.
constexpr unsigned kAreaCodes[9] = {
    GridHitInfo::kAreaTop,        GridHitInfo::kAreaBottom,      GridHitInfo::kAreaLeft,
    GridHitInfo::kAreaRight,      GridHitInfo::kAreaTopLeft,     GridHitInfo::kAreaTopRight,
    GridHitInfo::kAreaBottomLeft, GridHitInfo::kAreaBottomRight, GridHitInfo::kAreaData};

// The shadow edges are drawn after the light ones and therefore own the top right and bottom left
// pixels. The inside of the rectangle is left untouched.
void raisedFrame(QPainter& dc, const QRect& r, const QColor& light, const QColor& shadow) {
  dc.fillRect(QRect(r.left(), r.top(), r.width(), 1), light);
  dc.fillRect(QRect(r.left(), r.top(), 1, r.height()), light);
  dc.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), shadow);
  dc.fillRect(QRect(r.right(), r.top(), 1, r.height()), shadow);
}

}  // namespace

// Passing no hit record makes WalkCells paint. The save and restore keep the pen, font and
// background mode set here from leaking to the caller.
void CExtGridBaseWnd::PaintForeground(QPainter& dc, bool focused) {
  dc.save();
  dc.setBackgroundMode(Qt::TransparentMode);
  dc.setPen(GetItemSysColor(sys_color::kBtnText));
  dc.setFont(GetItemFont());
  WalkCells(&dc, focused, nullptr);
  dc.restore();
}

void CExtGridBaseWnd::paintEvent(QPaintEvent* event) {
  CExtScrollItemWnd::paintEvent(event);
  // The resize tracking lines come last, over whatever the cells drew.
  if (!resizeLines_[0].shown && !resizeLines_[1].shown) return;
  QPainter dc(this);
  // Filling with white in difference mode inverts what lies beneath, so the lines show on light
  // and dark cells alike. The dense pattern touches only part of the pixels, which gives a dotted
  // look.
  dc.setCompositionMode(QPainter::CompositionMode_Difference);
  for (const ResizeLine& line : resizeLines_)
    if (line.shown) dc.fillRect(line.rect, QBrush(Qt::white, Qt::Dense4Pattern));
}

// Returns true when a hit test has placed the point. On false the hit flags are 0 if the point lay
// inside the client rectangle but nothing claimed it; outside that rectangle the record is not
// touched at all.
bool CExtGridBaseWnd::WalkCells(QPainter* dc, bool focused, GridHitInfo* hit) {
  const bool painting = hit == nullptr;
  if (painting && (!dc || !dc->isActive())) return false;
  const QRect data = GetScrollClientRect();
  if (hit) {
    if (!clientRect().contains(hit->point)) return false;
    hit->flags = 0;
  }
  // Frames are painted before the cells, so cells draw over them. For a hit test the corners are
  // settled at once, since they hold no cells and need no walk.
  if (painting) {
    for (int i = 0; i < 9; ++i) {
      const QRect& area = areas_[static_cast<std::size_t>(i)];
      if (!area.isEmpty() && dcRectVisible(*dc, area)) PaintAreaFrame(*dc, area, kAreaCodes[i]);
    }
  } else {
    for (int i = kSlotTopLeft; i <= kSlotBottomRight; ++i) {
      if (areas_[static_cast<std::size_t>(i)].contains(hit->point)) {
        hit->flags = kAreaCodes[i];
        return true;
      }
    }
  }
  // An inverted range means there are no visible cells. A hit test then ends without a result,
  // even for a point inside the data area.
  const QRect range = GetVisibleRange();
  if (range.right() < range.left() || range.bottom() < range.top()) return false;
  const bool byColumns = paintsByColumns();
  const auto inArea = [&](int index) { return hit && areas_[static_cast<std::size_t>(index)].contains(hit->point); };

  // Clipping keeps partly scrolled cells from painting over the headers. Intersecting preserves a
  // clip that the caller has already set.
  if (painting) {
    dc->save();
    dc->setClipRect(data, Qt::IntersectClip);
  }
  bool found = walkDataBands(dc, focused, hit, range, byColumns);
  if (painting) dc->restore();
  if (found) return true;
  // A point in the data area that no cell claimed, such as the space after the last row, still
  // reports the area. The row and column in the record stay as the caller left them.
  if (hit && data.contains(hit->point)) {
    hit->flags = GridHitInfo::kAreaData;
    return true;
  }
  // The outer areas: cell by cell across the bands, then as bands of their own.
  const int order[4] = {byColumns ? kSlotBottom : kSlotRight, byColumns ? kSlotTop : kSlotLeft,
                        byColumns ? kSlotRight : kSlotBottom, byColumns ? kSlotLeft : kSlotTop};
  // A side area is skipped when it is empty, when it does not contain the tested point, or when it
  // lies outside the region being painted. The clip is set per area, so it has to be restored
  // before the next one.
  for (int k = 0; k < 4 && !found; ++k) {
    const int index = order[k];
    const QRect& area = areas_[static_cast<std::size_t>(index)];
    if (area.isEmpty()) continue;
    if (hit && !area.contains(hit->point)) continue;
    if (painting && !dcRectVisible(*dc, area)) continue;
    if (painting) {
      dc->save();
      dc->setClipRect(area, Qt::IntersectClip);
    }
    const bool outerRows = index == kSlotTop || index == kSlotBottom;
    walkOuterCells(dc, focused, hit, range, outerRows, index == kSlotBottom || index == kSlotRight, found);
    if (painting) dc->restore();
    // Inside a header area but on none of its cells, only the area code is reported.
    if (!found && inArea(index)) {
      hit->flags = kAreaCodes[index];
      return true;
    }
  }
  return found;
}

// Lays the data area out in columns or rows, whichever paintsByColumns chose, and hands them on
// one by one. The running position is 64 bits wide and clamped only when a rectangle is built, so
// long sums of extents do not overflow.
bool CExtGridBaseWnd::walkDataBands(QPainter* dc, bool focused, GridHitInfo* hit, const QRect& range, bool byColumns) {
  const QRect data = GetScrollClientRect();
  int first = 0, last = -1, start = 0;
  visibleBands(byColumns, first, last, start);
  long long at = start;
  int counter = 0;
  bool stop = false;
  for (int i = first; i <= last && !stop; ++i) {
    int before = 0, after = 0;
    const int extent = byColumns ? QueryColumnExtent(i, &before, &after) : QueryRowExtent(i, &before, &after);
    // Bands without extent are hidden. They do not advance the counter, so the visible index
    // counts shown bands only. The INT_MAX test leaves the loop before the increment could
    // overflow.
    if (extent == 0) {
      if (i == INT_MAX) break;
      continue;
    }
    const int a = clampToInt(at);
    bool found = false;
    if (byColumns) {
      const QRect band(a, data.top(), extent, data.height());
      // The cell rectangle is the band less its margins. At position 100 with extent 20, a margin
      // of 2 before and 3 after gives 102 to 116, which is 15 pixels; the final minus 1 is there
      // because QRect corners are inclusive.
      const QRect cell(QPoint(a + before, data.top()), QPoint(a + extent - after - 1, data.bottom()));
      found = PaintColumnBand(dc, hit, band, cell, counter++, i, range, stop, GridHitInfo::kAreaData, focused);
    } else {
      const QRect band(data.left(), a, data.width(), extent);
      const QRect cell(QPoint(data.left(), a + before), QPoint(data.right(), a + extent - after - 1));
      found = PaintRowBand(dc, hit, band, cell, counter++, i, range, stop, GridHitInfo::kAreaData, focused);
    }
    if (found) return true;
    at += extent;
    // The walk ends once the next band would start beyond the data area. The long constant makes
    // the comparison run in 64 bits.
    if (at > (byColumns ? data.right() : data.bottom()) + 1LL || i == INT_MAX) break;
  }
  return false;
}

// Handles one of the four side areas; far picks bottom or right over top or left. The result goes
// out through found, because the caller uses it to end its own loop over the areas.
void CExtGridBaseWnd::walkOuterCells(QPainter* dc, bool focused, GridHitInfo* hit, const QRect& range, bool outerRows,
                                     bool far, bool& found) {
  const unsigned code = outerRows ? (far ? GridHitInfo::kAreaBottom : GridHitInfo::kAreaTop)
                                  : (far ? GridHitInfo::kAreaRight : GridHitInfo::kAreaLeft);
  const QRect& area = areas_[outerRows ? (far ? kSlotBottom : kSlotTop) : (far ? kSlotRight : kSlotLeft)];
  const int count = outerRows ? (far ? outerBottom_ : outerTop_) : (far ? outerRight_ : outerLeft_);
  const QRect data = GetScrollClientRect();
  const bool byColumns = paintsByColumns();
  // Cell by cell when the outer bands run across the walk's bands, as bands of their own otherwise.
  const bool cellByCell = byColumns == outerRows;
  if (cellByCell) {
    int first = 0, last = -1, start = 0;
    visibleBands(outerRows, first, last, start);
    long long at = start;
    bool stopAll = false;
    int visible = 0;
    // The outer loop follows the data columns or rows, the inner one the header lines crossing
    // them. The position is advanced before hidden entries are skipped, and across starts again at
    // the area edge for each entry.
    for (int i = first; i <= last && !stopAll; ++i) {
      int before = 0, after = 0;
      const int extent = outerRows ? QueryColumnExtent(i, &before, &after) : QueryRowExtent(i, &before, &after);
      const int a = clampToInt(at);
      at += extent;
      if (extent == 0) continue;
      long long across = outerRows ? area.top() : area.left();
      for (int j = 0; j < count && !stopAll; ++j) {
        const int size = outerRows ? GetOuterRowHeight(!far, j, true) : GetOuterColumnWidth(!far, j, true);
        const int b = clampToInt(across);
        across += size;
        if (size <= 0) continue;
        QRect outer, cell;
        if (outerRows) {
          outer = QRect(a, b, extent, size);
          cell = QRect(QPoint(a + before, b), QPoint(a + extent - after - 1, b + size - 1));
        } else {
          outer = QRect(b, a, size, extent);
          cell = QRect(QPoint(b, a + before), QPoint(b + size - 1, a + extent - after - 1));
        }
        const int column = outerRows ? i : ~j, row = outerRows ? ~j : i;
        // The hook receives the plain header index instead of the complement, along with -1, 0 or
        // 1 per axis to tell the near side, the data area and the far side apart. It runs before
        // the cell is painted or tested.
        OnCellRectsComputed(outerRows ? i : j, outerRows ? j : i, outerRows ? 0 : (far ? 1 : -1),
                            outerRows ? (far ? 1 : -1) : 0, outer, cell);
        bool stopBand = false;
        if (PaintItem(dc, hit, outerRows ? visible : j, outerRows ? j : visible, column, row, outer, cell, range,
                      stopBand, stopAll, code, focused)) {
          found = true;
          return;
        }
        // Ends the header lines of this entry only; stopAll is what ends both loops.
        if (stopBand) break;
      }
      ++visible;
      if (at > (outerRows ? data.right() : data.bottom()) + 1LL || i == INT_MAX) break;
    }
    return;
  }
  // Here the header lines run the same way as the bands of the walk, so each line is passed on
  // whole. The same rectangle serves as band and cell, which tells walkBand that there are no
  // margins to paint.
  long long across = outerRows ? area.top() : area.left();
  bool stop = false;
  for (int j = 0; j < count && !stop; ++j) {
    const int size = outerRows ? GetOuterRowHeight(!far, j, true) : GetOuterColumnWidth(!far, j, true);
    const int b = clampToInt(across);
    across += size;
    if (size <= 0) continue;
    if (outerRows) {
      const QRect band(data.left(), b, data.width(), size);
      found = PaintRowBand(dc, hit, band, band, j, ~j, range, stop, code, focused);
    } else {
      const QRect band(b, data.top(), size, data.height());
      found = PaintColumnBand(dc, hit, band, band, j, ~j, range, stop, code, focused);
    }
    if (found) return;
  }
}

// Splits one band into cells and passes them to PaintItem. A negative index denotes a header band
// and skips the end test; a data index past the end sets stop, so that the caller's loop over the
// bands ends as well.
bool CExtGridBaseWnd::walkBand(bool rowBand, QPainter* dc, GridHitInfo* hit, const QRect& band, const QRect& cell,
                               int visibleIndex, int index, const QRect& visibleRange, bool& stop, unsigned area,
                               bool focused) {
  if (index >= 0 && (rowBand ? IsRowPastEnd(index, nullptr) : IsColumnPastEnd(index, nullptr))) {
    stop = true;
    return false;
  }
  const bool painting = hit == nullptr;
  if (band.isEmpty() || (GetColumnCount() == 0 && GetRowCount() == 0)) return false;
  // Painting tests the cell rectangle against the visible region, while a hit test uses the full
  // band, so that points on the margins are still found.
  if (painting ? !dc || !dcRectVisible(*dc, cell) : !band.contains(hit->point)) return false;
  const QRect data = GetScrollClientRect();
  // Along a row band run the columns, along a column band the rows.
  const bool acrossHorizontal = rowBand;
  int first = acrossHorizontal ? visibleRange.left() : visibleRange.top();
  int last = acrossHorizontal ? visibleRange.right() : visibleRange.bottom();
  int start = acrossHorizontal ? data.left() : data.top();
  const int mode = acrossHorizontal ? GetHorzMode() : GetVertMode();
  // In these modes the first cell need not start at the edge of the data area, so first, last and
  // start are computed anew. In the other modes the first visible cell starts right at that edge.
  if (mode == kModePixels || mode == kModeNone) visibleBandRange(acrossHorizontal, first, last, start);
  // Margins belong to painting only, and a band equal to its cell has none. The lambda is called
  // once before and once after the cells, and the flag tells the two calls apart.
  auto margins = [&](bool after) {
    if (!painting || band == cell) return;
    if (rowBand)
      PaintRowBandMargins(after, *dc, band, cell, visibleIndex, index, visibleRange, area, focused);
    else
      PaintColumnBandMargins(after, *dc, band, cell, visibleIndex, index, visibleRange, area, focused);
  };
  margins(false);
  const int columnKind = area == GridHitInfo::kAreaLeft ? -1 : area == GridHitInfo::kAreaRight ? 1 : 0;
  const int rowKind = area == GridHitInfo::kAreaTop ? -1 : area == GridHitInfo::kAreaBottom ? 1 : 0;
  const int realIndex = index < 0 ? ~index : index;
  const int dataFrom = acrossHorizontal ? data.left() : data.top();
  const int dataTo = acrossHorizontal ? data.right() : data.bottom();
  long long at = start;
  int visible = 0;
  for (int other = first; other <= last; ++other) {
    int before = 0, after = 0;
    const int extent =
        acrossHorizontal ? QueryColumnExtent(other, &before, &after) : QueryRowExtent(other, &before, &after);
    const long long end = at + extent;
    // Cells outside the data area are passed over but still advance the position. With the area
    // starting at 50, a cell at 30 with extent 20 covers 30 to 49 and ends at 50, so it is skipped
    // and gets no visible index.
    if (end > dataFrom && at <= dataTo && extent > 0) {
      const int a = clampToInt(at);
      QRect outer, inner;
      if (acrossHorizontal) {
        outer = QRect(a, band.top(), extent, band.height());
        inner = QRect(QPoint(a + before, cell.top()), QPoint(a + extent - after - 1, cell.bottom()));
      } else {
        outer = QRect(band.left(), a, band.width(), extent);
        inner = QRect(QPoint(cell.left(), a + before), QPoint(cell.right(), a + extent - after - 1));
      }
      const int column = rowBand ? other : index, row = rowBand ? index : other;
      OnCellRectsComputed(rowBand ? other : realIndex, rowBand ? realIndex : other, columnKind, rowKind, outer, inner);
      bool stopBand = false;
      if (PaintItem(dc, hit, rowBand ? visible : visibleIndex, rowBand ? visibleIndex : visible, column, row, outer,
                    inner, visibleRange, stopBand, stop, area, focused))
        return true;
      // Either flag ends this band, but only stop reaches the caller and ends the bands after it.
      // The margins after the cells are still painted.
      if (stopBand || stop) break;
      ++visible;
    }
    at = end;
    if (at > dataTo + 1LL || other == INT_MAX) break;
  }
  margins(true);
  return false;
}

// Row and column bands differ only in the axis flag given to walkBand, so changes to the layout
// belong there.
bool CExtGridBaseWnd::PaintRowBand(QPainter* dc, GridHitInfo* hit, const QRect& band, const QRect& cell, int visibleRow,
                                   int row, const QRect& visibleRange, bool& stop, unsigned area, bool focused) {
  return walkBand(true, dc, hit, band, cell, visibleRow, row, visibleRange, stop, area, focused);
}

bool CExtGridBaseWnd::PaintColumnBand(QPainter* dc, GridHitInfo* hit, const QRect& band, const QRect& cell,
                                      int visibleColumn, int column, const QRect& visibleRange, bool& stop,
                                      unsigned area, bool focused) {
  return walkBand(false, dc, hit, band, cell, visibleColumn, column, visibleRange, stop, area, focused);
}

// The default paints nothing. An override receives the call from walkBand before and after the
// cells of a band whose rectangle is larger than its cell.
void CExtGridBaseWnd::PaintRowBandMargins(bool, QPainter&, const QRect&, const QRect&, int, int, const QRect&, unsigned,
                                          bool) {}
void CExtGridBaseWnd::PaintColumnBandMargins(bool, QPainter&, const QRect&, const QRect&, int, int, const QRect&,
                                             unsigned, bool) {}

// The overloads that take a painter by reference paint in the data area: they pass no hit record
// and fix the area to kAreaData.
bool CExtGridBaseWnd::PaintItem(QPainter& dc, int visibleColumn, int visibleRow, int column, int row,
                                const QRect& outer, const QRect& cell, const QRect& visibleRange, bool& stopBand,
                                bool& stopAll, bool focused) {
  return PaintItem(&dc, nullptr, visibleColumn, visibleRow, column, row, outer, cell, visibleRange, stopBand, stopAll,
                   GridHitInfo::kAreaData, focused);
}

void CExtGridBaseWnd::PaintRowBand(QPainter& dc, const QRect& band, const QRect& cell, int visibleRow, int row,
                                   const QRect& visibleRange, bool& stop, bool focused) {
  PaintRowBand(&dc, nullptr, band, cell, visibleRow, row, visibleRange, stop, GridHitInfo::kAreaData, focused);
}

void CExtGridBaseWnd::PaintColumnBand(QPainter& dc, const QRect& band, const QRect& cell, int visibleColumn, int column,
                                      const QRect& visibleRange, bool& stop, bool focused) {
  PaintColumnBand(&dc, nullptr, band, cell, visibleColumn, column, visibleRange, stop, GridHitInfo::kAreaData, focused);
}

// Combines the style bits, the hovered cell, the selection and the focus into state flags. Header
// cells must come in with the data index they belong to, because that index is compared with the
// hover and focus positions.
unsigned CExtGridBaseWnd::cellState(int column, int row, unsigned area, bool focused) const {
  const unsigned ex = GetItemStyleEx();
  const GridHitInfo& hover = hover_;
  unsigned state = 0;
  bool hoverRowHeader = false;
  const bool hoverHeader = hover.IsHeaderCell(&hoverRowHeader);
  const bool hoverData = hover.IsDataCell();
  if (area != GridHitInfo::kAreaData) {
    const bool columnHeader = area == GridHitInfo::kAreaTop || area == GridHitInfo::kAreaBottom;
    // While a header is hovered, a header cell lights up if it lies on the same axis and has the
    // same index. It gets both hover flags, so all header lines of that column or row light up
    // together.
    if ((ex & kHoverOuter) && (ex & kHoverHeaderLine) && hoverHeader) {
      if ((columnHeader && !hoverRowHeader && column == hover.column) ||
          (!columnHeader && hoverRowHeader && row == hover.row))
        state |= kStateHoverColumn | kStateHoverRow;
    } else if ((ex & kHoverData) && hoverData) {
      // With the pointer over a data cell, the headers of its row and column are marked, each
      // under its own style bit.
      if (!columnHeader && row == hover.row && (ex & kHoverRowHeaders)) state |= kStateHoverRow;
      if (columnHeader && column == hover.column && (ex & kHoverColumnHeaders)) state |= kStateHoverColumn;
    }
    if (columnHeader) {
      if ((ex & kMarkSelectedColumnHeaders) && IsCellSelected(column, -1)) state |= kStateSelectedColumn;
      if ((ex & kMarkFocusColumnHeaders) && column == focus_.x()) state |= kStateFocusColumn;
    } else {
      if ((ex & kMarkSelectedRowHeaders) && IsCellSelected(-1, row)) state |= kStateSelectedRow;
      if ((ex & kMarkFocusRowHeaders) && row == focus_.y()) state |= kStateFocusRow;
    }
  } else {
    // The hovered cell itself gets both flags and is tested first. Other cells in its column or
    // row get one flag, and only if the matching style bit is set.
    if ((ex & kHoverData) && (ex & kHoverCell) && hoverData) {
      if (column == hover.column && row == hover.row)
        state |= kStateHoverColumn | kStateHoverRow;
      else if (column == hover.column && (ex & kHoverColumnCells))
        state |= kStateHoverColumn;
      else if (row == hover.row && (ex & kHoverRowCells))
        state |= kStateHoverRow;
    } else if ((ex & kHoverOuter) && (ex & kHoverHeaderLine) && hoverHeader) {
      if (hoverRowHeader && row == hover.row && (ex & kHoverRowCells)) state |= kStateHoverRow;
      if (!hoverRowHeader && column == hover.column && (ex & kHoverColumnCells)) state |= kStateHoverColumn;
    }
    if ((ex & kMarkSelectedColumnCells) && IsCellSelected(column, -1)) state |= kStateSelectedColumn;
    if ((ex & kMarkSelectedRowCells) && IsCellSelected(-1, row)) state |= kStateSelectedRow;
    if ((ex & kMarkFocusColumnCells) && column == focus_.x()) state |= kStateFocusColumn;
    if ((ex & kMarkFocusRowCells) && row == focus_.y()) state |= kStateFocusRow;
  }
  // This flag says that the grid is focused, so all cells carry it. The focus cell itself is
  // recognised by its position in focus_.
  if (focused) state |= kStateFocused;
  return state;
}

// The end of both walks. In a hit test, true means the cell was found and the walk can stop;
// painting returns false, so the walk goes on to the next cell.
bool CExtGridBaseWnd::PaintItem(QPainter* dc, GridHitInfo* hit, int visibleColumn, int visibleRow, int column, int row,
                                const QRect& outer, const QRect& cell, const QRect& visibleRange, bool& stopBand,
                                bool& stopAll, unsigned area, bool focused) {
  if (outer.isEmpty() || (!hit && (!dc || !dcRectVisible(*dc, outer)))) return false;
  // Negative indexes belong to header lines and are not tested. A data index past the end sets
  // both flags, because nothing further along the walk holds data either.
  if ((column >= 0 && IsColumnPastEnd(column, nullptr)) || (row >= 0 && IsRowPastEnd(row, nullptr))) {
    stopBand = stopAll = true;
    return false;
  }
  if (hit) {
    // The outer rectangle decides the hit, so a point on a cell's margin belongs to that cell. Row
    // and column are recorded as passed in, with header lines still in their negative form.
    if (!outer.contains(hit->point)) return false;
    hit->row = row;
    hit->column = column;
    hit->visibleRow = visibleRow;
    hit->visibleColumn = visibleColumn;
    hit->flags = area;
    hit->outerRect = outer;
    hit->cellRect = cell;
    // Resize edges are looked for only inside the cell proper. For a cell from 100 to 149 with
    // edge widths of 3, x from 100 to 102 sets the left flag and 147 to 149 the right one. A
    // narrow cell can get both.
    if (cell.contains(hit->point)) {
      const QMargins edges = GetResizeEdgeWidths(*hit);
      const QPoint p = hit->point;
      if (p.x() < cell.left() + edges.left()) hit->flags |= GridHitInfo::kLeftEdge;
      if (p.y() < cell.top() + edges.top()) hit->flags |= GridHitInfo::kTopEdge;
      if (p.x() > cell.right() - edges.right()) hit->flags |= GridHitInfo::kRightEdge;
      if (p.y() > cell.bottom() - edges.bottom()) hit->flags |= GridHitInfo::kBottomEdge;
    }
    return true;
  }
  const bool outerColumn = area == GridHitInfo::kAreaLeft || area == GridHitInfo::kAreaRight;
  const bool outerRow = area == GridHitInfo::kAreaTop || area == GridHitInfo::kAreaBottom;
  // Restores the plain line number of a header cell. The coordinate along the data is already a
  // real index and stays as it is.
  const int realColumn = outerColumn ? ~column : column;
  const int realRow = outerRow ? ~row : row;
  // Header cells carry the data index they belong to: the column of a column header, the row of a row header.
  const unsigned state = cellState(outerColumn ? realColumn : column, outerRow ? realRow : row, area, focused);
  const int stateColumn = outerColumn ? realColumn : column;
  const int stateRow = outerRow ? realRow : row;
  PaintCellBackground(*dc, visibleColumn, visibleRow, stateColumn, stateRow, outer, cell, visibleRange, area, state);
  return false;
}

bool CExtGridBaseWnd::HasGridLines(bool horizontal, int) const {
  return (GetItemStyle() & (horizontal ? kHorzGridLines : kVertGridLines)) != 0;
}

// Draws only the requested sides, so that the cells of a row or column can each add their part to
// one continuous frame. With all four sides set it is an ordinary focus rectangle.
void CExtGridBaseWnd::drawFocusFrame(QPainter& dc, const QRect& r, bool top, bool bottom, bool left, bool right) {
  const QColor background = GetItemSysColor(sys_color::kHighlight), text = GetItemSysColor(sys_color::kHighlightText);
  if (top && bottom && left && right) {
    DrawFocusRectangle(dc, r, background, text);
    return;
  }
  dc.save();
  // Anchoring the brush to the corner of the rectangle makes the dots start the same way wherever
  // the cell lies.
  dc.setBrushOrigin(r.topLeft());
  const QBrush dots(text, Qt::Dense4Pattern);
  // The solid background goes down first because the pattern brush leaves gaps, through which the
  // background has to show.
  auto strip = [&](const QRect& s) {
    dc.fillRect(s, background);
    dc.fillRect(s, dots);
  };
  if (top) strip(QRect(r.left(), r.top(), r.width(), 1));
  if (bottom) strip(QRect(r.left(), r.bottom(), r.width(), 1));
  if (left) strip(QRect(r.left(), r.top(), 1, r.height()));
  if (right) strip(QRect(r.right(), r.top(), 1, r.height()));
  dc.restore();
}

// Paints in layers, and the order matters: the fill for the marks, then the selection colour, then
// the focus frame, then the grid lines. A later layer covers an earlier one where they meet.
void CExtGridBaseWnd::PaintCellBackground(QPainter& dc, int, int, int column, int row, const QRect&, const QRect& cell,
                                          const QRect& visibleRange, unsigned area, unsigned state) {
  if (cell.isEmpty()) return;
  const bool pressed = state & (kStatePressedRight | kStatePressedBottom);
  // Leaves a one pixel strip free on the right or bottom, depending on which pressed flag is set.
  auto pressedFill = [&] {
    QRect r = cell;
    if (state & kStatePressedRight) r.setRight(r.right() - 1);
    if (state & kStatePressedBottom) r.setBottom(r.bottom() - 1);
    dc.fillRect(r, GetItemSysColor(sys_color::k3dDkShadow));
  };
  const bool focusMark = state & (kStateFocusColumn | kStateFocusRow);
  const bool selectionMark = state & (kStateSelectedColumn | kStateSelectedRow);
  const bool hoverMark = state & (kStateHoverColumn | kStateHoverRow);
  // Header cells show a single look, chosen by priority: pressed, focus, selection, hover, and the
  // raised frame when nothing is marked. Their brushes use the negated indexes of the data cells'
  // brushes.
  if (area != GridHitInfo::kAreaData) {
    if (pressed) {
      pressedFill();
    } else if (focusMark) {
      dc.fillRect(cell, GetItemBrush(-3));
    } else if (!selectionMark && !hoverMark) {
      raisedFrame(dc, cell, GetItemSysColor(sys_color::kBtnHighlight), GetItemSysColor(sys_color::kBtnShadow));
    } else if (hoverMark && !selectionMark) {
      dc.fillRect(cell, GetItemBrush(-1));
    } else {
      dc.fillRect(cell, GetItemBrush(-2));
    }
    return;
  }
  // The same priority holds for data cells, with selection ahead of hover, but an unmarked cell
  // gets no fill here.
  if (pressed) {
    pressedFill();
  } else if (focusMark) {
    dc.fillRect(cell, GetItemBrush(3));
  } else if (hoverMark && !selectionMark) {
    dc.fillRect(cell, GetItemBrush(1));
  } else if (selectionMark) {
    dc.fillRect(cell, GetItemBrush(2));
  }
  const bool horizontalLines = !pressed && HasGridLines(true, row);
  const bool verticalLines = !pressed && HasGridLines(false, row);
  const bool focused = state & kStateFocused;
  // Selection and focus frame appear while the grid is focused or when the style keeps them
  // without focus; in that case selected cells take the button face colour instead of the
  // highlight.
  if (focused || (GetItemStyle() & kFillSelectionUnfocused)) {
    if (IsCellSelected(column, row))
      dc.fillRect(cell, GetItemSysColor(focused ? sys_color::kHighlight : sys_color::kBtnFace));
    const unsigned kind = GetItemStyle() & kSelectionMask;
    if (kind == kSelectRows && row == focus_.y()) {
      // The frame spans the whole row, so only its first and last visible cells draw a side edge.
      // The last column is capped by the count: with a visible range up to 9 and 6 columns, it is
      // column 5.
      int first = visibleRange.left(), last = visibleRange.right(), start = 0;
      GetVisibleColumnRange(first, last, start);
      const int lastColumn = GetColumnCount() >= 0 ? std::min(last, GetColumnCount() - 1) : last;
      drawFocusFrame(dc, cell, true, true, column == first, column == lastColumn);
    } else if (kind == kSelectColumns && column == focus_.x()) {
      // The same for a focused column: its cells draw both sides, while top and bottom appear only
      // at the ends of the visible rows.
      int first = visibleRange.top(), last = visibleRange.bottom(), start = 0;
      GetVisibleRowRange(first, last, start);
      const int lastRow = GetRowCount() >= 0 ? std::min(last, GetRowCount() - 1) : last;
      drawFocusFrame(dc, cell, row == first, row == lastRow, true, true);
    } else if (kind == kSelectCells && column == focus_.x() && row == focus_.y()) {
      // The grid lines drawn below occupy the last pixel column and row of the cell, so the frame
      // moves in by one pixel to avoid being painted over.
      QRect r = cell;
      if (verticalLines) r.setRight(r.right() - 1);
      if (horizontalLines) r.setBottom(r.bottom() - 1);
      drawFocusFrame(dc, r, true, true, true, true);
    }
  }
  const QColor line = GetItemSysColor(sys_color::kBtnFace);
  // Neighbouring cells share a line. A cell from 20 to 39 draws its bottom line at 39, and the
  // next one, starting at 40, draws its top line at 39 as well, so the line survives if only one
  // of them is repainted.
  if (horizontalLines) {
    dc.fillRect(QRect(cell.left(), cell.top() - 1, cell.width(), 1), line);
    dc.fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), line);
  }
  if (verticalLines) {
    dc.fillRect(QRect(cell.left() - 1, cell.top(), 1, cell.height()), line);
    dc.fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), line);
  }
}

// WalkCells calls this for all nine areas, but only corners get a frame, and only with
// kCornerFrames set.
void CExtGridBaseWnd::PaintAreaFrame(QPainter& dc, const QRect& rect, unsigned area) {
  const unsigned ex = GetItemStyleEx();
  const bool corner = area == GridHitInfo::kAreaTopLeft || area == GridHitInfo::kAreaTopRight ||
                      area == GridHitInfo::kAreaBottomLeft || area == GridHitInfo::kAreaBottomRight;
  if (!corner || !(ex & kCornerFrames)) return;
  const QColor light = GetItemSysColor(sys_color::kBtnHighlight), shadow = GetItemSysColor(sys_color::kBtnShadow);
  if (!(ex & kCornerFramesFollowScroll)) {
    raisedFrame(dc, rect, light, shadow);
    return;
  }
  // The edges that face the data area show only while data continues beyond them.
  const QPoint pos = GetScrollPosition();
  // Data continues to the left or above once the position is past 0, and to the right or below
  // while it is short of the scroll limit.
  const bool moreLeft = pos.x() > 0, moreUp = pos.y() > 0;
  const bool moreRight = pos.x() < QueryScrollLimit(kHorz), moreDown = pos.y() < QueryScrollLimit(kVert);
  const bool leftSide = area == GridHitInfo::kAreaTopLeft || area == GridHitInfo::kAreaBottomLeft;
  const bool topSide = area == GridHitInfo::kAreaTopLeft || area == GridHitInfo::kAreaTopRight;
  // Edges facing away from the data are drawn unconditionally. For the top left corner at scroll
  // position (0, 40), the right edge is left out because nothing is hidden to the left, while the
  // bottom edge is drawn because rows are hidden above.
  const bool drawRight = leftSide ? moreLeft : true;
  const bool drawLeft = leftSide ? true : moreRight;
  const bool drawBottom = topSide ? moreUp : true;
  const bool drawTop = topSide ? true : moreDown;
  if (drawTop) dc.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), light);
  if (drawLeft) dc.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), light);
  if (drawBottom) dc.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), shadow);
  if (drawRight) dc.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), shadow);
}

}  // namespace velto::toolkit
