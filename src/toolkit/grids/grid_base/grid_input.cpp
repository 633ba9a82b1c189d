/*
 * Turns the grid's mouse, timer and focus events into hover effects, selections, focus moves,
 * drags and row or column resizing. Presses, moves and hovering go through HitTest, which tells
 * what lies under a point. The current mouse mode is kept in tracking_: a left press sets it
 * together with press_ and grabs the mouse, later moves act on it, and CancelMode ends it and
 * clears the shared state. The On... methods here are mostly neutral defaults whose results steer
 * the handlers. Hovering runs only while no mouse mode blocks it and keeps its last cell in
 * hover_.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

#include "toolkit/controls/popup_menu/popup_menu_wnd.h"
#include "toolkit/controls/window/window_relations.h"
#include "toolkit/grids/grid_base/grid_base_wnd.h"
#include "toolkit/grids/grid_base/grid_modifiers.h"
#include "toolkit/grids/scroll/scroll_math.h"

namespace velto::toolkit {

using namespace grid_input;

namespace {

// Any button other than the right and middle ones is reported as 1, the number of the left button.
int buttonNumber(Qt::MouseButton button) { return button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 4 : 1; }

}  // namespace

// Only info.point is read as input; everything found earlier is cleared by Reset, which is why the
// point is saved and put back first. The three switches adapt the result to its use: edges for
// resizing, or the half of a header for dropping.
unsigned CExtGridBaseWnd::HitTest(GridHitInfo& info, bool realignEdges, bool dropLowerEdges, bool computeDropAfter) {
  const QPoint point = info.point;
  info.Reset();
  info.point = point;
  WalkCells(nullptr, false, &info);
  // Cells of the outer areas were walked with their indices as one's complements.
  if ((info.flags & GridHitInfo::kOuter) && info.visibleColumn >= 0) {
    // The complement turns walked values back into indices that count from 0: -1 becomes 0 and -2
    // becomes 1. A corner hit has both its column and its row turned back.
    if (info.flags & (GridHitInfo::kLeftOuter | GridHitInfo::kRightOuter)) info.column = ~info.column;
    if (info.flags & (GridHitInfo::kTopOuter | GridHitInfo::kBottomOuter)) info.row = ~info.row;
  }
  const bool cell = (info.flags & (GridHitInfo::kData | GridHitInfo::kOuter)) && info.column >= 0 && info.row >= 0;
  // A border between two cells is credited to the cell before it, because that is the one a resize
  // changes. A hit on the left edge of column 5 becomes the right edge of column 4. Column 0 and
  // row 0 have no cell before them and stay as they are.
  if (realignEdges && cell) {
    bool moved = false;
    if ((info.flags & GridHitInfo::kLeftEdge) && info.column > 0) {
      --info.column;
      info.flags = (info.flags & ~unsigned(GridHitInfo::kLeftEdge)) | GridHitInfo::kRightEdge;
      moved = true;
    }
    if ((info.flags & GridHitInfo::kTopEdge) && info.row > 0) {
      --info.row;
      info.flags = (info.flags & ~unsigned(GridHitInfo::kTopEdge)) | GridHitInfo::kBottomEdge;
      moved = true;
    }
    if (moved) {
      // The visible numbers go in as copies, so that info keeps its old ones if the neighbour's
      // rectangles can't be calculated.
      int visibleColumn = info.visibleColumn, visibleRow = info.visibleRow;
      if (CalcCellRects(info.column, info.row, info.ColumnKind(), info.RowKind(), &info.outerRect, &info.cellRect,
                        &visibleColumn, &visibleRow)) {
        info.visibleColumn = visibleColumn;
        info.visibleRow = visibleRow;
      }
    }
  }
  // The outer border of the first column or row has no cell before it to resize, so its edge flag
  // is removed and neither the resize cursor nor a resize starts there.
  if (dropLowerEdges) {
    if (info.column == 0) info.flags &= ~unsigned(GridHitInfo::kLeftEdge);
    if (info.row == 0) info.flags &= ~unsigned(GridHitInfo::kTopEdge);
  }
  // Row headers are split by height and column headers by width. With a top of 10 and a height of
  // 21, the second half starts at y = 20. IsEmpty keeps corners out, since they are not header
  // cells.
  if (computeDropAfter && (info.flags & GridHitInfo::kOuter) && !info.IsEmpty()) {
    const QRect& r = info.cellRect;
    const bool outerColumns = (info.flags & (GridHitInfo::kLeftOuter | GridHitInfo::kRightOuter)) != 0;
    const bool second = outerColumns ? point.y() >= r.top() + r.height() / 2 : point.x() >= r.left() + r.width() / 2;
    if (second) info.flags |= GridHitInfo::kSecondHalf;
  }
  return info.flags;
}

// During a resize the cursor stays the same wherever the pointer goes, and the other mouse modes
// leave the cursor as it was. The edge checks below therefore run only when idle, and they expect
// a hit whose edges HitTest has realigned.
bool CExtGridBaseWnd::UpdateCursor(const GridHitInfo& info) {
  if (tracking_ == kTrackColumnResize) {
    setCursor(columnCursor_);
    return true;
  }
  if (tracking_ == kTrackRowResize) {
    setCursor(rowCursor_);
    return true;
  }
  if (tracking_ != kTrackIdle) return true;
  const unsigned style = GetItemStyle();
  if ((style & (kResizeColumnsInHeaders | kResizeRowsInHeaders | kResizeColumnsInData | kResizeRowsInData)) &&
      info.column >= 0 && info.row >= 0 && (info.flags & GridHitInfo::kEdges)) {
    const bool rowEdge = info.flags & (GridHitInfo::kTopEdge | GridHitInfo::kBottomEdge);
    const bool columnEdge = info.flags & (GridHitInfo::kLeftEdge | GridHitInfo::kRightEdge);
    bool rowHeader = false;
    const bool header = info.IsHeaderCell(&rowHeader);
    int minimum = 0, maximum = 0;
    // Row edges are tried before column edges, the same precedence as in startResizeAt. In
    // headers, row headers react only to row edges and column headers only to column edges.
    if (info.IsDataCell() && rowEdge && (style & kResizeRowsInData) &&
        QueryRowResizeRange(info.row, minimum, maximum)) {
      setCursor(rowCursor_);
      return true;
    }
    if (info.IsDataCell() && columnEdge && (style & kResizeColumnsInData) &&
        QueryColumnResizeRange(info.column, minimum, maximum)) {
      setCursor(columnCursor_);
      return true;
    }
    if (header && rowHeader && rowEdge && (style & kResizeRowsInHeaders)) {
      setCursor(rowCursor_);
      return true;
    }
    if (header && !rowHeader && columnEdge && (style & kResizeColumnsInHeaders)) {
      setCursor(columnCursor_);
      return true;
    }
  }
  setCursor(arrowCursor_);
  return true;
}

// Returning false refuses the resize. The limits returned here become trackMin_ and trackMax_,
// between which TrackResize keeps the new width.
bool CExtGridBaseWnd::QueryColumnResizeRange(int, int& minimum, int& maximum) {
  minimum = 0;
  maximum = 0x7FFF;
  return true;
}

// The counterpart for rows: the limits bound the height, and returning false refuses the resize.
bool CExtGridBaseWnd::QueryRowResizeRange(int, int& minimum, int& maximum) {
  minimum = 0;
  maximum = 0x7FFF;
  return true;
}

// While this returns true, OnHoverMove does nothing, and an expand delay that runs out cancels the
// hover instead of showing the popup.
bool CExtGridBaseWnd::IsHoverSuspended() const { return false; }

// Callers pass releaseCapture as false when the mouse grab must survive, as TrackResize does right
// after startResizeAt has taken it.
void CExtGridBaseWnd::CancelHover(bool releaseCapture) {
  for (int id : {kTimerButtonRepeat, kTimerExpandWatch, kTimerExpandDelay, kTimerHoverRetry}) KillGridTimer(id);
  QToolTip::hideText();
  expand_.Dismiss();
  expandTarget_.Reset();
  if (!hover_.IsEmpty()) {
    const GridHitInfo old = hover_;
    // With the same cell as old and new, OnHoverChanged hides the tips but repaints nothing, so
    // the highlight has to be invalidated separately. That needs the rectangles in the old hit and
    // comes before the reset.
    OnHoverChanged(old, old, true);
    InvalidateHoverArea(old);
    hover_.Reset();
    UpdateCursor(GridHitInfo());
  }
  if (releaseCapture && mouseGrabber() == this) releaseMouse();
}

// Tells whether the extended style allows a popup (expand) or a tip for the area of the hit. Edge
// and half flags are masked out first, so 0x111, a top header hit on its top edge, still matches
// 0x101. A corner such as 0x105 matches no side and gets neither.
bool CExtGridBaseWnd::popupBitFor(const GridHitInfo& info, bool expand) const {
  const unsigned ex = GetItemStyleEx();
  const unsigned area = info.flags & (GridHitInfo::kOuter | GridHitInfo::kData | GridHitInfo::kAreaSides);
  unsigned bit = 0;
  if (area == GridHitInfo::kAreaTop)
    bit = expand ? kExpandTop : kTipTop;
  else if (area == GridHitInfo::kAreaBottom)
    bit = expand ? kExpandBottom : kTipBottom;
  else if (area == GridHitInfo::kAreaLeft)
    bit = expand ? kExpandLeft : kTipLeft;
  else if (area == GridHitInfo::kAreaRight)
    bit = expand ? kExpandRight : kTipRight;
  else if ((info.flags & GridHitInfo::kData))
    bit = expand ? kExpandData : kTipData;
  return bit && (ex & bit);
}

// The popup is checked first because it may reach beyond the grid's own rectangle.
bool CExtGridBaseWnd::isOverOwnWindows(QPoint global) const {
  if (expand_.isShown() && expand_.geometry().contains(global)) return true;
  const QPoint local = mapFromGlobal(global);
  if (!rect().contains(local)) return false;
  // Child windows (the scroll bars among them) are other windows.
  return childAt(local) == nullptr;
}

// A null point means the current cursor position, which the retry timer and focusInEvent use
// because they have no mouse event at hand. When the result is false, mouseMoveEvent hands the
// move on to the base class.
bool CExtGridBaseWnd::OnHoverMove(const QPoint* point) {
  if (IsHoverSuspended()) return false;
  // No hover starts under an open popup menu. The timer keeps firing every 10 ms and calls back
  // here once the menu has closed, so the hover appears even if the mouse doesn't move again.
  if (CExtPopupMenuTracker::IsActive()) {
    SetGridTimer(kTimerHoverRetry, 10);
    return false;
  }
  const QPoint p = point ? *point : mapFromGlobal(QCursor::pos());
  // An inactive window, or a pointer above some other window, drops the hover. The result then
  // says whether there was a hover to drop.
  if (!stat_IsChildOrOwnedBy(this, QApplication::activeWindow(), true, true, true) ||
      !isOverOwnWindows(mapToGlobal(p))) {
    const bool had = !hover_.IsEmpty();
    CancelHover(true);
    return had;
  }
  const unsigned ex = GetItemStyleEx();
  const bool hoverBits = (ex & (kHoverData | kHoverOuter)) != 0;
  if (!hoverBits && !(ex & kTipsAndExpand)) return false;
  GridHitInfo hit(p);
  HitTest(hit, false, false, false);
  if (hit.IsEmpty() && hover_.IsEmpty()) return false;
  // The rectangles are compared too, so a cell that has moved under a resting pointer, for
  // instance by scrolling, counts as changed and is repainted.
  const bool same = hit.IsSameCell(hover_, true, true, true);
  // The old cell's tips go first, so that what the new cell arms below stays armed.
  if (hoverBits && !same && !hover_.IsEmpty()) OnHoverChanged(hover_, hit, true);
  // Popups and tips belong to the idle state; in any mouse mode they are taken down. An empty hit
  // takes them down as well.
  if (ex & kTipsAndExpand) {
    if (tracking_ == kTrackIdle) {
      if (hit.IsEmpty()) {
        QToolTip::hideText();
        expand_.Dismiss();
        expandTarget_.Reset();
      } else if (!same) {
        // Where both are allowed, the expanding popup wins over the tip. The target is remembered
        // so that the 200 ms delay isn't restarted for the cell it is already running for, and so
        // that the timer can check that the pointer is still there.
        if (popupBitFor(hit, true)) {
          QToolTip::hideText();
          if (!hit.IsSameCell(expandTarget_, true, true, true)) {
            expandTarget_ = hit;
            StartExpandTimer(hit, 200);
          }
        } else if (popupBitFor(hit, false)) {
          expand_.Dismiss();
          expandTarget_.Reset();
          OnHoverTip(hit);
        }
      }
    } else {
      QToolTip::hideText();
      expand_.Dismiss();
      expandTarget_.Reset();
    }
  }
  if (!hoverBits) return false;
  if (same) {
    OnHoverChanged(hover_, hit, false);
  } else if ((hit.IsDataCell() && (ex & kHoverData)) || (hit.IsHeaderCell() && (ex & kHoverOuter))) {
    OnHoverChanged(hover_, hit, false);
  }
  // The hit is stored even when it is empty; this is how moving from a cell onto empty space ends
  // the hover.
  hover_ = hit;
  // The cursor needs its own hit test with realigned edges: on the left edge of column 5 the
  // hovered cell is still in column 5, while the cursor is about resizing column 4.
  GridHitInfo cursorHit(p);
  HitTest(cursorHit, true, true, false);
  UpdateCursor(cursorHit);
  return true;
}

// Called both for entering and for leaving a cell. Tips are hidden before the style is checked,
// because they can be on while hover effects are off.
void CExtGridBaseWnd::OnHoverChanged(const GridHitInfo& oldHover, const GridHitInfo& newHover, bool hideTips) {
  if (hideTips) {
    QToolTip::hideText();
    expand_.Dismiss();
    expandTarget_.Reset();
  }
  if (!(GetItemStyleEx() & (kHoverData | kHoverOuter))) return;
  // An unchanged cell is not repainted, which avoids needless painting on each small mouse move.
  if (oldHover.IsSameCell(newHover, true, true, true)) return;
  if (!oldHover.IsEmpty() && oldHover.HasRect()) InvalidateHoverArea(oldHover);
  if (!newHover.IsEmpty() && newHover.HasRect()) InvalidateHoverArea(newHover);
}

// Row and column highlights reach across the whole client area, so whole strips are repainted. For
// an outer rectangle at (50, 40) of 80 x 20 in a client area of 600 x 400, the row bits repaint
// 600 x 20 and the column bits 80 x 400.
void CExtGridBaseWnd::InvalidateHoverArea(const GridHitInfo& info) {
  const unsigned ex = GetItemStyleEx();
  if (!(ex & kHoverHighlights)) return;
  const QRect client = clientRect();
  if (ex & (kHoverRowCells | kHoverRowHeaders))
    update(QRect(client.left(), info.outerRect.top(), client.width(), info.outerRect.height()));
  if (ex & (kHoverColumnCells | kHoverColumnHeaders))
    update(QRect(info.outerRect.left(), client.top(), info.outerRect.width(), client.height()));
  if ((info.IsDataCell() && (ex & kHoverCell)) || (info.IsHeaderCell() && (ex & kHoverHeaderLine)))
    update(info.outerRect);
}

// The second argument is 1 for a press, 2 for a double click and 0 for a release. handleLeftPress
// also calls it with 3 before an ordinary selecting press. Returning true consumes the event and
// stops the caller's own handling; this default consumes nothing.
bool CExtGridBaseWnd::OnMouseClick(int, int, unsigned, QPoint) {
  if (expand_.isShown()) CancelMode();
  return false;
}

// The key takes down the expanded popup but still counts as unhandled.
bool CExtGridBaseWnd::OnKeyEvent(bool, int, int, unsigned) {
  if (expand_.isShown()) {
    expand_.Dismiss();
    expandTarget_.Reset();
  }
  return false;
}

// Returning false reports to EditCell's caller that no editor was opened.
bool CExtGridBaseWnd::BeginCellEdit(int, int, int, int, int, int, const QRect&, const QRect&) { return false; }

// A negative index stands for the focused cell's column or row. Corners can't be edited, and
// without a usable index the call fails.
bool CExtGridBaseWnd::EditCell(int column, int row, int columnKind, int rowKind) {
  if (columnKind != 0 && rowKind != 0) return false;
  if (column < 0) column = focus_.x();
  if (row < 0) row = focus_.y();
  if (column < 0 || row < 0) return false;
  // Scrolling comes first, because the rectangles taken below must describe the place where the
  // cell ends up. Header indices are not scrolled to.
  if (columnKind == 0) EnsureColumnVisible(column, true);
  if (rowKind == 0) EnsureRowVisible(row, true);
  QRect outer, cell;
  int visibleColumn = 0, visibleRow = 0;
  if (!CalcCellRects(column, row, columnKind, rowKind, &outer, &cell, &visibleColumn, &visibleRow)) return false;
  return BeginCellEdit(visibleColumn, visibleRow, column, row, columnKind, rowKind, outer, cell);
}

// An extent of 0 gives the line on the cell's near edge; a positive one gives the last pixel of
// the resized cell. With a left edge at 100, an extent of 50 puts the line at x = 149. It needs
// tracking_ and press_ to be set, and the qualified call bypasses any override of
// CalcScrollClientRect.
QRect CExtGridBaseWnd::resizeLineRect(int extent) const {
  const bool column = tracking_ == kTrackColumnResize;
  const QRect span = const_cast<CExtGridBaseWnd*>(this)->CExtScrollWnd::CalcScrollClientRect(false, nullptr);
  const QRect& cell = press_.cellRect;
  const int edge = column ? cell.left() : cell.top();
  const int at = extent > 0 ? edge + extent - 1 : edge;
  return column ? QRect(at, span.top(), 1, span.height()) : QRect(span.left(), at, span.width(), 1);
}

// Slot 1 of resizeLines_ is the line that follows the pointer; slot 0, set once in TrackResize,
// marks the edge that stays in place.
void CExtGridBaseWnd::toggleResizeLine(int extent) {
  // The line is drawn last in each paint; moving it repaints where it was and where it goes.
  ResizeLine& line = resizeLines_[1];
  if (line.shown) update(line.rect);
  line.rect = resizeLineRect(extent);
  line.shown = true;
  update(line.rect);
}

// Runs in three phases: start, any number of moves (both switches false), and end. In live mode
// each new size is applied at once; otherwise only two lines are shown and the size is applied at
// the end. Outside the two resize modes it does nothing.
void CExtGridBaseWnd::TrackResize(bool start, bool end, QPoint point) {
  const bool column = tracking_ == kTrackColumnResize;
  if (!column && tracking_ != kTrackRowResize) return;
  const bool live = (GetItemStyle() & (column ? kLiveColumnResize : kLiveRowResize)) != 0;
  const QRect& cell = press_.cellRect;
  const int index = column ? press_.column : press_.row;
  const int pressedExtent = column ? cell.width() : cell.height();
  // The point is not used here: the last extent tracked counts. A press and release without a
  // change of size applies nothing. CancelMode is the caller, so whatever ends the mode goes this
  // way.
  if (end) {
    if (!live) {
      for (ResizeLine& line : resizeLines_) {
        if (line.shown) update(line.rect);
        line.shown = false;
      }
    }
    if (trackExtent_ != pressedExtent) OnResizeApply(column, index, trackExtent_);
    return;
  }
  if (start) {
    // The grip is the distance from the pointer to the cell's far edge, kept so that the edge
    // doesn't jump to the pointer. For a cell from x = 100 with width 50, a press at 147 gives 150
    // - 147 = 3. Moving to 160 then gives 160 - (100 - 3) = 63, which is 13 more for 13 pixels of
    // movement.
    grip_ = QPoint(cell.right() + 1 - point.x(), cell.bottom() + 1 - point.y());
    // The hover goes, but the grab taken by startResizeAt must stay.
    CancelHover(false);
    repaint();
    UpdateCursor(press_);
    if (!live) {
      resizeLines_[0].rect = resizeLineRect(0);
      resizeLines_[0].shown = true;
      update(resizeLines_[0].rect);
      toggleResizeLine(trackExtent_);
    }
  }
  const long long extent = column ? static_cast<long long>(point.x()) - (cell.left() - grip_.x())
                                  : static_cast<long long>(point.y()) - (cell.top() - grip_.y());
  // The value is limited while still 64 bits wide and only then narrowed, so the conversion can't
  // overflow. std::clamp requires a lower bound no greater than the upper one; if the maximum is
  // below the minimum, the minimum is used for both.
  const int limited = static_cast<int>(std::clamp<long long>(extent, trackMin_, std::max(trackMin_, trackMax_)));
  if (limited == trackExtent_) return;
  trackExtent_ = limited;
  if (live)
    OnResizeApply(column, index, limited);
  else
    toggleResizeLine(limited);
}

// Receives true for a column or false for a row, then the index and the new extent. In live mode
// it is called repeatedly during one drag.
void CExtGridBaseWnd::OnResizeApply(bool, int, int) {}
bool CExtGridBaseWnd::OnHoverTip(const GridHitInfo&) { return false; }

// A delay of 0 comes from the expand timer once it has run out and means that the popup is due
// now. This default shows nothing and reports false.
bool CExtGridBaseWnd::StartExpandTimer(const GridHitInfo&, int delay) {
  if (delay == 0) return false;
  SetGridTimer(kTimerExpandDelay, delay);
  return true;
}

bool CExtGridBaseWnd::OnPaintExpandedContent(ItemContentPaintRequest&) { return false; }
bool CExtGridBaseWnd::OnEnterKey(int) { return false; }
// While this is false, OnPressSelected refuses every press, and presses on selected cells are
// handled like any others.
bool CExtGridBaseWnd::CanDragSelection() const { return false; }
// Movement up to and including these distances still counts as a click: with 3, a move of 3 pixels
// waits and one of 4 starts the drag.
QSize CExtGridBaseWnd::GetDragThreshold() const { return {3, 3}; }

// Decides whether a press may become a drag of the selection. Returning true makes handleLeftPress
// wait in kTrackPressSelected without changing the selection further; returning false continues
// with the ordinary press.
bool CExtGridBaseWnd::OnPressSelected(const GridHitInfo& info) {
  const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
  if (!CanDragSelection() || !info.IsDataCell() || (mods & (Qt::ShiftModifier | Qt::AltModifier)) ||
      (GetItemStyle() & kSelectionMask) == kSelectNone)
    return false;
  dragStart_ = info;
  const QPoint cell(info.column, info.row);
  SetFocusedCell(cell, false, false, false, false);
  RedrawContents();
  // A cell that is already selected keeps the whole selection, since that is what would be
  // dragged. Any clicking effect is put off until handleLeftRelease.
  if (IsCellSelected(info.column, info.row)) return true;
  const bool ctrl = (mods & Qt::ControlModifier) != 0;
  const bool ranges = (GetItemStyle() & (kRangeAlongRows | kRangeAlongColumns)) != 0;
  // An unselected cell is selected first, so that one press can both select and drag it. With Ctrl
  // the result is false, and the press goes on as an ordinary one.
  SelectFocusExtent(cell, !ctrl || !ranges, false, true);
  return !ctrl && GetAreaCount() > 0;
}

void CExtGridBaseWnd::BeginDragSelection(const GridHitInfo&) {}

// The common way out of each mouse mode, also used when focus, window activation or visibility is
// lost. The state bit stops nested calls, since hiding the editor or releasing the mouse can set
// off events that lead back here.
void CExtGridBaseWnd::CancelMode() {
  if (stateBits_ & kStateCancelling) return;
  stateBits_ |= kStateCancelling;
  if (QWidget* editor = editor_) {
    // The member is cleared before the editor is hidden, so handlers that run meanwhile no longer
    // see an editor. Deletion is deferred because this call may come from within one of the
    // editor's own events.
    editor_ = nullptr;
    if (editor->mouseGrabber() == editor) editor->releaseMouse();
    editor->hide();
    editor->deleteLater();
  }
  QToolTip::hideText();
  expand_.Dismiss();
  expandTarget_.Reset();
  // This has to come before the resets below: ending a resize reads tracking_, press_ and
  // trackExtent_.
  if (tracking_ == kTrackColumnResize || tracking_ == kTrackRowResize) TrackResize(false, true, QPoint());
  tracking_ = kTrackIdle;
  trackMin_ = trackMax_ = trackExtent_ = 0;
  press_.Reset();
  CancelHover(true);
  if (mouseGrabber() == this) releaseMouse();
  stateBits_ &= ~unsigned(kStateCancelling);
}

// The ids from kTimerButtonRepeat to kTimerHoverRetry are consecutive and index timers_. Any other
// id gives null, which the timer methods below silently ignore.
QBasicTimer* CExtGridBaseWnd::timerFor(int id) {
  return id >= kTimerButtonRepeat && id <= kTimerHoverRetry ? &timers_[id - kTimerButtonRepeat] : nullptr;
}

const QBasicTimer* CExtGridBaseWnd::timerFor(int id) const {
  return id >= kTimerButtonRepeat && id <= kTimerHoverRetry ? &timers_[id - kTimerButtonRepeat] : nullptr;
}

// Starting a timer that is already running restarts it with the new interval.
void CExtGridBaseWnd::SetGridTimer(int id, int milliseconds) {
  if (QBasicTimer* timer = timerFor(id)) timer->start(milliseconds, this);
}

void CExtGridBaseWnd::KillGridTimer(int id) {
  if (QBasicTimer* timer = timerFor(id)) timer->stop();
}

bool CExtGridBaseWnd::IsGridTimerActive(int id) const {
  const QBasicTimer* timer = timerFor(id);
  return timer && timer->isActive();
}

// Translates Qt's timer id back to the grid's own. A stopped QBasicTimer has id 0, which no
// running timer uses, so it can't match.
void CExtGridBaseWnd::timerEvent(QTimerEvent* event) {
  for (int id = kTimerButtonRepeat; id <= kTimerHoverRetry; ++id) {
    if (timers_[id - kTimerButtonRepeat].timerId() == event->timerId()) {
      OnGridTimer(id);
      return;
    }
  }
  CExtScrollItemWnd::timerEvent(event);
}

void CExtGridBaseWnd::OnGridTimer(int id) {
  switch (id) {
    case kTimerHoverRetry:
      // The timer is left running while the menu is open, and so it tries again at the next tick.
      if (CExtPopupMenuTracker::IsActive()) return;
      KillGridTimer(kTimerHoverRetry);
      OnHoverMove(nullptr);
      return;
    case kTimerExpandDelay: {
      // Qt's basic timers repeat, so the delay is stopped here to fire just once.
      KillGridTimer(kTimerExpandDelay);
      KillGridTimer(kTimerExpandWatch);
      if (tracking_ != kTrackIdle) return;
      const Qt::MouseButtons buttons = QApplication::mouseButtons();
      // The conditions may have changed during the delay, so they are all checked again before
      // anything is shown.
      bool show = (GetItemStyleEx() & kTipsAndExpand) && noModifiers(QApplication::keyboardModifiers()) &&
                  !(buttons & (Qt::LeftButton | Qt::MiddleButton)) && !IsHoverSuspended() &&
                  !CExtPopupMenuTracker::IsActive() &&
                  stat_IsChildOrOwnedBy(this, QApplication::activeWindow(), true, true, true);
      if (show) {
        // The pointer must still be on the cell the delay was started for; otherwise the hover is
        // cancelled.
        GridHitInfo hit(mapFromGlobal(QCursor::pos()));
        HitTest(hit, false, false, false);
        show = hit.IsSameCell(expandTarget_, true, true, true);
        if (show) {
          StartExpandTimer(hit, 0);
          // Once shown, the popup is polled every 20 ms, and the watch takes it down as soon as
          // the pointer is outside its geometry.
          if (expand_.isShown()) SetGridTimer(kTimerExpandWatch, 20);
          return;
        }
      }
      CancelHover(true);
      return;
    }
    case kTimerExpandWatch:
      if (expand_.isShown() && expand_.geometry().contains(QCursor::pos())) return;
      KillGridTimer(kTimerExpandWatch);
      expand_.Dismiss();
      expandTarget_.Reset();
      return;
    default:
      return;
  }
}

void CExtGridBaseWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    handleLeftPress(event);
    return;
  }
  // Pressing another button during a mouse mode only ends that mode; the press itself is used up.
  if (tracking_ != kTrackIdle) {
    CancelMode();
    return;
  }
  if (!OnMouseClick(buttonNumber(event->button()), 1, keyFlags(event->buttons(), event->modifiers()),
                    event->position().toPoint()))
    CExtScrollItemWnd::mousePressEvent(event);
}

// Qt delivers the second press of a double click here instead of as a press, so it doesn't run
// through handleLeftPress and starts no selection or resize.
void CExtGridBaseWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton && tracking_ != kTrackIdle) {
    CancelMode();
    return;
  }
  if (!OnMouseClick(buttonNumber(event->button()), 2, keyFlags(event->buttons(), event->modifiers()),
                    event->position().toPoint()))
    CExtScrollItemWnd::mouseDoubleClickEvent(event);
}

// Expects a hit with realigned edges, so that its column or row is the one to be resized. Returns
// false, without entering a mode, when the press is not on an edge that may be resized.
bool CExtGridBaseWnd::startResizeAt(const GridHitInfo& hit, QPoint point) {
  const unsigned style = GetItemStyle();
  if (!(style & (kResizeColumnsInHeaders | kResizeRowsInHeaders | kResizeColumnsInData | kResizeRowsInData)) ||
      hit.column < 0 || hit.row < 0 || !(hit.flags & GridHitInfo::kEdges))
    return false;
  const bool rowEdge = hit.flags & (GridHitInfo::kTopEdge | GridHitInfo::kBottomEdge);
  const bool columnEdge = hit.flags & (GridHitInfo::kLeftEdge | GridHitInfo::kRightEdge);
  bool rowHeader = false;
  const bool header = hit.IsHeaderCell(&rowHeader);
  int state = kTrackIdle;
  // The row is considered before the column when a data cell is pressed where both edges meet. The
  // query fills in the limits that the whole drag will use.
  if ((hit.IsDataCell() && rowEdge && (style & kResizeRowsInData)) ||
      (header && rowHeader && rowEdge && (style & kResizeRowsInHeaders))) {
    if (QueryRowResizeRange(hit.row, trackMin_, trackMax_)) {
      trackExtent_ = hit.cellRect.height();
      state = kTrackRowResize;
    }
  } else if ((hit.IsDataCell() && columnEdge && (style & kResizeColumnsInData)) ||
             (header && !rowHeader && columnEdge && (style & kResizeColumnsInHeaders))) {
    if (QueryColumnResizeRange(hit.column, trackMin_, trackMax_)) {
      trackExtent_ = hit.cellRect.width();
      state = kTrackColumnResize;
    }
  }
  if (state == kTrackIdle) return false;
  // The mode and the pressed cell must be in place before TrackResize runs, since it works from
  // both. The grab keeps the moves coming when the pointer leaves the grid.
  tracking_ = state;
  UpdateCursor(hit);
  press_ = hit;
  grabMouse();
  TrackResize(true, false, point);
  return true;
}

// The state chosen here decides in handleTrackingMove which kinds of cells the drag reacts to and
// whether rows, columns or both move.
void CExtGridBaseWnd::startSelectionTracking(int state, const GridHitInfo& hit) {
  tracking_ = state;
  press_ = hit;
  grabMouse();
  UpdateCursor(hit);
}

// The top left of the last area is the anchor and stays; only the opposite corner is replaced. The
// rectangle may run backwards: with the anchor in row 5 and the second point in row 2, it has top
// 5 and bottom 2. Callers must make sure that selection_ isn't empty.
void CExtGridBaseWnd::extendLastArea(QPoint second) {
  const QRect last = selection_.back();
  SetArea(static_cast<int>(selection_.size()) - 1, QRect(last.topLeft(), second), true);
}

// Handles row and column headers with the same steps, swapping the axes by rowHeader. Returning
// false means that this header selects nothing, and the caller passes the event to the base class.
bool CExtGridBaseWnd::pressHeader(const GridHitInfo& hit, const PressContext& press) {
  bool rowHeader = false;
  if (!hit.IsHeaderCell(&rowHeader)) return false;
  const unsigned style = press.style;
  const bool range = rowHeader ? press.alongRows : press.alongColumns;
  const unsigned allowed = rowHeader ? kRowHeadersSelectRows : kColumnHeadersSelectColumns;
  const unsigned wholeKind = rowHeader ? kSelectRows : kSelectColumns;
  const int across = rowHeader ? press.columns : press.rows;
  // The style must let this header select, there must be at least one cell across, and the
  // selection must be by whole lines of this kind or by cells with ranges in this direction.
  if (!(style & allowed) || across < 1 || !(press.kind == wholeKind || (press.kind == kSelectCells && range)))
    return false;
  const int index = rowHeader ? hit.row : hit.column;
  // The area is anchored at the far end from the header that was pressed.
  const bool nearStart = hit.flags & (rowHeader ? GridHitInfo::kLeftOuter : GridHitInfo::kTopOuter);
  // With 10 columns, pressing the left header of row 3 makes an area from (9, 3) to (0, 3), while
  // the right header makes it from (0, 3) to (9, 3).
  const int from = nearStart ? across - 1 : 0, to = nearStart ? 0 : across - 1;
  const QRect area =
      rowHeader ? QRect(QPoint(from, index), QPoint(to, index)) : QRect(QPoint(index, from), QPoint(index, to));
  const auto focusOn = [&](int i) { return rowHeader ? QPoint(focus_.x(), i) : QPoint(i, focus_.y()); };
  const auto show = [&](int i) { rowHeader ? EnsureRowVisible(i, true) : EnsureColumnVisible(i, true); };
  // Shift stretches the last area to the pressed line and leaves its other axis alone. If the area
  // already ends there, nothing is done, but the press still counts as handled.
  if (range && press.shiftAlone && !selection_.isEmpty()) {
    const QRect last = selection_.back();
    if ((rowHeader ? last.bottom() : last.right()) != index) {
      SetFocusedCell(focusOn(index), false, false, false, false);
      extendLastArea(rowHeader ? QPoint(last.right(), index) : QPoint(index, last.bottom()));
      show(index);
    }
    return true;
  }
  if (!(style & kFocusFollowsArea)) SetFocusedCell(focusOn(index), false, false, false, false);
  SelectArea(area, press.replace, false, true);
  show(index);
  // Dragging on from the header makes sense only where ranges are allowed in its direction.
  if ((style & kDragExtendsSelection) && range)
    startSelectionTracking(rowHeader ? kTrackRowHeaders : kTrackColumnHeaders, hit);
  return true;
}

// Selects the whole column or row of the pressed data cell, for the selection kinds that work by
// whole lines.
void CExtGridBaseWnd::pressDataBand(const GridHitInfo& hit, const PressContext& press) {
  const bool byColumns = press.kind == kSelectColumns;
  const bool range = byColumns ? press.alongColumns : press.alongRows;
  const int column = hit.column, row = hit.row;
  const bool bandSelected = byColumns ? IsCellSelected(column, -1) : IsCellSelected(-1, row);
  // A press that may start dragging the selection is left to the drag logic.
  if (range && CanDragSelection() && (press.none || (press.ctrlAlone && !press.replace && bandSelected))) return;
  // Only the band's own axis moves; the other end of the last area and the focus on the other axis
  // keep their values.
  if (range && press.shiftAlone && !selection_.isEmpty()) {
    const QRect last = selection_.back();
    if (byColumns) {
      SetFocusedCell(QPoint(column, focus_.y()), false, false, false, false);
      extendLastArea(QPoint(column, last.bottom()));
      EnsureColumnVisible(column, true);
    } else {
      SetFocusedCell(QPoint(focus_.x(), row), false, false, false, false);
      extendLastArea(QPoint(last.right(), row));
      EnsureRowVisible(row, true);
    }
    return;
  }
  if (!(press.style & kFocusFollowsArea)) SetFocusedCell(QPoint(column, row), false, false, false, false);
  // The lower limit of 0 keeps the far end from becoming -1 when there are no rows or columns; the
  // area then covers index 0 only.
  const QRect area = byColumns ? QRect(QPoint(column, 0), QPoint(column, std::max(0, press.rows - 1)))
                               : QRect(QPoint(0, row), QPoint(std::max(0, press.columns - 1), row));
  SelectArea(area, press.replace, false, true);
  if (byColumns)
    EnsureColumnVisible(column, true);
  else
    EnsureRowVisible(row, true);
  if ((press.style & kDragExtendsSelection) && range)
    startSelectionTracking(byColumns ? kTrackDataColumns : kTrackDataRows, hit);
}

// Cells beyond the counts are ignored, except in a direction that is in virtual mode, where the
// count sets no limit.
void CExtGridBaseWnd::pressDataCell(const GridHitInfo& hit, const PressContext& press) {
  const int column = hit.column, row = hit.row;
  const QPoint cell(column, row);
  const bool columnExists = column < press.columns || GetHorzMode() == kModeVirtual;
  const bool rowExists = row < press.rows || GetVertMode() == kModeVirtual;
  if (!columnExists || !rowExists) return;
  const bool anyRange = press.alongRows || press.alongColumns;
  // When the press replaces the selection, moving the focus is the only call made here, with all
  // four of its switches on.
  if (press.replace) {
    SetFocusedCell(cell, true, true, true, true);
  } else if (anyRange && CanDragSelection() && (press.none || (press.ctrlAlone && IsCellSelected(column, row)))) {
    // Left to the drag logic.
    return;
  } else if (anyRange && press.shiftAlone && !selection_.isEmpty()) {
    const QRect last = selection_.back();
    // An axis without ranges keeps the end of the last area. If only rows may grow and the last
    // area is (2, 1) to (2, 3), Shift with a press at column 5, row 7 gives the end (2, 7).
    const QPoint second(press.alongColumns ? column : last.right(), press.alongRows ? row : last.bottom());
    SetFocusedCell(QPoint(press.alongColumns ? column : focus_.x(), press.alongRows ? row : focus_.y()), false, false,
                   false, false);
    extendLastArea(second);
  } else {
    if (!(press.style & kFocusFollowsArea)) SetFocusedCell(cell, true, true, false, false);
    SelectFocusExtent(cell, false, false, true);
  }
  // The branches that changed the focus or the selection meet here, so a drag can go on from a
  // replaced, an extended or an added area.
  if (!(press.style & kDragExtendsSelection) || !anyRange) return;
  startSelectionTracking(press.alongRows && press.alongColumns ? kTrackCellsBoth
                         : press.alongRows                     ? kTrackCellsAlongRows
                                                               : kTrackCellsAlongColumns,
                         hit);
}

// The order sets the priority: a running mode ends first, then OnMouseClick may consume the press,
// then come resizing, a possible drag of the selection, and finally selecting.
void CExtGridBaseWnd::handleLeftPress(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const unsigned flags = keyFlags(event->buttons(), event->modifiers());
  if (tracking_ != kTrackIdle) {
    CancelMode();
    // CancelMode returns at once when it is already running further up the call chain, so the mode
    // may still be set here.
    if (tracking_ != kTrackIdle) return;
  }
  if ((mouseActivate_ == 1 || mouseActivate_ == 2) && !hasFocus()) setFocus(Qt::MouseFocusReason);
  if (OnMouseClick(1, 1, flags, point)) return;
  GridHitInfo hit(point);
  HitTest(hit, true, true, false);
  if (startResizeAt(hit, point)) return;
  // The first hit had its edges realigned for resizing; selecting needs the cell really under the
  // pointer. A press on the left edge of column 5 may resize column 4, but if it doesn't, it
  // selects in column 5.
  hit = GridHitInfo(point);
  HitTest(hit, false, false, false);
  if (OnPressSelected(hit)) {
    tracking_ = kTrackPressSelected;
    press_ = hit;
    grabMouse();
    return;
  }
  PressContext press;
  press.style = GetItemStyle();
  press.kind = press.style & kSelectionMask;
  if (press.kind == kSelectNone || (hit.column < 0 && hit.row < 0)) {
    CExtScrollItemWnd::mousePressEvent(event);
    return;
  }
  const Modifiers mods = modifiersOf(event->modifiers());
  press.ctrlAlone = mods == Modifiers::Ctrl;
  press.shiftAlone = mods == Modifiers::Shift;
  // This covers every result other than Ctrl alone and Shift alone, not just a press without
  // modifiers.
  press.none = !press.ctrlAlone && !press.shiftAlone;
  // Existing areas survive only if the style allows several and the press has Ctrl alone or Shift
  // alone.
  press.replace = !((press.style & kMultipleAreas) && (press.ctrlAlone || press.shiftAlone));
  press.alongRows = press.style & kRangeAlongRows;
  press.alongColumns = press.style & kRangeAlongColumns;
  press.columns = GetColumnCount();
  press.rows = GetRowCount();
  // A second chance for OnMouseClick to take the press, now that resizing and dragging are ruled
  // out.
  if (press.none && OnMouseClick(1, 3, flags, point)) return;
  if (hit.flags & GridHitInfo::kOuter) {
    if (!pressHeader(hit, press)) CExtScrollItemWnd::mousePressEvent(event);
    return;
  }
  if (!hit.IsDataCell()) {
    CExtScrollItemWnd::mousePressEvent(event);
    return;
  }
  if (press.kind == kSelectColumns || press.kind == kSelectRows)
    pressDataBand(hit, press);
  else
    pressDataCell(hit, press);
}

// Continues whichever mode the press began: a resize, the wait for a drag, or a growing selection.
void CExtGridBaseWnd::handleTrackingMove(QPoint point) {
  if (tracking_ == kTrackColumnResize || tracking_ == kTrackRowResize) {
    TrackResize(false, false, point);
    return;
  }
  if (tracking_ == kTrackPressSelected) {
    GridHitInfo hit(point);
    HitTest(hit, false, false, false);
    const QSize threshold = GetDragThreshold();
    const QPoint moved = point - press_.point;
    // The drag begins when the pointer leaves the pressed cell, even by a pixel, or moves beyond
    // the threshold inside it. Rectangles are not compared here, only the area and the index.
    if (hit.IsSameCell(press_, false, false, false) && std::abs(moved.x()) <= threshold.width() &&
        std::abs(moved.y()) <= threshold.height())
      return;
    // Letting go of the mouse ends the tracking, as every lost capture does: the drag starts once, and the
    // release that ends it no longer counts as a click on the pressed cell.
    const GridHitInfo pressed = press_;
    // The pressed cell was copied because CancelMode resets press_, and the drag still needs it.
    CancelMode();
    BeginDragSelection(pressed);
    return;
  }
  if (selection_.isEmpty()) return;
  // Scrolling precedes the hit test because it changes which cell is under the pointer.
  ScrollToPoint(point);
  GridHitInfo hit(point);
  HitTest(hit, false, false, false);
  const unsigned style = GetItemStyle();
  // Here a is the anchor and b the end that follows the pointer. Dragging from row 3 to row 6
  // along rows in column 2 keeps a at (2, 3) and takes b to (2, 6).
  QPoint a = selection_.back().topLeft(), b = selection_.back().bottomRight();
  bool rowHeader = false;
  const bool header = hit.IsHeaderCell(&rowHeader);
  const bool data = hit.IsDataCell();
  bool rowMoves = false, columnMoves = false;
  // Each mode accepts only certain areas. Cell drags along one axis also go on over that axis's
  // headers, whereas a drag along both needs a data cell, as a header gives only one usable index.
  switch (tracking_) {
    case kTrackRowHeaders:
      rowMoves = header && rowHeader;
      break;
    case kTrackColumnHeaders:
      columnMoves = header && !rowHeader;
      break;
    case kTrackDataRows:
      rowMoves = data;
      break;
    case kTrackDataColumns:
      columnMoves = data;
      break;
    case kTrackCellsAlongRows:
      rowMoves = data || (header && rowHeader);
      break;
    case kTrackCellsAlongColumns:
      columnMoves = data || (header && !rowHeader);
      break;
    case kTrackCellsBoth:
      rowMoves = columnMoves = data;
      break;
    default:
      return;
  }
  bool changed = false;
  // Only a change of index counts, so moving within the same cell doesn't select again.
  if (rowMoves && hit.row >= 0 && hit.row != b.y()) {
    b.setY(hit.row);
    if ((tracking_ == kTrackRowHeaders || tracking_ == kTrackDataRows) && !(style & kRangeAlongRows)) a.setY(hit.row);
    changed = true;
  }
  if (columnMoves && hit.column >= 0 && hit.column != b.x()) {
    b.setX(hit.column);
    if ((tracking_ == kTrackColumnHeaders || tracking_ == kTrackDataColumns) && !(style & kRangeAlongColumns))
      a.setX(hit.column);
    changed = true;
  }
  if (!changed) return;
  // The focus follows the moving end, but just on the axes this drag controls.
  if (!(style & kFocusFollowsArea)) {
    QPoint f = focus_;
    if (rowMoves) f.setY(b.y());
    if (columnMoves) f.setX(b.x());
    SetFocusedCell(f, false, false, false, false);
  }
  SelectArea(QRect(a, b), false, true, true);
}

void CExtGridBaseWnd::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (tracking_ != kTrackIdle) {
    if (mouseGrabber() != this && tracking_ != kTrackPressSelected) {
      // The grab went to another window: every mouse mode ends.
      CancelMode();
      return;
    }
    handleTrackingMove(point);
    return;
  }
  // When idle, the cursor is set before the hover is handled, so resize cursors also work with
  // hover effects and tips turned off.
  GridHitInfo cursorHit(point);
  HitTest(cursorHit, true, true, false);
  UpdateCursor(cursorHit);
  if (!OnHoverMove(&point)) CExtScrollItemWnd::mouseMoveEvent(event);
}

void CExtGridBaseWnd::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() != Qt::LeftButton) {
    // As with presses, releasing another button during a mouse mode only ends the mode.
    if (tracking_ != kTrackIdle) {
      CancelMode();
      return;
    }
    if (!OnMouseClick(buttonNumber(event->button()), 0, keyFlags(event->buttons(), event->modifiers()), point))
      CExtScrollItemWnd::mouseReleaseEvent(event);
    return;
  }
  handleLeftRelease(event);
}

// Finishes a press on the selection that never became a drag: the click that the press held back
// is carried out now. In other modes the release only ends the mode and isn't reported to
// OnMouseClick.
void CExtGridBaseWnd::handleLeftRelease(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (tracking_ == kTrackPressSelected && CanDragSelection()) {
    // The mode ends before the hit test and the selecting, so these run in the idle state. The hit
    // is taken at the release point, and nothing is selected if that is not a data cell or if
    // modifiers other than Ctrl are held.
    CancelMode();
    const Modifiers mods = modifiersOf(event->modifiers());
    GridHitInfo hit(point);
    HitTest(hit, false, false, false);
    if (!hit.IsDataCell() || (mods != Modifiers::None && mods != Modifiers::Ctrl)) return;
    const unsigned style = GetItemStyle();
    const unsigned kind = style & kSelectionMask;
    const QPoint cell(hit.column, hit.row);
    // A plain click reduces the selection that was kept for dragging to the clicked cell's extent.
    if (mods == Modifiers::None) {
      SelectFocusExtent(cell, true, false, false);
      SetFocusedCell(cell, true, true, false, false);
      RedrawContents();
      return;
    }
    bool replace = !(style & kMultipleAreas);
    const bool selected = kind == kSelectColumns ? IsCellSelected(hit.column, -1)
                          : kind == kSelectRows  ? IsCellSelected(-1, hit.row)
                                                 : IsCellSelected(hit.column, hit.row);
    const bool rangeBit = kind == kSelectColumns ? (style & kRangeAlongColumns) != 0
                          : kind == kSelectRows  ? (style & kRangeAlongRows) != 0
                                                 : (style & (kRangeAlongRows | kRangeAlongColumns)) != 0;
    // Ctrl acts only on something already selected, and only where several areas and ranges are
    // allowed.
    if (!selected || replace || !rangeBit) return;
    const int rows = GetRowCount(), columns = GetColumnCount();
    if (kind == kSelectColumns) {
      SelectArea(QRect(QPoint(hit.column, 0), QPoint(hit.column, std::max(0, rows - 1))), false, false, true);
      EnsureColumnVisible(hit.column, true);
    } else if (kind == kSelectRows) {
      SelectArea(QRect(QPoint(0, hit.row), QPoint(std::max(0, columns - 1), hit.row)), false, false, true);
      EnsureRowVisible(hit.row, true);
    } else {
      if (!(style & kFocusFollowsArea)) SetFocusedCell(cell, true, true, false, false);
      SelectFocusExtent(cell, false, false, true);
    }
    return;
  }
  // A resize also ends here, and CancelMode applies its final size.
  if (tracking_ != kTrackIdle) {
    CancelMode();
    return;
  }
  if (!OnMouseClick(1, 0, keyFlags(event->buttons(), event->modifiers()), point))
    CExtScrollItemWnd::mouseReleaseEvent(event);
}

void CExtGridBaseWnd::leaveEvent(QEvent* event) {
  CExtScrollItemWnd::leaveEvent(event);
  // While a mode is tracked, leaving the grid is normal, as the drag goes on outside it.
  if (tracking_ != kTrackIdle) return;
  // The pointer went into the popup over a cell: that is still the hovered cell.
  if (expand_.isShown() && expand_.geometry().contains(QCursor::pos())) return;
  CancelHover(true);
}

// The pointer may already rest on a cell when the focus arrives, so the hover is worked out
// without waiting for a move.
void CExtGridBaseWnd::focusInEvent(QFocusEvent* event) {
  CExtScrollItemWnd::focusInEvent(event);
  OnHoverMove(nullptr);
  InvalidateContents((GetScrollOptions() & kEraseOnScroll) != 0);
}

void CExtGridBaseWnd::focusOutEvent(QFocusEvent* event) {
  // The in-place editor may be made of several widgets; the focus going into any of them keeps it.
  const QWidget* focus = QApplication::focusWidget();
  // Returning before CancelMode is what keeps the editor, because CancelMode would hide and delete
  // it.
  if (editor_ && focus && (focus == editor_ || editor_->isAncestorOf(focus))) return;
  CExtScrollItemWnd::focusOutEvent(event);
  CancelMode();
  InvalidateContents((GetScrollOptions() & kEraseOnScroll) != 0);
}

// A hidden grid must not keep the mouse grab, an editor or running hover timers.
void CExtGridBaseWnd::hideEvent(QHideEvent* event) {
  CExtScrollItemWnd::hideEvent(event);
  CancelMode();
}

bool CExtGridBaseWnd::event(QEvent* event) {
  if (event->type() == ItemContentPaintEvent::eventType()) {
    auto* e = static_cast<ItemContentPaintEvent*>(event);
    // The answer goes back to the sender in the event itself; a null request counts as not
    // painted.
    e->painted = e->request && OnPaintExpandedContent(*e->request);
    return true;
  }
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Tab and Backtab come here too: the grid decides where the focus goes.
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // Calling the handler directly bypasses QWidget's own event handling, which would use
        // these keys to move the focus.
        keyPressEvent(key);
        return true;
      }
      break;
    }
    case QEvent::WindowDeactivate:
      // The mode ends, but the event still reaches the base class.
      CancelMode();
      break;
    default:
      break;
  }
  return CExtScrollItemWnd::event(event);
}

}  // namespace velto::toolkit
