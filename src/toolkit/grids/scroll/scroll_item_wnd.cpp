/*
 * Turns scroll positions, counted in pixels, items or an open-ended virtual count, into a visible
 * range, painted cells and scroll bar settings. HandleScrollCode turns scroll codes into a
 * distance for HandleScrollBy, which clamps it, lets UpdateVisibleRange refuse the new range and
 * only then moves the contents. UpdateScrollBars works from client and total sizes to the range
 * and page of the two bars. Painting walks GetVisibleRange in row or column bands down to
 * PaintItem. The base answers for item sizes and extents are zero, so a subclass has to supply
 * them before items appear.
 */
#include "toolkit/grids/scroll/scroll_item_wnd.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"
#include "toolkit/grids/scroll/dc_visibility.h"
#include "toolkit/grids/scroll/scroll_math.h"

namespace velto::toolkit {

namespace {

int component(QSize size, bool horizontal) { return horizontal ? size.width() : size.height(); }
void setComponent(QSize& size, bool horizontal, int value) { (horizontal ? size.rwidth() : size.rheight()) = value; }

}  // namespace

// Clears one axis and leaves the other alone. The first and last flags go too, so a cleared axis
// differs from one that really stands at position 0, which carries a first flag.
void ScrollItemRange::Reset(bool horizontal) {
  if (horizontal) {
    hPos = hMax = hPage = 0;
    flags &= ~unsigned(kFirstColumn | kLastColumn);
  } else {
    vPos = vMax = vPage = 0;
    flags &= ~unsigned(kFirstRow | kLastRow);
  }
}

CExtScrollItemWnd::CExtScrollItemWnd(QWidget* parent) : CExtScrollWnd(parent) { setAttribute(Qt::WA_MouseTracking); }

bool CExtScrollItemWnd::Create(QWidget* parent, const QRect& rect, int id, unsigned itemStyle) {
  creation_ |= kMadeByCreate;
  itemStyle_ = itemStyle;
  setParent(parent);
  setGeometry(rect);
  setProperty("velto.controlId", id);
  // Set before the initial update so that a later Polish event does not initialise the window a
  // second time.
  initialised_ = true;
  return InitScrollItemWindow();
}

bool CExtScrollItemWnd::event(QEvent* event) {
  // A window made some other way starts when it first gets its style.
  if (event->type() == QEvent::Polish && !initialised_) {
    // The flag is raised before the call, so a Polish event that arrives during initialisation
    // cannot start it again.
    initialised_ = true;
    InitScrollItemWindow();
  }
  return CExtScrollWnd::event(event);
}

int CExtScrollItemWnd::SetHorzMode(int mode, bool update) {
  const int old = GetHorzMode();
  // The whole mode field is removed and the new value added, so no bits of the old mode survive;
  // the mask keeps an oversized mode out of the neighbouring bits.
  if (old != mode) ModifyItemStyle(static_cast<unsigned>(mode) & kHorzModeMask, kHorzModeMask, update);
  return old;
}

int CExtScrollItemWnd::SetVertMode(int mode, bool update) {
  const int old = GetVertMode();
  // The vertical mode sits two bits higher than the horizontal one: mode 1 is passed on as 4.
  if (old != mode) ModifyItemStyle((static_cast<unsigned>(mode) << 2) & kVertModeMask, kVertModeMask, update);
  return old;
}

unsigned CExtScrollItemWnd::GetItemStyle() const { return itemStyle_; }

unsigned CExtScrollItemWnd::ModifyItemStyle(unsigned add, unsigned remove, bool update) {
  const unsigned old = itemStyle_;
  if (add == 0 && remove == 0) return old;
  // Removal comes before adding, so a bit named in both ends up set: old 5, remove 3 and add 2
  // give 6. The caller gets the old value and can use it to restore the style.
  itemStyle_ = add | (old & ~remove);
  if (update) {
    UpdateScrollBars();
    RedrawContents();
  }
  return old;
}

unsigned CExtScrollItemWnd::GetItemStyleEx() const { return itemStyleEx_; }

unsigned CExtScrollItemWnd::ModifyItemStyleEx(unsigned add, unsigned remove, bool update) {
  const unsigned old = itemStyleEx_;
  if (add == 0 && remove == 0) return old;
  itemStyleEx_ = add | (old & ~remove);
  if (update) {
    UpdateScrollBars();
    RedrawContents();
  }
  return old;
}

bool CExtScrollItemWnd::InitScrollItemWindow() {
  UpdateScrollBars();
  RedrawContents();
  return true;
}

QRect CExtScrollItemWnd::itemClientRect() {
  QRect r = GetScrollClientRect();
  // A client area smaller than its borders can come back negative; zero keeps the divisions and
  // page sizes built on it from going below nothing.
  if (r.width() < 0) r.setWidth(0);
  if (r.height() < 0) r.setHeight(0);
  return r;
}

QSize CExtScrollItemWnd::QueryItemSize() const { return {0, 0}; }

QSize CExtScrollItemWnd::QueryItemsPerPage(int) {
  const QSize item = QueryItemSize();
  const QRect client = itemClientRect();
  int w = item.width() > 0 ? client.width() / item.width() : 0;
  int h = item.height() > 0 ? client.height() / item.height() : 0;
  // An item larger than the client still counts as one per page, so paging moves on. A client
  // width of 100 holds 3 items of 30, and 1 item of 150; an item width of 0 gives 0.
  if (w == 0 && item.width() != 0) w = 1;
  if (h == 0 && item.height() != 0) h = 1;
  return {w, h};
}

// An open count cannot tell where it starts or ends, so the base answers no to both in virtual
// mode, which makes applyBarForMode show the middle position. A subclass that knows its ends has
// to override both.
bool CExtScrollItemWnd::IsAtFirstItem(bool horizontal) const { return modeOf(horizontal) != kModeVirtual; }
bool CExtScrollItemWnd::IsAtLastItem(bool horizontal) const { return modeOf(horizontal) != kModeVirtual; }

QRect CExtScrollItemWnd::GetVisibleRange() {
  const QPoint first = GetScrollPosition();
  const QSize total = QueryTotalSize();
  long long f[2] = {first.x(), first.y()}, l[2];
  for (int b = 0; b < 2; ++b) {
    const bool horizontal = b == 0;
    const int mode = modeOf(horizontal);
    const long long t = component(total, horizontal);
    const long long count = mode == kModeNone ? t : std::min<long long>(t, component(itemsPerPage(+1), horizontal));
    // The range runs one past the whole items, to take in a partly visible one: first 10 with 5
    // per page gives 10 to 15. In pixel and item mode the end stops at the last index, so first 96
    // of 100 gives 96 to 99.
    l[b] = f[b] + count;
    if (mode == kModePixels || mode == kModeItems) l[b] = std::min(l[b], t - 1);
    // The end never falls before the start, so an item axis with a total of 0 still yields 0 to 0
    // and not an inverted range.
    l[b] = std::max(l[b], f[b]);
    // Virtual positions are not item indices, so the range is made relative to the view: 0 up to
    // the count.
    if (mode == kModeVirtual) {
      l[b] -= f[b];
      f[b] = 0;
    }
  }
  return QRect(QPoint(clampToInt(f[0]), clampToInt(f[1])), QPoint(clampToInt(l[0]), clampToInt(l[1])));
}

// Both out-pointers may be null. The extent of 0 makes PaintForeground skip the column when it
// paints by columns.
int CExtScrollItemWnd::QueryColumnExtent(int, int* before, int* after) const {
  if (before) *before = 0;
  if (after) *after = 0;
  return 0;
}

int CExtScrollItemWnd::QueryRowExtent(int, int* before, int* after) const {
  if (before) *before = 0;
  if (after) *after = 0;
  return 0;
}

bool CExtScrollItemWnd::IsColumnPastEnd(int, void*) const { return false; }
bool CExtScrollItemWnd::IsRowPastEnd(int, void*) const { return false; }

bool CExtScrollItemWnd::PaintItem(QPainter&, int, int, int, int, const QRect&, const QRect&, const QRect&, bool&, bool&,
                                  bool) {
  return false;
}

void CExtScrollItemWnd::PaintRowBand(QPainter& dc, const QRect& band, const QRect& cell, int visibleRow, int row,
                                     const QRect& visibleRange, bool& stop, bool focused) {
  // The result goes into the caller's flag, so the first row past the end also ends the loop over
  // bands in PaintForeground.
  stop = IsRowPastEnd(row, nullptr);
  if (stop || band.isEmpty() || !dc.isActive() || !dcRectVisible(dc, cell)) return;
  const QRect client = itemClientRect();
  // Kept in 64 bits because extents are added up for columns beyond the right edge too; it is
  // narrowed only where it is known to be at or before that edge.
  long long x = client.left();
  int visibleColumn = 0;
  for (int column = visibleRange.left(); column <= visibleRange.right(); ++column) {
    int before = 0, after = 0;
    const int extent = QueryColumnExtent(column, &before, &after);
    if (x <= client.right()) {
      const QRect outer(static_cast<int>(x), band.top(), extent, band.height());
      // The inner rectangle leaves out the extra space at both ends: x 40, extent 50, before 2 and
      // after 3 give an outer span of 40 to 89 and an inner one of 42 to 86.
      const QRect inner(QPoint(static_cast<int>(x) + before, cell.top()),
                        QPoint(static_cast<int>(x) + extent - after - 1, cell.bottom()));
      bool stopBand = false;
      PaintItem(dc, visibleColumn++, visibleRow, column, row, outer, inner, visibleRange, stopBand, stop, focused);
      // stopBand ends this row only, while stop also ends the rows after it.
      if (stopBand || stop) break;
    }
    x += extent;
    // Without this break the counter would overflow when the range ends at INT_MAX. The row loops
    // and the loops in PaintForeground need it for the same reason.
    if (column == INT_MAX) break;
  }
}

// Mirrors PaintRowBand with the axes swapped: the column is fixed, rows are stacked from the
// client top, and visibleRow counts only the cells handed to PaintItem.
void CExtScrollItemWnd::PaintColumnBand(QPainter& dc, const QRect& band, const QRect& cell, int visibleColumn,
                                        int column, const QRect& visibleRange, bool& stop, bool focused) {
  stop = IsColumnPastEnd(column, nullptr);
  if (stop || band.isEmpty() || !dc.isActive() || !dcRectVisible(dc, cell)) return;
  const QRect client = itemClientRect();
  long long y = client.top();
  int visibleRow = 0;
  for (int row = visibleRange.top(); row <= visibleRange.bottom(); ++row) {
    int before = 0, after = 0;
    const int extent = QueryRowExtent(row, &before, &after);
    if (y <= client.bottom()) {
      const QRect outer(band.left(), static_cast<int>(y), band.width(), extent);
      const QRect inner(QPoint(cell.left(), static_cast<int>(y) + before),
                        QPoint(cell.right(), static_cast<int>(y) + extent - after - 1));
      bool stopBand = false;
      PaintItem(dc, visibleColumn, visibleRow++, column, row, outer, inner, visibleRange, stopBand, stop, focused);
      if (stopBand || stop) break;
    }
    y += extent;
    if (row == INT_MAX) break;
  }
}

void CExtScrollItemWnd::PaintBackground(QPainter& dc, bool) {
  const QRect client = clientRect();
  const QRect scrollClient = GetScrollClientRect();
  // The face colour covers the whole client first and the window colour then goes over the
  // scrolled part, so what stays visible of the first fill is the margin around it. The first fill
  // is skipped when the two rectangles match.
  if (dcRectVisible(dc, client) && client != scrollClient) dc.fillRect(client, GetItemSysColor(sys_color::kBtnFace));
  if (dcRectVisible(dc, scrollClient)) dc.fillRect(scrollClient, GetItemSysColor(sys_color::kWindow));
}

void CExtScrollItemWnd::PaintForeground(QPainter& dc, bool focused) {
  const QRect client = itemClientRect();
  const QRect range = GetVisibleRange();
  const QSize item = QueryItemSize();
  const auto itemLike = [](int mode) { return mode == kModeItems || mode == kModeVirtual; };
  // Items are painted only if at least one axis counts items and the item size is positive on
  // both. A view that scrolls by pixels on both axes gets just its background from here.
  if (!dcRectVisible(dc, client) || range.right() < range.left() || range.bottom() < range.top() || item.width() <= 0 ||
      item.height() <= 0 || (!itemLike(GetHorzMode()) && !itemLike(GetVertMode())))
    return;
  const bool byColumns = paintsByColumns();
  dc.save();
  // The clip is intersected, not replaced, so a narrower clip set by the caller still holds; the
  // restore at the end undoes it with the pen and font.
  dc.setClipRect(client, Qt::IntersectClip);
  dc.setBackgroundMode(Qt::TransparentMode);
  dc.setPen(GetItemSysColor(sys_color::kBtnText));
  dc.setFont(GetItemFont());
  bool stop = false;
  int counter = 0;
  if (byColumns) {
    long long x = client.left();
    for (int column = range.left(); column <= range.right() && !stop; ++column) {
      int before = 0, after = 0;
      const int extent = QueryColumnExtent(column, &before, &after);
      // Columns of zero extent are hidden: they use no space and do not advance the visible
      // counter, so the counter can lag behind column minus range.left().
      if (extent != 0) {
        const QRect band(static_cast<int>(x), client.top(), extent, client.height());
        const QRect cell(QPoint(band.left() + before, band.top()), QPoint(band.right() - after, band.bottom()));
        PaintColumnBand(dc, band, cell, counter++, column, range, stop, focused);
        x += extent;
      }
      if (column == INT_MAX) break;
    }
  } else {
    long long y = client.top();
    for (int row = range.top(); row <= range.bottom() && !stop; ++row) {
      int before = 0, after = 0;
      const int extent = QueryRowExtent(row, &before, &after);
      // Zero-extent rows are skipped in the same way. The first row of the range starts at the
      // client top, whatever its index.
      if (extent != 0) {
        const QRect band(client.left(), static_cast<int>(y), client.width(), extent);
        const QRect cell(QPoint(band.left(), band.top() + before), QPoint(band.right(), band.bottom() - after));
        PaintRowBand(dc, band, cell, counter++, row, range, stop, focused);
        y += extent;
      }
      if (row == INT_MAX) break;
    }
  }
  dc.restore();
}

bool CExtScrollItemWnd::paintsByColumns() const {
  const int h = GetHorzMode(), v = GetVertMode();
  // The style bit asks for columns but is honoured only when the horizontal axis counts items.
  // Without the bit, columns are used just when the vertical axis has no items to count.
  if (itemStyle_ & kPaintByColumns) return h == kModeItems || h == kModeVirtual;
  return v == kModePixels || v == kModeNone;
}

void CExtScrollItemWnd::PaintContents(QPainter& dc) {
  const bool focused = HasFocusWithin();
  PaintBackground(dc, focused);
  PaintForeground(dc, focused);
}

bool CExtScrollItemWnd::HasFocusWithin() const {
  const QWidget* focus = QApplication::focusWidget();
  // Focus on a child, such as an editor inside the view, counts as focus of the view itself.
  return focus && (focus == this || isAncestorOf(focus));
}

void CExtScrollItemWnd::DrawFocusRectangle(QPainter& dc, const QRect& rect, QColor background, QColor text) {
  if (rect.isEmpty()) return;
  // The dotted frame: every other pixel in the text colour over the background colour.
  const QRect strips[4] = {
      QRect(rect.left(), rect.top(), rect.width(), 1), QRect(rect.left(), rect.bottom(), rect.width(), 1),
      QRect(rect.left(), rect.top(), 1, rect.height()), QRect(rect.right(), rect.top(), 1, rect.height())};
  dc.save();
  // Anchoring the pattern to the rectangle keeps the dots in step with it wherever it is drawn;
  // restore puts the caller's origin back.
  dc.setBrushOrigin(rect.topLeft());
  for (const QRect& strip : strips) {
    dc.fillRect(strip, background);
    // The pattern brush leaves gaps between its dots, so the solid background has to be laid down
    // first.
    dc.fillRect(strip, QBrush(text, Qt::Dense4Pattern));
  }
  dc.restore();
}

QColor CExtScrollItemWnd::GetItemSysColor(int index) const {
  if (itemStyleEx_ & kThemeColors) return g_PaintManager()->GetColor(index, this);
  return systemColor(index);
}

QBrush CExtScrollItemWnd::GetItemBrush(int kind) const {
  using B = CExtPaintManager::HalftoneBrush;
  int pair = 4;
  switch (kind) {
    case 1:
      pair = 0;
      break;
    case -1:
      pair = 1;
      break;
    case 2:
      pair = 2;
      break;
    case -2:
      pair = 3;
      break;
    case -3:
      pair = 5;
      break;
    default:
      break;
  }
  // The brushes lie in pairs, themed first and system second. Kind 2 selects pair 2 and so index 4
  // with theme colours or 5 without; an unlisted kind gets pair 4, index 8 or 9. The arithmetic
  // depends on the order of the HalftoneBrush enumerators.
  const int index = pair * 2 + ((itemStyleEx_ & kThemeColors) ? 0 : 1);
  return g_PaintManager()->halftoneBrush(static_cast<B>(index));
}

QFont CExtScrollItemWnd::GetItemFont() const { return g_PaintManager()->font(CExtPaintManager::FontSlot::Normal); }

bool CExtScrollItemWnd::OnVisibleRangeChanged(const ScrollItemRange&, const ScrollItemRange&) { return true; }

bool CExtScrollItemWnd::UpdateVisibleRange(int hPos, int, int hMax, int hPage, int vPos, int, int vMax, int vPage,
                                           bool atFirstColumn, bool atLastColumn, bool atFirstRow, bool atLastRow) {
  const int v = GetVertMode();
  // With a vertical bar and more rows below, the page grows by one for the partly visible row; at
  // the limit it stays as it is. The sum is done in 64 bits because the page may already be
  // INT_MAX.
  if ((v == kModeItems || v == kModeVirtual) && HasScrollBar(false) && vPos < vMax) vPage = clampToInt(vPage + 1LL);
  ScrollItemRange now;
  now.hPos = hPos;
  now.hMax = hMax;
  now.hPage = hPage;
  now.vPos = vPos;
  now.vMax = vMax;
  now.vPage = vPage;
  now.flags = (atFirstColumn ? ScrollItemRange::kFirstColumn : 0u) |
              (atLastColumn ? ScrollItemRange::kLastColumn : 0u) | (atFirstRow ? ScrollItemRange::kFirstRow : 0u) |
              (atLastRow ? ScrollItemRange::kLastRow : 0u);
  if (now == range_) return true;
  // The hook can refuse the change. range_ then keeps the old value, so the same range is offered
  // again on the next call. An unchanged range returns above without calling the hook.
  if (!OnVisibleRangeChanged(now, range_)) return false;
  range_ = now;
  return true;
}

bool CExtScrollItemWnd::SyncVisibleRange(int x, int y, bool apply) {
  const QPoint old = GetScrollPosition();
  int pos[2] = {0, 0}, limit[2] = {0, 0};
  for (int b = kHorz; b <= kVert; ++b) {
    const bool horizontal = b == kHorz;
    // When only measuring, an axis without a bar stays at position 0 and limit 0.
    if (!apply && !HasScrollBar(horizontal)) continue;
    const int wanted = horizontal ? x : y;
    limit[b] = std::max(0, QueryScrollLimit(b));
    // A negative request means keep the current position; either way the result is clamped to 0 up
    // to the limit.
    pos[b] = std::clamp(wanted < 0 ? (horizontal ? old.x() : old.y()) : wanted, 0, limit[b]);
    if (apply && pos[b] != (horizontal ? old.x() : old.y())) ApplyScrollPos(b, pos[b], false);
  }
  QSize page = QueryPageSize(+1);
  page = QSize(std::max(0, page.width()), std::max(0, page.height()));
  // Forgetting the stored range makes the comparison in UpdateVisibleRange see a change even when
  // nothing moved, so the hook is asked again.
  range_.Reset(true);
  range_.Reset(false);
  const bool answer =
      UpdateVisibleRange(pos[0], old.x(), limit[0], page.width(), pos[1], old.y(), limit[1], page.height(), pos[0] == 0,
                         pos[0] == limit[0] && limit[0] >= 1, pos[1] == 0, pos[1] == limit[1] && limit[1] >= 1);
  if (apply) {
    UpdateScrollBars();
    RedrawContents();
  }
  return answer;
}

QSize CExtScrollItemWnd::QueryTotalSize() const {
  QSize total;
  for (bool horizontal : {true, false})
    setComponent(total, horizontal, modeOf(horizontal) == kModeVirtual ? INT_MAX : 0);
  return total;
}

QSize CExtScrollItemWnd::QueryLineSize(int) const {
  QSize line;
  for (bool horizontal : {true, false}) {
    const int mode = modeOf(horizontal);
    // One line step is 3 pixels in pixel mode, one item in the item and virtual modes, and nothing
    // when the axis does not scroll.
    setComponent(line, horizontal, mode == kModeNone ? 0 : mode == kModePixels ? 3 : 1);
  }
  return line;
}

QSize CExtScrollItemWnd::QueryPageSize(int direction) const {
  QSize page;
  const QRect client = const_cast<CExtScrollItemWnd*>(this)->itemClientRect();
  for (bool horizontal : {true, false}) {
    const int mode = modeOf(horizontal);
    int value = 0;
    if (mode == kModePixels)
      value = horizontal ? client.width() : client.height();
    else if (mode != kModeNone)
      value = component(itemsPerPage(direction), horizontal);
    setComponent(page, horizontal, value);
  }
  return page;
}

bool CExtScrollItemWnd::CanHideScrollBar(bool horizontal) const {
  return !(itemStyle_ & (horizontal ? kKeepHorzBar : kKeepVertBar));
}

bool CExtScrollItemWnd::CanTrackThumb(bool horizontal) const {
  // Live thumb tracking is refused in virtual mode whatever the style says, since a thumb position
  // there does not name an item.
  return !(itemStyle_ & (horizontal ? kNoHorzTracking : kNoVertTracking)) && modeOf(horizontal) != kModeVirtual;
}

QPoint CExtScrollItemWnd::GetPaintOffset() const { return {0, 0}; }

void CExtScrollItemWnd::CalcScrollBarState(QSize clientSize, QSize* needed, QSize* range, QPoint* moveTo,
                                           bool insideClient) {
  const QSize bars = CalcScrollBarSizes();
  const QSize total = QueryTotalSize();
  const QPoint current = GetScrollPosition();
  long long rw = static_cast<long long>(total.width()) - clientSize.width();
  long long rh = static_cast<long long>(total.height()) - clientSize.height();
  QPoint to = current;
  const bool hPixels = GetHorzMode() == kModePixels, vPixels = GetVertMode() == kModePixels;
  bool needH = rw > 0;
  if (!needH) to.setX(0);
  // In pixel mode a bar inside the client covers part of it, so the room it takes is added to what
  // must be scrolled on the other axis.
  if (needH && insideClient && vPixels && HasScrollBar(true)) rh += bars.height();
  bool needV = rh > 0;
  if (!needV) {
    to.setY(0);
  } else if (insideClient) {
    if (hPixels && HasScrollBar(false)) rw += bars.width();
    // The vertical bar can make the horizontal one necessary. With a client of 100 by 100, a total
    // of 90 by 120 and existing bars of 16, the excess is -10 and 20; the vertical bar lifts the
    // width to 6, so a horizontal bar is needed and the height becomes 36.
    if (!needH && rw > 0) {
      needH = true;
      if (vPixels && HasScrollBar(true)) rh += bars.height();
    }
  }
  if (rw > 0) to.setX(static_cast<int>(std::min<long long>(to.x(), rw)));
  if (rh > 0) to.setY(static_cast<int>(std::min<long long>(to.y(), rh)));
  // Mode overrides come last so they win over the size arithmetic: an axis without scrolling never
  // needs a bar, and item or virtual axes keep their position instead of being pulled to a pixel
  // excess.
  if (GetHorzMode() == kModeNone) needH = false;
  if (GetVertMode() == kModeNone) needV = false;
  if (GetHorzMode() == kModeItems || GetHorzMode() == kModeVirtual) to.setX(current.x());
  if (GetVertMode() == kModeItems || GetVertMode() == kModeVirtual) to.setY(current.y());
  // The size is used as a pair of flags, 1 or 0 per axis, not as a measurement.
  if (needed) *needed = QSize(needH ? 1 : 0, needV ? 1 : 0);
  if (range) *range = QSize(clampToInt(rw), clampToInt(rh));
  if (moveTo) *moveTo = to;
}

bool CExtScrollItemWnd::HandleScrollCode(unsigned codes, int position, bool doScroll) {
  const QPoint old = GetScrollPosition();
  long long to[2] = {old.x(), old.y()};
  for (int b = kHorz; b <= kVert; ++b) {
    const bool horizontal = b == kHorz;
    // Two codes travel in one value, horizontal in the low byte and vertical in the next, so
    // 0x0300 carries code 3 for the vertical axis only.
    const unsigned code = (codes >> (8 * b)) & 0xFF;
    // A refused thumb track drops the whole request, including any code for the other axis.
    if (code == kThumbTrack && !CanTrackThumb(horizontal)) return false;
    to[b] = scrollCodeTarget(horizontal, code, position, to[b]);
    if (modeOf(horizontal) == kModeVirtual && (code == kThumbTrack || code == kThumbPosition))
      to[b] = to[b] == 0 ? 0 : INT_MAX;
  }
  const QSize by(clampToInt(to[0] - old.x()), clampToInt(to[1] - old.y()));
  const bool moved = HandleScrollBy(by, doScroll);
  if (moved && (GetScrollOptions() & kUpdateOnScroll)) UpdateContents();
  return moved;
}

bool CExtScrollItemWnd::HandleScrollBy(QSize size, bool doScroll) {
  const QPoint old = GetScrollPosition();
  long long now[2] = {old.x(), old.y()};
  int limit[2] = {0, 0};
  for (int b = kHorz; b <= kVert; ++b) {
    const bool horizontal = b == kHorz;
    limit[b] = std::max(0, QueryScrollLimit(b));
    // An axis without a bar ignores its distance and keeps its position. The sum is made in 64
    // bits, so a jump of INT_MAX is clamped and does not wrap.
    if (HasScrollBar(horizontal)) now[b] = std::clamp<long long>(now[b] + component(size, horizontal), 0, limit[b]);
  }
  const QSize page = QueryPageSize(+1);
  const int nx = static_cast<int>(now[0]), ny = static_cast<int>(now[1]);
  // The new range is offered before any position is applied, so a refusal leaves the view where it
  // was.
  if (!UpdateVisibleRange(nx, old.x(), limit[0], page.width(), ny, old.y(), limit[1], page.height(), nx == 0,
                          nx == limit[0] && limit[0] >= 1, ny == 0, ny == limit[1] && limit[1] >= 1))
    return false;
  // A request that moves nothing, or one made with doScroll off, still counts as success: the
  // range has been reported and that is all.
  if ((nx == old.x() && ny == old.y()) || !doScroll) return true;
  const QSize item = QueryItemSize();
  if (nx != old.x()) ApplyScrollPos(kHorz, nx, true);
  if (ny != old.y()) ApplyScrollPos(kVert, ny, true);
  // Contents move against the scroll direction: going from item 10 to 12 with items 20 high shifts
  // them by (10 - 12) * 20 = -40 pixels.
  ScrollContents(clampToInt((static_cast<long long>(old.x()) - nx) * item.width()),
                 clampToInt((static_cast<long long>(old.y()) - ny) * item.height()));
  return true;
}

void CExtScrollItemWnd::applyBarForMode(int bar, bool needed, QSize client, QSize range, int otherBarRoom) {
  const bool horizontal = bar == kHorz;
  long long total = component(QueryTotalSize(), horizontal);
  if (total < 0) total = INT_MAX;
  const int page = component(QueryPageSize(+1), horizontal);
  ScrollInfo info;
  info.mask = ScrollInfo::kRange | ScrollInfo::kPage;
  switch (modeOf(horizontal)) {
    case kModeNone:
      ShowScrollBarCtrl(bar, false);
      break;
    case kModePixels:
      ShowScrollBarCtrl(bar, needed);
      if (!needed) break;
      info.page = component(client, horizontal);
      // The maximum is the last index, plus the room a crossing bar covers: a total of 500 with 16
      // for the other bar gives 515.
      info.max = clampToInt(total - 1 + otherBarRoom);
      if (!ApplyScrollInfo(bar, info, true)) ApplyScrollRange(bar, 0, component(range, horizontal), true);
      break;
    case kModeItems:
      // The bar appears only when the items do not fit on a page: 100 items with 10 per page give
      // a maximum of 99 and a page of 10, while 10 items on that page hide it.
      ShowScrollBarCtrl(bar, page < total);
      if (page >= total) break;
      info.page = page;
      info.max = clampToInt(total - 1);
      if (!ApplyScrollInfo(bar, info, true)) ApplyScrollRange(bar, 0, clampToInt(total), true);
      break;
    default: {
      // An open count: the bar only tells whether the view stands at the start, the end or in between.
      const bool first = IsAtFirstItem(horizontal), last = IsAtLastItem(horizontal);
      ShowScrollBarCtrl(bar, !(first && last));
      if (first && last) break;
      // The position is sent here as well, unlike in the other modes, because it is a marker for
      // start, middle or end and not a place to scroll to.
      info.mask = ScrollInfo::kAll & ~unsigned(ScrollInfo::kTrackPos);
      info.max = INT_MAX;
      info.page = page;
      info.pos = first ? 0 : last ? kVirtualLastPos : kVirtualMiddlePos;
      if (!ApplyScrollInfo(bar, info, true)) ApplyScrollRange(bar, 0, clampToInt(total), true);
      break;
    }
  }
  // The breaks above leave only the switch, so the tracking setting is refreshed for a hidden bar
  // too. An assigned control is preferred to the window's own bar.
  if (QScrollBar* control = GetScrollBarCtrl(bar) ? GetScrollBarCtrl(bar) : ownScrollBar(bar))
    control->setTracking(CanTrackThumb(horizontal));
}

void CExtScrollItemWnd::UpdateScrollBars() {
  // Showing a bar or moving the view can lead back here; the nesting count cuts that off before it
  // can run without end.
  if (updateNesting() > 1) return;
  NestingGuard guard(this);
  QSize client, bars;
  bool inside = true;
  if (!measureForBars(&client, &bars, &inside)) return;
  const QRect visible = GetVisibleRange();
  // CalcScrollBarState compares client and total in the same unit, so an item axis gets its client
  // in whole items: a range of 10 to 15 gives 5.
  if (GetHorzMode() == kModeItems) client.setWidth(visible.right() - visible.left());
  if (GetVertMode() == kModeItems) client.setHeight(visible.bottom() - visible.top());
  const bool usableH = HasScrollBar(true), usableV = HasScrollBar(false);
  QSize needed, range;
  QPoint moveTo;
  CalcScrollBarState(client, &needed, &range, &moveTo, inside);
  // The position is corrected before the bars get their new range and page.
  if (moveTo != GetScrollPosition()) ScrollToPosition(moveTo);
  const bool bothUsable = usableH && usableV;
  applyBarForMode(kHorz, needed.width() != 0, client, range, bothUsable ? bars.width() : 0);
  applyBarForMode(kVert, needed.height() != 0, client, range, bothUsable ? bars.height() : 0);
  // Moves nothing, but passes the range and page that now apply through UpdateVisibleRange.
  HandleScrollBy(QSize(0, 0), false);
  CalcScrollClientRect(true);
  // A bar that appeared or vanished changes the client that was measured at the start, so one more
  // pass works from the new size. The guard is still held here, which limits the repetition.
  if (usableH != HasScrollBar(true) || usableV != HasScrollBar(false)) UpdateScrollBars();
}

}  // namespace velto::toolkit
