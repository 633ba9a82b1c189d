/*
 * Keeps the geometry and band bookkeeping of a grid without data: how many rows and columns there
 * are, how wide and high they are, where the fixed outer strips lie and what part is scrolled into
 * view. Changes to counts and sizes drop a cached layout, which is rebuilt on the next request for
 * the data rectangle. Visible ranges, cell rectangles and scroll targets are then worked out from
 * that layout, the scroll position and the replaceable extent queries. A count of -1 stands for an
 * unknown number of bands and goes together with the virtual scroll mode. Inserting or removing
 * bands also moves the focus cell and the selected areas, so that they follow their cells.
 */
#include "toolkit/grids/grid_base/grid_base_wnd.h"

#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <climits>

#include "toolkit/grids/scroll/scroll_math.h"

namespace velto::toolkit {

namespace {

// Turns a negative width or height into zero and keeps the left and top edges. QRect's right edge
// is left + width - 1, so left - 1 means empty: left 10 with right 5 is a width of -4 and becomes
// right 9, width 0.
QRect normalizedRect(const QRect& r) {
  if (r.right() < r.left() - 1 || r.bottom() < r.top() - 1) {
    QRect n = r;
    if (n.right() < n.left() - 1) n.setRight(n.left() - 1);
    if (n.bottom() < n.top() - 1) n.setBottom(n.top() - 1);
    return n;
  }
  return r;
}

}  // namespace

CExtGridBaseWnd::CExtGridBaseWnd(QWidget* parent) : CExtScrollItemWnd(parent) {
  setFocusPolicy(Qt::TabFocus);
  setMouseTracking(true);
  // Both directions start in item mode, the vertical or horizontal one shifted by two bits. No
  // update is asked for, and the counts stay at 0 because neither direction is virtual.
  ModifyItemStyle((kModeItems) | (kModeItems << 2), 0, false);
  areas_.fill(QRect());
}

CExtGridBaseWnd::~CExtGridBaseWnd() {
  expand_.Dismiss();
  // QToolTip shows one tip for the whole application, so it does not go away by itself with this
  // window.
  QToolTip::hideText();
}

bool CExtGridBaseWnd::InitScrollItemWindow() {
  // Tips are shown over a cell's rectangle on request, so there is nothing of their own to make here.
  return CExtScrollItemWnd::InitScrollItemWindow();
}

// Reads the rectangles of the last layout without refreshing them, so call GetScrollClientRect
// first if counts or sizes may have changed. A value that is none of the eight outer areas gives
// the data area.
QRect CExtGridBaseWnd::areaRect(unsigned area) const {
  switch (area) {
    case GridHitInfo::kAreaTop:
      return areas_[kSlotTop];
    case GridHitInfo::kAreaBottom:
      return areas_[kSlotBottom];
    case GridHitInfo::kAreaLeft:
      return areas_[kSlotLeft];
    case GridHitInfo::kAreaRight:
      return areas_[kSlotRight];
    case GridHitInfo::kAreaTopLeft:
      return areas_[kSlotTopLeft];
    case GridHitInfo::kAreaTopRight:
      return areas_[kSlotTopRight];
    case GridHitInfo::kAreaBottomLeft:
      return areas_[kSlotBottomLeft];
    case GridHitInfo::kAreaBottomRight:
      return areas_[kSlotBottomRight];
    default:
      return areas_[kSlotData];
  }
}

int CExtGridBaseWnd::GetOuterColumnCountLeft() const { return outerLeft_; }
int CExtGridBaseWnd::GetOuterColumnCountRight() const { return outerRight_; }
int CExtGridBaseWnd::GetOuterRowCountTop() const { return outerTop_; }
int CExtGridBaseWnd::GetOuterRowCountBottom() const { return outerBottom_; }

// Shared by the four outer-count setters, which pass the field to change. Returns the previous
// count. Without redraw the layout is only marked stale, so a caller can batch several changes and
// update the scroll bars once at the end.
int CExtGridBaseWnd::setOuterCount(int& field, int count, bool redraw) {
  const int old = field;
  if (old == count) return old;
  // The test above compares the raw argument, so a negative count gets this far and is stored as
  // 0.
  field = std::max(0, count);
  dataAreaCached_ = false;
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return old;
}

int CExtGridBaseWnd::SetOuterColumnCountLeft(int count, bool redraw) {
  return setOuterCount(outerLeft_, count, redraw);
}
int CExtGridBaseWnd::SetOuterColumnCountRight(int count, bool redraw) {
  return setOuterCount(outerRight_, count, redraw);
}
int CExtGridBaseWnd::SetOuterRowCountTop(int count, bool redraw) { return setOuterCount(outerTop_, count, redraw); }
int CExtGridBaseWnd::SetOuterRowCountBottom(int count, bool redraw) {
  return setOuterCount(outerBottom_, count, redraw);
}

// An index without a width of its own gets the default column width; the index is not checked
// against the outer count. With zeroWithoutRows the column collapses only when the row count is
// exactly 0. An unknown count of -1 does not collapse it.
int CExtGridBaseWnd::GetOuterColumnWidth(bool left, int index, bool zeroWithoutRows) const {
  if (zeroWithoutRows && rowCount_ == 0) return 0;
  const auto& map = left ? outerWidthsLeft_ : outerWidthsRight_;
  const auto it = map.find(index);
  return it != map.end() ? it->second : defaultColumnWidth_;
}

// Mirrors GetOuterColumnWidth: a row of its own height or the default one, collapsed to 0 on
// request when there are no columns.
int CExtGridBaseWnd::GetOuterRowHeight(bool top, int index, bool zeroWithoutColumns) const {
  if (zeroWithoutColumns && columnCount_ == 0) return 0;
  const auto& map = top ? outerHeightsTop_ : outerHeightsBottom_;
  const auto it = map.find(index);
  return it != map.end() ? it->second : defaultRowHeight_;
}

// Only records the width and drops the layout; the caller updates the scroll bars and repaints.
// The entry outlives a smaller outer count and applies again when the count grows back past the
// index.
void CExtGridBaseWnd::SetOuterColumnWidth(bool left, int index, int width) {
  (left ? outerWidthsLeft_ : outerWidthsRight_)[index] = width;
  dataAreaCached_ = false;
}

void CExtGridBaseWnd::SetOuterRowHeight(bool top, int index, int height) {
  (top ? outerHeightsTop_ : outerHeightsBottom_)[index] = height;
  dataAreaCached_ = false;
}

// Clearing a side's entries returns its bands to the default extent, since the getters fall back
// to it when nothing is found.
void CExtGridBaseWnd::ResetOuterExtents(bool left, bool right, bool top, bool bottom) {
  if (left) outerWidthsLeft_.clear();
  if (right) outerWidthsRight_.clear();
  if (top) outerHeightsTop_.clear();
  if (bottom) outerHeightsBottom_.clear();
  dataAreaCached_ = false;
}

int CExtGridBaseWnd::GetColumnCount() const { return columnCount_; }
int CExtGridBaseWnd::GetRowCount() const { return rowCount_; }

// Changes a count and keeps the scroll mode in step with it. Any negative count is stored as -1
// and switches to virtual mode; a known count leaves virtual mode for the configured known-count
// mode. With 10 rows, SetRowCount(-5, false) stores -1, makes the vertical mode virtual and
// returns 10.
int CExtGridBaseWnd::setCount(bool columns, int count, bool redraw) {
  int& field = columns ? columnCount_ : rowCount_;
  const int old = field;
  if (old == count) return old;
  field = count < 0 ? -1 : count;
  const int mode = modeOf(columns);
  if (count < 0) {
    if (mode != kModeVirtual) columns ? SetHorzMode(kModeVirtual, false) : SetVertMode(kModeVirtual, false);
  } else if (mode == kModeVirtual) {
    columns ? SetHorzMode(knownHorzMode_, false) : SetVertMode(knownVertMode_, false);
  }
  // Stored a second time because ModifyItemStyle forces counts to agree with the mode, so a mode
  // switch that passes through it may have overwritten the value set above.
  field = count < 0 ? -1 : count;
  dataAreaCached_ = false;
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return old;
}

int CExtGridBaseWnd::SetColumnCount(int count, bool redraw) { return setCount(true, count, redraw); }
int CExtGridBaseWnd::SetRowCount(int count, bool redraw) { return setCount(false, count, redraw); }

int CExtGridBaseWnd::GetDefaultColumnWidth() const { return defaultColumnWidth_; }
int CExtGridBaseWnd::GetDefaultRowHeight() const { return defaultRowHeight_; }

// Affects the columns that have no extent of their own, including outer ones, so the layout has to
// be dropped as well. Returns the previous width.
int CExtGridBaseWnd::SetDefaultColumnWidth(int width, bool redraw) {
  const int old = defaultColumnWidth_;
  if (old == width) return old;
  defaultColumnWidth_ = width;
  dataAreaCached_ = false;
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return old;
}

int CExtGridBaseWnd::SetDefaultRowHeight(int height, bool redraw) {
  const int old = defaultRowHeight_;
  if (old == height) return old;
  defaultRowHeight_ = height;
  dataAreaCached_ = false;
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return old;
}

// Keeps the rule that a count is negative exactly when its direction is virtual. Entering virtual
// mode forgets a known count, and leaving it starts again from 0 bands.
unsigned CExtGridBaseWnd::ModifyItemStyle(unsigned add, unsigned remove, bool update) {
  // The base class is told not to update yet: scroll bars computed now would pair the new mode
  // with the old count. The update follows once both counts are settled.
  const unsigned old = CExtScrollItemWnd::ModifyItemStyle(add, remove, false);
  if (GetHorzMode() == kModeVirtual) {
    if (columnCount_ >= 0) columnCount_ = -1;
  } else if (columnCount_ < 0) {
    columnCount_ = 0;
  }
  if (GetVertMode() == kModeVirtual) {
    if (rowCount_ >= 0) rowCount_ = -1;
  } else if (rowCount_ < 0) {
    rowCount_ = 0;
  }
  if (update) {
    UpdateScrollBars();
    RedrawContents();
  }
  return old;
}

// Cuts the outer strips off the client rectangle in the order top, bottom, left, right; what
// remains is the data area. With a client of 200 by 100 at (0,0), a top strip of 20 and a left
// strip of 30, the data area is 170 by 80 at (30,20), the top strip is 170 wide from x 30, and the
// top-left corner is 30 by 20.
QRect CExtGridBaseWnd::CalcScrollClientRect(bool doLayout, const QRect* source) {
  QRect r = CExtScrollWnd::CalcScrollClientRect(doLayout, source);
  areas_.fill(QRect());
  // Adds in 64 bits and clamps, so large extents cannot overflow. The true argument collapses
  // outer rows when there are no columns and outer columns when there are no rows.
  auto sum = [this](bool rows, bool first, int count) {
    long long total = 0;
    for (int i = 0; i < count; ++i)
      total += rows ? GetOuterRowHeight(first, i, true) : GetOuterColumnWidth(first, i, true);
    return clampToInt(total);
  };
  const int top = sum(true, true, outerTop_);
  if (outerTop_ > 0 && top > 0) {
    areas_[kSlotTop] = QRect(r.left(), r.top(), r.width(), top);
    r.setTop(r.top() + top);
    // A strip higher than the client would leave a negative height; bottom = top - 1 is QRect's
    // form of height 0.
    if (r.bottom() < r.top() - 1) r.setBottom(r.top() - 1);
  }
  const int bottom = sum(true, false, outerBottom_);
  if (outerBottom_ > 0 && bottom > 0) {
    // Measured before the rectangle shrinks. With 10 pixels left at top 0 and a strip of 24, the
    // strip would start at -14; it is moved back to 0, runs off the lower edge instead, and the
    // data area gets height 0.
    const bool tooSmall = r.height() < bottom;
    areas_[kSlotBottom] = QRect(r.left(), r.bottom() - bottom + 1, r.width(), bottom);
    r.setBottom(r.bottom() - bottom);
    if (tooSmall) {
      r.setBottom(r.top() - 1);
      areas_[kSlotBottom].moveTop(r.top());
    }
  }
  const int left = sum(false, true, outerLeft_);
  if (outerLeft_ > 0 && left > 0) {
    areas_[kSlotLeft] = QRect(r.left(), r.top(), left, r.height());
    r.setLeft(r.left() + left);
    if (r.right() < r.left() - 1) r.setRight(r.left() - 1);
    // The top strip was laid over the full width, so its left end now goes to the corner. The
    // corner must be built before the strip is trimmed. The test is isNull and not isEmpty,
    // because a strip squeezed to zero width still has its height and still needs a corner.
    if (!areas_[kSlotTop].isNull()) {
      areas_[kSlotTopLeft] = QRect(areas_[kSlotLeft].left(), areas_[kSlotTop].top(), left, areas_[kSlotTop].height());
      areas_[kSlotTop].setLeft(r.left());
    }
    if (!areas_[kSlotBottom].isNull()) {
      areas_[kSlotBottomLeft] =
          QRect(areas_[kSlotLeft].left(), areas_[kSlotBottom].top(), left, areas_[kSlotBottom].height());
      areas_[kSlotBottom].setLeft(r.left());
    }
  }
  const int right = sum(false, false, outerRight_);
  if (outerRight_ > 0 && right > 0) {
    // The same treatment as for the bottom strip: when the room is too narrow, the right strip
    // starts at the data area's left edge and the data area gets width 0.
    const bool tooSmall = r.width() < right;
    areas_[kSlotRight] = QRect(r.right() - right + 1, r.top(), right, r.height());
    r.setRight(r.right() - right);
    if (tooSmall) {
      r.setRight(r.left() - 1);
      areas_[kSlotRight].moveLeft(r.left());
    }
    if (!areas_[kSlotTop].isNull()) {
      areas_[kSlotTopRight] =
          QRect(areas_[kSlotRight].left(), areas_[kSlotTop].top(), right, areas_[kSlotTop].height());
      areas_[kSlotTop].setRight(r.right());
    }
    if (!areas_[kSlotBottom].isNull()) {
      areas_[kSlotBottomRight] =
          QRect(areas_[kSlotRight].left(), areas_[kSlotBottom].top(), right, areas_[kSlotBottom].height());
      areas_[kSlotBottom].setRight(r.right());
    }
  }
  // Trimming the strips for the corners can make them negative. In a client 20 wide with a left
  // strip of 30, the top strip runs from x 30 to x 19, and this turns it into width 0.
  for (int i = 0; i < kSlotData; ++i)
    if (!areas_[static_cast<std::size_t>(i)].isNull())
      areas_[static_cast<std::size_t>(i)] = normalizedRect(areas_[static_cast<std::size_t>(i)]);
  areas_[kSlotData] = r;
  // Only a layout made without a source rectangle marks the cache as valid.
  if (!source) dataAreaCached_ = true;
  return r;
}

// Lays out on demand: setters only clear the flag, and the first request afterwards recomputes the
// areas.
QRect CExtGridBaseWnd::GetScrollClientRect() {
  if (!dataAreaCached_) CalcScrollClientRect(false, nullptr);
  return areas_[kSlotData];
}

void CExtGridBaseWnd::UpdateScrollBars() {
  // Showing or hiding a scroll bar changes the room for the strips, so the layout must not be
  // reused while the bars are recomputed.
  dataAreaCached_ = false;
  CExtScrollItemWnd::UpdateScrollBars();
}

QSize CExtGridBaseWnd::QueryItemSize() const { return {defaultColumnWidth_, defaultRowHeight_}; }

// Gives every column the default width and no margins. Subclasses with columns of different widths
// replace it; before and after are the insets CalcCellRects takes off the band to get the cell,
// and either pointer may be null.
int CExtGridBaseWnd::QueryColumnExtent(int, int* before, int* after) const {
  if (before) *before = 0;
  if (after) *after = 0;
  return defaultColumnWidth_;
}

int CExtGridBaseWnd::QueryRowExtent(int, int* before, int* after) const {
  if (before) *before = 0;
  if (after) *after = 0;
  return defaultRowHeight_;
}

// The summed extent of the first count bands, which is also where band number count starts: with
// uniform columns of 60, a count of 5 gives 300. A count out of range gives 0, and so does any
// count in a virtual direction, whose total is -1.
long long CExtGridBaseWnd::bandOffset(bool horizontal, int count) const {
  const int total = horizontal ? columnCount_ : rowCount_;
  if (count < 0 || count > total) return 0;
  // Uniform bands are multiplied out; otherwise each band is asked for its extent, so the cost
  // grows with count.
  if (GetItemStyle() & (horizontal ? kUniformColumnWidth : kUniformRowHeight))
    return static_cast<long long>(count) * (horizontal ? defaultColumnWidth_ : defaultRowHeight_);
  long long sum = 0;
  for (int i = 0; i < count; ++i)
    sum += horizontal ? QueryColumnExtent(i, nullptr, nullptr) : QueryRowExtent(i, nullptr, nullptr);
  return sum;
}

int CExtGridBaseWnd::GetColumnOffset(int count) const { return clampToInt(bandOffset(true, count)); }
int CExtGridBaseWnd::GetRowOffset(int count) const { return clampToInt(bandOffset(false, count)); }

int CExtGridBaseWnd::totalExtent(bool horizontal) const {
  const int count = horizontal ? columnCount_ : rowCount_;
  return clampToInt(bandOffset(horizontal, std::max(0, count)));
}

// The unit follows the mode of each direction: pixels in pixel mode, bands in item mode, and
// INT_MAX for a virtual direction, whose end is unknown.
QSize CExtGridBaseWnd::QueryTotalSize() const {
  QSize total;
  for (bool horizontal : {true, false}) {
    const int mode = modeOf(horizontal);
    const int count = horizontal ? columnCount_ : rowCount_;
    int value = 0;
    switch (mode) {
      case kModePixels:
        value = totalExtent(horizontal);
        break;
      case kModeVirtual:
        value = INT_MAX;
        break;
      case kModeItems:
        value = std::max(0, count);
        break;
      default:
        // A direction that does not scroll reports its real extent only if the other one does not
        // scroll either.
        value = modeOf(!horizontal) != kModeNone ? 0 : totalExtent(horizontal);
        break;
    }
    (horizontal ? total.rwidth() : total.rheight()) = value;
  }
  return total;
}

// In item mode a page is the number of whole bands that fit, counted from the scroll position.
// Paging forward takes the bands from the position on and, if the end is reached with room to
// spare, fills up with those before it; paging back does the reverse. With room for 100, rows of
// 24 and position 8 of 10, rows 8, 9, 7 and 6 fit, so the page is 4.
QSize CExtGridBaseWnd::QueryItemsPerPage(int direction) {
  QSize base = CExtScrollItemWnd::QueryItemsPerPage(direction);
  const QRect data = GetScrollClientRect();
  for (bool horizontal : {true, false}) {
    const int mode = modeOf(horizontal);
    int value = horizontal ? base.width() : base.height();
    const int room = horizontal ? data.width() : data.height();
    if (mode == kModePixels) {
      value = room;
    } else if (mode == kModeItems) {
      const int count = horizontal ? columnCount_ : rowCount_;
      const int pos = QueryScrollPos(horizontal ? kHorz : kVert, false);
      auto extent = [&](int i) {
        return horizontal ? QueryColumnExtent(i, nullptr, nullptr) : QueryRowExtent(i, nullptr, nullptr);
      };
      long long used = 0;
      int n = 0;
      // Returns false as soon as a band does not fit, which also keeps the other direction from
      // being tried.
      auto take = [&](int from, int to, int step) {
        for (int i = from; i != to; i += step) {
          const int e = extent(i);
          if (used + e > room) return false;
          used += e;
          ++n;
        }
        return true;
      };
      if (direction < 0) {
        if (take(pos - 1, -1, -1)) take(pos, count, 1);
      } else if (take(pos, count, 1)) {
        take(pos - 1, -1, -1);
      }
      value = n;
    }
    // A page is at least 1, so paging still advances when not even one band fits.
    if (value == 0) value = 1;
    (horizontal ? base.rwidth() : base.rheight()) = value;
  }
  return base;
}

// Finds the first and last band in view and the window coordinate where the first one starts. An
// empty range comes back as first 0, last -1. In item and virtual modes a band always starts at
// the edge of the data area. In pixel mode the first band may be cut: at position 130 with columns
// of 60, column 2 starts at 120, so start lies 10 pixels before the data area.
void CExtGridBaseWnd::visibleBandRange(bool horizontal, int& first, int& last, int& start) {
  const QRect data = GetScrollClientRect();
  const int mode = modeOf(horizontal);
  const int dataStart = horizontal ? data.left() : data.top();
  if (mode == kModeItems || mode == kModeVirtual) {
    const QRect range = GetVisibleRange();
    first = horizontal ? range.left() : range.top();
    last = horizontal ? range.right() : range.bottom();
    start = dataStart;
    return;
  }
  first = 0;
  last = -1;
  start = dataStart;
  const int count = horizontal ? columnCount_ : rowCount_;
  if (count <= 0) return;
  // Without a scroll bar the content is taken to start at 0.
  const long long p = HasScrollBar(horizontal) ? QueryScrollPos(horizontal ? kHorz : kVert, false) : 0;
  const long long w = horizontal ? data.width() : data.height();
  const int uniform = horizontal ? defaultColumnWidth_ : defaultRowHeight_;
  long long from = 0;
  int i = 0;
  if ((GetItemStyle() & (horizontal ? kUniformColumnWidth : kUniformRowHeight)) && uniform > 0) {
    // Uniform bands: the first one in view is known without walking the others.
    i = static_cast<int>(std::min<long long>(p / uniform, count - 1));
    from = static_cast<long long>(i) * uniform;
  }
  bool found = false;
  for (; i < count; ++i) {
    const long long to =
        from + (horizontal ? QueryColumnExtent(i, nullptr, nullptr) : QueryRowExtent(i, nullptr, nullptr));
    // Covers a band that starts in view, ends in view or spans the whole view. The limits are
    // inclusive, so a band that merely touches an edge counts too: with position 0 and a view of
    // 120, the column from 120 to 180 is included.
    const bool visible = (from >= p && from <= p + w) || (to >= p && to <= p + w) || (from <= p && to >= p + w);
    // Bands of zero extent are skipped, so neither first nor last is ever a hidden band.
    if (visible && to > from) {
      if (!found) {
        first = i;
        start = clampToInt(dataStart + from - p);
        found = true;
      }
      last = i;
    } else if (found && from > p + w) {
      break;
    }
    from = to;
  }
  if (!found) {
    first = 0;
    last = -1;
  }
}

void CExtGridBaseWnd::GetVisibleColumnRange(int& first, int& last, int& startX) {
  visibleBandRange(true, first, last, startX);
}

void CExtGridBaseWnd::GetVisibleRowRange(int& first, int& last, int& startY) {
  visibleBandRange(false, first, last, startY);
}

// Computes the window rectangles of one cell. A kind of 0 means a data index, a negative kind the
// left or top strip, a positive one the right or bottom strip. Corners are refused, as are data
// cells outside the visible range and outer cells whose strip is empty. On false the output
// parameters are left untouched.
bool CExtGridBaseWnd::CalcCellRects(int column, int row, int columnKind, int rowKind, QRect* outer, QRect* cell,
                                    int* visibleColumn, int* visibleRow) {
  if (columnKind != 0 && rowKind != 0) return false;
  // The outer cells are placed in the area rectangles of the current layout.
  GetScrollClientRect();
  int spans[2][2];  // [horizontal][start, end exclusive]
  // Counts the bands walked before the cell, which gives its position among the visible ones, as
  // opposed to its index in the grid.
  int passed[2] = {0, 0};
  int margins[2][2] = {{0, 0}, {0, 0}};
  for (int d = 0; d < 2; ++d) {
    const bool horizontal = d == 0;
    const int index = horizontal ? column : row;
    const int kind = horizontal ? columnKind : rowKind;
    if (kind == 0) {
      int first = 0, last = -1, start = 0;
      visibleBands(horizontal, first, last, start);
      if (index < first || index > last) return false;
      long long pos = start;
      // With first 3, start 50 and rows of 24, row 5 begins at 98 after two steps and ends before
      // 122.
      for (int i = first; i < index; ++i) {
        pos += horizontal ? QueryColumnExtent(i, nullptr, nullptr) : QueryRowExtent(i, nullptr, nullptr);
        ++passed[d];
      }
      const int extent = horizontal ? QueryColumnExtent(index, &margins[d][0], &margins[d][1])
                                    : QueryRowExtent(index, &margins[d][0], &margins[d][1]);
      spans[d][0] = clampToInt(pos);
      spans[d][1] = clampToInt(pos + extent);
    } else {
      const int count = horizontal ? (kind < 0 ? outerLeft_ : outerRight_) : (kind < 0 ? outerTop_ : outerBottom_);
      if (index < 0 || index >= count) return false;
      const QRect area =
          horizontal ? areas_[kind < 0 ? kSlotLeft : kSlotRight] : areas_[kind < 0 ? kSlotTop : kSlotBottom];
      if (area.isEmpty()) return false;
      long long pos = horizontal ? area.left() : area.top();
      for (int i = 0; i < index; ++i) {
        // Uses the same collapsing rule as CalcScrollClientRect; otherwise cells would drift from
        // the strip they lie in.
        pos += horizontal ? GetOuterColumnWidth(kind < 0, i, true) : GetOuterRowHeight(kind < 0, i, true);
        ++passed[d];
      }
      const int extent =
          horizontal ? GetOuterColumnWidth(kind < 0, index, true) : GetOuterRowHeight(kind < 0, index, true);
      spans[d][0] = clampToInt(pos);
      spans[d][1] = clampToInt(pos + extent);
    }
  }
  // Spans have exclusive ends while QRect corners are inclusive, hence the - 1.
  QRect o(QPoint(spans[0][0], spans[1][0]), QPoint(spans[0][1] - 1, spans[1][1] - 1));
  QRect c(QPoint(spans[0][0] + margins[0][0], spans[1][0] + margins[1][0]),
          QPoint(spans[0][1] - margins[0][1] - 1, spans[1][1] - margins[1][1] - 1));
  // Runs before the results are copied out, so callers get the rectangles as a subclass adjusted
  // them.
  OnCellRectsComputed(column, row, columnKind, rowKind, o, c);
  if (outer) *outer = o;
  if (cell) *cell = c;
  if (visibleColumn) *visibleColumn = passed[0];
  if (visibleRow) *visibleRow = passed[1];
  return true;
}

void CExtGridBaseWnd::OnCellRectsComputed(int, int, int, int, QRect&, QRect&) {}

QMargins CExtGridBaseWnd::GetResizeEdgeWidths(const GridHitInfo&) const { return edgeWidths_; }

// A negative index or one past the end appends. Refused for a virtual direction or a negative
// count; a count of 0 succeeds and changes nothing but still redraws on request.
bool CExtGridBaseWnd::insertBands(bool columns, int index, int count, bool redraw) {
  int& total = columns ? columnCount_ : rowCount_;
  if (count < 0 || modeOf(columns) == kModeVirtual || total < 0) return false;
  if (count > 0) {
    CancelHover(true);
    if (index < 0 || index > total) index = total;
    const bool beforeEnd = index < total;
    total = clampToInt(static_cast<long long>(total) + count);
    if (beforeEnd) {
      int& f = columns ? focus_.rx() : focus_.ry();
      // Focus at or after the insertion point moves along with its cell. A missing focus of -1
      // stays, because index is never negative here.
      if (f >= index) f = clampToInt(static_cast<long long>(f) + count);
      for (QRect& area : selection_) {
        QPoint a = area.topLeft(), b = area.bottomRight();
        // Each corner is shifted on its own, because an area runs from anchor to moving end and
        // may be reversed. Rows 3 to 6 with two rows inserted at 5 become 3 to 8, so an area grows
        // when bands are inserted inside it.
        int* corners[2] = {columns ? &a.rx() : &a.ry(), columns ? &b.rx() : &b.ry()};
        for (int* c : corners)
          if (*c >= index) *c = clampToInt(static_cast<long long>(*c) + count);
        area = QRect(a, b);
      }
    }
    dataAreaCached_ = false;
  }
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return true;
}

// A negative count removes everything from index on, and a larger one is cut at the end. A count
// of 0 returns true early, without a redraw. Refused for a virtual direction or an index that does
// not exist.
bool CExtGridBaseWnd::removeBands(bool columns, int index, int count, bool redraw) {
  int& total = columns ? columnCount_ : rowCount_;
  if (index < 0 || modeOf(columns) == kModeVirtual || index >= total) return false;
  CancelHover(true);
  if (count < 0) count = total - index;
  count = std::min(count, total - index);
  if (count == 0) return true;
  total -= count;
  const int end = index + count;  // first index after the removed range
  if (total == 0) {
    focus_ = QPoint(-1, -1);
    selection_.clear();
  } else {
    int& f = columns ? focus_.rx() : focus_.ry();
    // Focus after the removed bands moves up with its cell; focus on a removed band is lost in
    // both coordinates.
    if (f >= end)
      f -= count;
    else if (f >= index)
      focus_ = QPoint(-1, -1);
    // The total is already reduced here, so total + count is the old number of bands.
    const bool reachedEnd = end >= total + count;
    // Goes backwards so that removing an entry does not disturb the indices still to be visited.
    for (qsizetype i = selection_.size() - 1; i >= 0; --i) {
      QRect& area = selection_[i];
      QPoint a = area.topLeft(), b = area.bottomRight();
      int* corners[2] = {columns ? &a.rx() : &a.ry(), columns ? &b.rx() : &b.ry()};
      const int lo = std::min(*corners[0], *corners[1]), hi = std::max(*corners[0], *corners[1]);
      if (lo >= index && hi < end) {
        selection_.removeAt(i);
        continue;
      }
      for (int* c : corners) {
        if (*c >= end)
          *c -= count;
        else if (*c >= index)
          *c = reachedEnd ? total - 1 : index;
      }
      area = QRect(a, b);
    }
  }
  dataAreaCached_ = false;
  if (redraw) {
    UpdateScrollBars();
    RedrawContents();
  }
  return true;
}

bool CExtGridBaseWnd::InsertColumns(int index, int count, bool redraw) {
  return insertBands(true, index, count, redraw);
}
bool CExtGridBaseWnd::RemoveColumns(int index, int count, bool redraw) {
  return removeBands(true, index, count, redraw);
}
bool CExtGridBaseWnd::InsertRows(int index, int count, bool redraw) { return insertBands(false, index, count, redraw); }
bool CExtGridBaseWnd::RemoveRows(int index, int count, bool redraw) { return removeBands(false, index, count, redraw); }

// Scrolls just far enough to show a band and returns whether it could. The target is in pixels in
// pixel mode and a band index in item mode, the same unit as the scroll position. A virtual
// direction is refused, as the band's place is unknown.
bool CExtGridBaseWnd::ensureVisible(bool horizontal, int index, bool redraw) {
  if (index < 0) return false;
  const int mode = modeOf(horizontal);
  if (mode == kModeNone) return true;
  const int count = horizontal ? columnCount_ : rowCount_;
  if (mode == kModeVirtual || index >= count) return false;
  if (!HasScrollBar(horizontal)) {
    if (redraw) RedrawContents();
    return true;
  }
  const int bar = horizontal ? kHorz : kVert;
  const long long p = QueryScrollPos(bar, false);
  int first = 0, last = -1, start = 0;
  visibleBands(horizontal, first, last, start);
  const QRect data = GetScrollClientRect();
  const long long d = horizontal ? data.width() : data.height();
  const bool uniform = (GetItemStyle() & (horizontal ? kUniformColumnWidth : kUniformRowHeight)) != 0;
  const long long w = horizontal ? defaultColumnWidth_ : defaultRowHeight_;
  const bool pixels = mode == kModePixels;
  long long target = p;
  if (index < first) {
    target = pixels ? bandOffset(horizontal, index) : index;
  } else if (index == first && pixels) {
    target = bandOffset(horizontal, index);
  } else if (index > first && index < last) {
    target = p;
  } else if (index >= last) {
    // The band becomes the last one shown whole; an area that holds a whole number of bands shows the band too.
    if (pixels && uniform) {
      // Keeps the view aligned to a band start. With columns of 60, a view of 200 and index 9,
      // three fit, so the target is 60 * 7 = 420 and column 9, from 540 to 600, is whole.
      target = w > 0 && w < d ? w * (index - d / w + 1) : bandOffset(horizontal, index);
    } else if (pixels) {
      // Puts the far end of the band on the far edge of the view.
      target = bandOffset(horizontal, index + 1) - d;
    } else if (uniform) {
      target = w > 0 ? index - d / w + 1 : index;
    } else {
      // Walks back from the band until the room is used up. Starting with firstShown at index
      // means a band larger than the view still becomes the first one shown.
      long long used = 0;
      int firstShown = index;
      for (int i = index; i >= 0; --i) {
        used += horizontal ? QueryColumnExtent(i, nullptr, nullptr) : QueryRowExtent(i, nullptr, nullptr);
        if (used > d) break;
        firstShown = i;
      }
      target = firstShown;
    }
  }
  // Near the start, fewer bands lie before the index than fit in the view, which makes the target
  // negative.
  target = std::max<long long>(0, target);
  const long long step = target - p;
  if (step != 0) {
    const int s = clampToInt(step);
    const bool moved = HandleScrollBy(horizontal ? QSize(s, 0) : QSize(0, s), true);
    if (moved && redraw) RedrawContents();
    return moved;
  }
  if (redraw) RedrawContents();
  return true;
}

bool CExtGridBaseWnd::EnsureColumnVisible(int column, bool redraw) { return ensureVisible(true, column, redraw); }
bool CExtGridBaseWnd::EnsureRowVisible(int row, bool redraw) { return ensureVisible(false, row, redraw); }

// Scrolls, then corrects the position if the page size changed on the way. With bands of different
// sizes the page depends on where the view stands, so the scroll limit can change with the scroll
// itself. The expanded-content popup goes first, since it belongs to a cell that is about to move.
bool CExtGridBaseWnd::HandleScrollBy(QSize size, bool doScroll) {
  if (!size.isNull()) {
    expand_.Dismiss();
    expandTarget_.Reset();
  }
  const QSize pageBefore = QueryPageSize(+1);
  const QPoint old = GetScrollPosition();
  const bool moved = CExtScrollItemWnd::HandleScrollBy(size, doScroll);
  if (!moved || !doScroll || size.isNull()) return moved;
  if (QueryPageSize(+1) != pageBefore) {
    UpdateScrollBars();
    const QPoint now = GetScrollPosition();
    // The position the caller asked for, held to the new limits. The limit is raised to at least 0
    // because std::clamp needs its lower bound not to exceed the upper one.
    const QPoint want(clampToInt(std::clamp<long long>(static_cast<long long>(old.x()) + size.width(), 0,
                                                       std::max(0, QueryScrollLimit(kHorz)))),
                      clampToInt(std::clamp<long long>(static_cast<long long>(old.y()) + size.height(), 0,
                                                       std::max(0, QueryScrollLimit(kVert)))));
    // Calls the base class directly, so the correction does not start another round of this
    // method.
    if (now != want) CExtScrollItemWnd::HandleScrollBy(QSize(want.x() - now.x(), want.y() - now.y()), doScroll);
  }
  unsigned bits = 0;
  if (GetHorzMode() == kModeVirtual) bits |= kStateVirtualHorzStep;
  if (GetVertMode() == kModeVirtual) bits |= kStateVirtualVertStep;
  if (bits) {
    // The bits are set only while the scroll bars update, letting code called from there recognise
    // a step in a virtual direction. They depend on the modes, not on which direction moved.
    stateBits_ |= bits;
    UpdateScrollBars();
    stateBits_ &= ~bits;
  }
  return moved;
}

bool CExtGridBaseWnd::HandleMouseWheel(unsigned flags, int delta, QPoint point) {
  // While a cell is being edited the wheel is consumed without scrolling, so the editor stays over
  // its cell.
  if (editor_) return true;
  expand_.Dismiss();
  expandTarget_.Reset();
  const bool moved = CExtScrollItemWnd::HandleMouseWheel(flags, delta, point);
  // The pointer stays put while the cells move under it, so the hovered cell has to be found
  // again.
  OnHoverMove(&point);
  return moved;
}

void CExtGridBaseWnd::handleClientSize() {
  CExtScrollItemWnd::handleClientSize();
  dataAreaCached_ = false;
  // Tracking cannot go on in a window that is no longer visible, so every mouse mode is ended.
  if (!isVisible() && tracking_ != kTrackIdle) CancelMode();
  SyncVirtualFocus(false);
}

}  // namespace velto::toolkit
