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
#include "toolkit/grids/scroll/scroll_math.h"

namespace velto::toolkit {

namespace {

unsigned keyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned flags = 0;
  if (buttons & Qt::LeftButton) flags |= CExtGridBaseWnd::kKeyLeft;
  if (buttons & Qt::RightButton) flags |= CExtGridBaseWnd::kKeyRight;
  if (buttons & Qt::MiddleButton) flags |= CExtGridBaseWnd::kKeyMiddle;
  if (modifiers & Qt::ShiftModifier) flags |= CExtGridBaseWnd::kKeyShift;
  if (modifiers & Qt::ControlModifier) flags |= CExtGridBaseWnd::kKeyControl;
  return flags;
}

// Ctrl alone, Shift alone, both, or none of them; Alt and other combinations count as none.
enum class Modifiers { None, Ctrl, Shift, CtrlShift };

Modifiers modifiersOf(Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers m =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (m == Qt::ControlModifier) return Modifiers::Ctrl;
  if (m == Qt::ShiftModifier) return Modifiers::Shift;
  if (m == (Qt::ControlModifier | Qt::ShiftModifier)) return Modifiers::CtrlShift;
  return Modifiers::None;
}

bool noModifiers(Qt::KeyboardModifiers modifiers) {
  return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

int buttonNumber(Qt::MouseButton button) { return button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 4 : 1; }

}  // namespace

unsigned CExtGridBaseWnd::HitTest(GridHitInfo& info, bool realignEdges, bool dropLowerEdges, bool computeDropAfter) {
  const QPoint point = info.point;
  info.Reset();
  info.point = point;
  WalkCells(nullptr, false, &info);
  // Cells of the outer areas were walked with their indices as one's complements.
  if ((info.flags & GridHitInfo::kOuter) && info.visibleColumn >= 0) {
    if (info.flags & (GridHitInfo::kLeftOuter | GridHitInfo::kRightOuter)) info.column = ~info.column;
    if (info.flags & (GridHitInfo::kTopOuter | GridHitInfo::kBottomOuter)) info.row = ~info.row;
  }
  const bool cell = (info.flags & (GridHitInfo::kData | GridHitInfo::kOuter)) && info.column >= 0 && info.row >= 0;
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
      int visibleColumn = info.visibleColumn, visibleRow = info.visibleRow;
      if (CalcCellRects(info.column, info.row, info.ColumnKind(), info.RowKind(), &info.outerRect, &info.cellRect,
                        &visibleColumn, &visibleRow)) {
        info.visibleColumn = visibleColumn;
        info.visibleRow = visibleRow;
      }
    }
  }
  if (dropLowerEdges) {
    if (info.column == 0) info.flags &= ~unsigned(GridHitInfo::kLeftEdge);
    if (info.row == 0) info.flags &= ~unsigned(GridHitInfo::kTopEdge);
  }
  if (computeDropAfter && (info.flags & GridHitInfo::kOuter) && !info.IsEmpty()) {
    const QRect& r = info.cellRect;
    const bool outerColumns = (info.flags & (GridHitInfo::kLeftOuter | GridHitInfo::kRightOuter)) != 0;
    const bool second = outerColumns ? point.y() >= r.top() + r.height() / 2 : point.x() >= r.left() + r.width() / 2;
    if (second) info.flags |= GridHitInfo::kSecondHalf;
  }
  return info.flags;
}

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

bool CExtGridBaseWnd::QueryColumnResizeRange(int, int& minimum, int& maximum) {
  minimum = 0;
  maximum = 0x7FFF;
  return true;
}

bool CExtGridBaseWnd::QueryRowResizeRange(int, int& minimum, int& maximum) {
  minimum = 0;
  maximum = 0x7FFF;
  return true;
}

bool CExtGridBaseWnd::IsHoverSuspended() const { return false; }

void CExtGridBaseWnd::CancelHover(bool releaseCapture) {
  for (int id : {kTimerButtonRepeat, kTimerExpandWatch, kTimerExpandDelay, kTimerHoverRetry}) KillGridTimer(id);
  QToolTip::hideText();
  expand_.Dismiss();
  expandTarget_.Reset();
  if (!hover_.IsEmpty()) {
    const GridHitInfo old = hover_;
    OnHoverChanged(old, old, true);
    InvalidateHoverArea(old);
    hover_.Reset();
    UpdateCursor(GridHitInfo());
  }
  if (releaseCapture && mouseGrabber() == this) releaseMouse();
}

bool CExtGridBaseWnd::popupBitFor(const GridHitInfo& info, bool expand) const {
  const unsigned ex = GetItemStyleEx();
  const unsigned area = info.flags & 0x3FF;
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

bool CExtGridBaseWnd::isOverOwnWindows(QPoint global) const {
  if (expand_.isShown() && expand_.geometry().contains(global)) return true;
  const QPoint local = mapFromGlobal(global);
  if (!rect().contains(local)) return false;
  // Child windows (the scroll bars among them) are other windows.
  return childAt(local) == nullptr;
}

bool CExtGridBaseWnd::OnHoverMove(const QPoint* point) {
  if (IsHoverSuspended()) return false;
  if (CExtPopupMenuTracker::IsActive()) {
    SetGridTimer(kTimerHoverRetry, 10);
    return false;
  }
  const QPoint p = point ? *point : mapFromGlobal(QCursor::pos());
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
  const bool same = hit.IsSameCell(hover_, true, true, true);
  // The old cell's tips go first, so that what the new cell arms below stays armed.
  if (hoverBits && !same && !hover_.IsEmpty()) OnHoverChanged(hover_, hit, true);
  if (ex & kTipsAndExpand) {
    if (tracking_ == kTrackIdle) {
      if (hit.IsEmpty()) {
        QToolTip::hideText();
        expand_.Dismiss();
        expandTarget_.Reset();
      } else if (!same) {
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
  hover_ = hit;
  GridHitInfo cursorHit(p);
  HitTest(cursorHit, true, true, false);
  UpdateCursor(cursorHit);
  return true;
}

void CExtGridBaseWnd::OnHoverChanged(const GridHitInfo& oldHover, const GridHitInfo& newHover, bool hideTips) {
  if (hideTips) {
    QToolTip::hideText();
    expand_.Dismiss();
    expandTarget_.Reset();
  }
  if (!(GetItemStyleEx() & (kHoverData | kHoverOuter))) return;
  if (oldHover.IsSameCell(newHover, true, true, true)) return;
  if (!oldHover.IsEmpty() && oldHover.HasRect()) InvalidateHoverArea(oldHover);
  if (!newHover.IsEmpty() && newHover.HasRect()) InvalidateHoverArea(newHover);
}

void CExtGridBaseWnd::InvalidateHoverArea(const GridHitInfo& info) {
  const unsigned ex = GetItemStyleEx();
  if (!(ex & 0xFC)) return;
  const QRect client = clientRect();
  if (ex & (kHoverRowCells | kHoverRowHeaders))
    update(QRect(client.left(), info.outerRect.top(), client.width(), info.outerRect.height()));
  if (ex & (kHoverColumnCells | kHoverColumnHeaders))
    update(QRect(info.outerRect.left(), client.top(), info.outerRect.width(), client.height()));
  if ((info.IsDataCell() && (ex & kHoverCell)) || (info.IsHeaderCell() && (ex & kHoverHeaderLine)))
    update(info.outerRect);
}

bool CExtGridBaseWnd::OnMouseClick(int, int, unsigned, QPoint) {
  if (expand_.isShown()) CancelMode();
  return false;
}

bool CExtGridBaseWnd::OnKeyEvent(bool, int, int, unsigned) {
  if (expand_.isShown()) {
    expand_.Dismiss();
    expandTarget_.Reset();
  }
  return false;
}

bool CExtGridBaseWnd::BeginCellEdit(int, int, int, int, int, int, const QRect&, const QRect&) { return false; }

bool CExtGridBaseWnd::EditCell(int column, int row, int columnKind, int rowKind) {
  if (columnKind != 0 && rowKind != 0) return false;
  if (column < 0) column = focus_.x();
  if (row < 0) row = focus_.y();
  if (column < 0 || row < 0) return false;
  if (columnKind == 0) EnsureColumnVisible(column, true);
  if (rowKind == 0) EnsureRowVisible(row, true);
  QRect outer, cell;
  int visibleColumn = 0, visibleRow = 0;
  if (!CalcCellRects(column, row, columnKind, rowKind, &outer, &cell, &visibleColumn, &visibleRow)) return false;
  return BeginCellEdit(visibleColumn, visibleRow, column, row, columnKind, rowKind, outer, cell);
}

QRect CExtGridBaseWnd::resizeLineRect(int extent) const {
  const bool column = tracking_ == kTrackColumnResize;
  const QRect span = const_cast<CExtGridBaseWnd*>(this)->CExtScrollWnd::CalcScrollClientRect(false, nullptr);
  const QRect& cell = press_.cellRect;
  const int edge = column ? cell.left() : cell.top();
  const int at = extent > 0 ? edge + extent - 1 : edge;
  return column ? QRect(at, span.top(), 1, span.height()) : QRect(span.left(), at, span.width(), 1);
}

void CExtGridBaseWnd::toggleResizeLine(int extent) {
  // The line is drawn last in each paint; moving it repaints where it was and where it goes.
  ResizeLine& line = resizeLines_[1];
  if (line.shown) update(line.rect);
  line.rect = resizeLineRect(extent);
  line.shown = true;
  update(line.rect);
}

void CExtGridBaseWnd::TrackResize(bool start, bool end, QPoint point) {
  const bool column = tracking_ == kTrackColumnResize;
  if (!column && tracking_ != kTrackRowResize) return;
  const bool live = (GetItemStyle() & (column ? kLiveColumnResize : kLiveRowResize)) != 0;
  const QRect& cell = press_.cellRect;
  const int index = column ? press_.column : press_.row;
  const int pressedExtent = column ? cell.width() : cell.height();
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
    grip_ = QPoint(cell.right() + 1 - point.x(), cell.bottom() + 1 - point.y());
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
  const int limited = static_cast<int>(std::clamp<long long>(extent, trackMin_, std::max(trackMin_, trackMax_)));
  if (limited == trackExtent_) return;
  trackExtent_ = limited;
  if (live)
    OnResizeApply(column, index, limited);
  else
    toggleResizeLine(limited);
}

void CExtGridBaseWnd::OnResizeApply(bool, int, int) {}
bool CExtGridBaseWnd::OnHoverTip(const GridHitInfo&) { return false; }

bool CExtGridBaseWnd::StartExpandTimer(const GridHitInfo&, int delay) {
  if (delay == 0) return false;
  SetGridTimer(kTimerExpandDelay, delay);
  return true;
}

bool CExtGridBaseWnd::OnPaintExpandedContent(ItemContentPaintRequest&) { return false; }
bool CExtGridBaseWnd::OnEnterKey(int) { return false; }
bool CExtGridBaseWnd::CanDragSelection() const { return false; }
QSize CExtGridBaseWnd::GetDragThreshold() const { return {3, 3}; }

bool CExtGridBaseWnd::OnPressSelected(const GridHitInfo& info) {
  const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
  if (!CanDragSelection() || !info.IsDataCell() || (mods & (Qt::ShiftModifier | Qt::AltModifier)) ||
      (GetItemStyle() & kSelectionMask) == kSelectNone)
    return false;
  dragStart_ = info;
  const QPoint cell(info.column, info.row);
  SetFocusedCell(cell, false, false, false, false);
  RedrawContents();
  if (IsCellSelected(info.column, info.row)) return true;
  const bool ctrl = (mods & Qt::ControlModifier) != 0;
  const bool ranges = (GetItemStyle() & (kRangeAlongRows | kRangeAlongColumns)) != 0;
  SelectFocusExtent(cell, !ctrl || !ranges, false, true);
  return !ctrl && GetAreaCount() > 0;
}

void CExtGridBaseWnd::BeginDragSelection(const GridHitInfo&) {}

void CExtGridBaseWnd::CancelMode() {
  if (stateBits_ & 0x1) return;
  stateBits_ |= 0x1;
  if (QWidget* editor = editor_) {
    editor_ = nullptr;
    if (editor->mouseGrabber() == editor) editor->releaseMouse();
    editor->hide();
    editor->deleteLater();
  }
  QToolTip::hideText();
  expand_.Dismiss();
  expandTarget_.Reset();
  if (tracking_ == kTrackColumnResize || tracking_ == kTrackRowResize) TrackResize(false, true, QPoint());
  tracking_ = kTrackIdle;
  trackMin_ = trackMax_ = trackExtent_ = 0;
  press_.Reset();
  CancelHover(true);
  if (mouseGrabber() == this) releaseMouse();
  stateBits_ &= ~0x1u;
}

QBasicTimer* CExtGridBaseWnd::timerFor(int id) {
  return id >= kTimerButtonRepeat && id <= kTimerHoverRetry ? &timers_[id - kTimerButtonRepeat] : nullptr;
}

const QBasicTimer* CExtGridBaseWnd::timerFor(int id) const {
  return id >= kTimerButtonRepeat && id <= kTimerHoverRetry ? &timers_[id - kTimerButtonRepeat] : nullptr;
}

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
      if (CExtPopupMenuTracker::IsActive()) return;
      KillGridTimer(kTimerHoverRetry);
      OnHoverMove(nullptr);
      return;
    case kTimerExpandDelay: {
      KillGridTimer(kTimerExpandDelay);
      KillGridTimer(kTimerExpandWatch);
      if (tracking_ != kTrackIdle) return;
      const Qt::MouseButtons buttons = QApplication::mouseButtons();
      bool show = (GetItemStyleEx() & kTipsAndExpand) && noModifiers(QApplication::keyboardModifiers()) &&
                  !(buttons & (Qt::LeftButton | Qt::MiddleButton)) && !IsHoverSuspended() &&
                  !CExtPopupMenuTracker::IsActive() &&
                  stat_IsChildOrOwnedBy(this, QApplication::activeWindow(), true, true, true);
      if (show) {
        GridHitInfo hit(mapFromGlobal(QCursor::pos()));
        HitTest(hit, false, false, false);
        show = hit.IsSameCell(expandTarget_, true, true, true);
        if (show) {
          StartExpandTimer(hit, 0);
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
  if (tracking_ != kTrackIdle) {
    CancelMode();
    return;
  }
  if (!OnMouseClick(buttonNumber(event->button()), 1, keyFlags(event->buttons(), event->modifiers()),
                    event->position().toPoint()))
    CExtScrollItemWnd::mousePressEvent(event);
}

void CExtGridBaseWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton && tracking_ != kTrackIdle) {
    CancelMode();
    return;
  }
  if (!OnMouseClick(buttonNumber(event->button()), 2, keyFlags(event->buttons(), event->modifiers()),
                    event->position().toPoint()))
    CExtScrollItemWnd::mouseDoubleClickEvent(event);
}

// A left press that selects: where it hit, its modifiers and the grid's selection style and size.
struct CExtGridBaseWnd::LeftPress {
  GridHitInfo hit;
  unsigned style;
  unsigned kind;  // the selection kind of the style
  bool ctrlAlone, shiftAlone, none;
  bool replace;  // the press replaces the selection rather than adding an area to it
  int columns, rows;
  bool alongRows, alongColumns;
};

void CExtGridBaseWnd::handleLeftPress(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const unsigned flags = keyFlags(event->buttons(), event->modifiers());
  if (tracking_ != kTrackIdle) {
    CancelMode();
    if (tracking_ != kTrackIdle) return;
  }
  if ((mouseActivate_ == 1 || mouseActivate_ == 2) && !hasFocus()) setFocus(Qt::MouseFocusReason);
  if (OnMouseClick(1, 1, flags, point)) return;
  const unsigned style = GetItemStyle();
  if (startResizeAt(point, style)) return;
  GridHitInfo hit(point);
  HitTest(hit, false, false, false);
  if (OnPressSelected(hit)) {
    tracking_ = kTrackPressSelected;
    press_ = hit;
    grabMouse();
    return;
  }
  const unsigned kind = style & kSelectionMask;
  if (kind == kSelectNone || (hit.column < 0 && hit.row < 0)) {
    CExtScrollItemWnd::mousePressEvent(event);
    return;
  }
  const Modifiers mods = modifiersOf(event->modifiers());
  const bool ctrlAlone = mods == Modifiers::Ctrl, shiftAlone = mods == Modifiers::Shift;
  const bool none = !ctrlAlone && !shiftAlone;
  const bool replace = !((style & kMultipleAreas) && (ctrlAlone || shiftAlone));
  if (none && OnMouseClick(1, 3, flags, point)) return;
  const LeftPress press{hit,
                        style,
                        kind,
                        ctrlAlone,
                        shiftAlone,
                        none,
                        replace,
                        GetColumnCount(),
                        GetRowCount(),
                        (style & kRangeAlongRows) != 0,
                        (style & kRangeAlongColumns) != 0};
  bool handled = true;
  if (hit.flags & GridHitInfo::kOuter) {
    handled = pressOuterCell(press);
  } else if (!hit.IsDataCell()) {
    handled = false;
  } else if (kind == kSelectColumns || kind == kSelectRows) {
    pressLines(press);
  } else {
    pressCells(press);
  }
  if (!handled) CExtScrollItemWnd::mousePressEvent(event);
}

bool CExtGridBaseWnd::startResizeAt(QPoint point, unsigned style) {
  GridHitInfo hit(point);
  HitTest(hit, true, true, false);
  if (!(style & (kResizeColumnsInHeaders | kResizeRowsInHeaders | kResizeColumnsInData | kResizeRowsInData)) ||
      hit.column < 0 || hit.row < 0 || !(hit.flags & GridHitInfo::kEdges))
    return false;
  const bool rowEdge = hit.flags & (GridHitInfo::kTopEdge | GridHitInfo::kBottomEdge);
  const bool columnEdge = hit.flags & (GridHitInfo::kLeftEdge | GridHitInfo::kRightEdge);
  bool rowHeader = false;
  const bool header = hit.IsHeaderCell(&rowHeader);
  int state = kTrackIdle;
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
  tracking_ = state;
  UpdateCursor(hit);
  press_ = hit;
  grabMouse();
  TrackResize(true, false, point);
  return true;
}

void CExtGridBaseWnd::startPressTracking(int state, const GridHitInfo& hit) {
  tracking_ = state;
  press_ = hit;
  grabMouse();
  UpdateCursor(hit);
}

void CExtGridBaseWnd::extendLastArea(QPoint second) {
  const QRect last = selection_.back();
  SetArea(static_cast<int>(selection_.size()) - 1, QRect(last.topLeft(), second), true);
}

bool CExtGridBaseWnd::pressOuterCell(const LeftPress& press) {
  bool rowHeader = false;
  if (!press.hit.IsHeaderCell(&rowHeader)) return false;
  return rowHeader ? pressRowHeader(press) : pressColumnHeader(press);
}

bool CExtGridBaseWnd::pressRowHeader(const LeftPress& press) {
  const unsigned style = press.style;
  const int row = press.hit.row;
  if (!(style & kRowHeadersSelectRows) || press.columns < 1 ||
      !(press.kind == kSelectRows || (press.kind == kSelectCells && press.alongRows)))
    return false;
  const bool left = press.hit.flags & GridHitInfo::kLeftOuter;
  const QRect area = left ? QRect(QPoint(press.columns - 1, row), QPoint(0, row))
                          : QRect(QPoint(0, row), QPoint(press.columns - 1, row));
  if (press.alongRows && press.shiftAlone && !selection_.isEmpty()) {
    const QRect last = selection_.back();
    if (last.bottom() != row) {
      SetFocusedCell(QPoint(focus_.x(), row), false, false, false, false);
      extendLastArea(QPoint(last.right(), row));
      EnsureRowVisible(row, true);
    }
  } else {
    if (!(style & kFocusFollowsArea)) SetFocusedCell(QPoint(focus_.x(), row), false, false, false, false);
    SelectArea(area, press.replace, false, true);
    EnsureRowVisible(row, true);
    if ((style & kDragExtendsSelection) && press.alongRows) startPressTracking(kTrackRowHeaders, press.hit);
  }
  return true;
}

bool CExtGridBaseWnd::pressColumnHeader(const LeftPress& press) {
  const unsigned style = press.style;
  const int column = press.hit.column;
  if (!(style & kColumnHeadersSelectColumns) || press.rows < 1 ||
      !(press.kind == kSelectColumns || (press.kind == kSelectCells && press.alongColumns)))
    return false;
  const bool top = press.hit.flags & GridHitInfo::kTopOuter;
  const QRect area = top ? QRect(QPoint(column, press.rows - 1), QPoint(column, 0))
                         : QRect(QPoint(column, 0), QPoint(column, press.rows - 1));
  if (press.alongColumns && press.shiftAlone && !selection_.isEmpty()) {
    const QRect last = selection_.back();
    if (last.right() != column) {
      SetFocusedCell(QPoint(column, focus_.y()), false, false, false, false);
      extendLastArea(QPoint(column, last.bottom()));
      EnsureColumnVisible(column, true);
    }
  } else {
    if (!(style & kFocusFollowsArea)) SetFocusedCell(QPoint(column, focus_.y()), false, false, false, false);
    SelectArea(area, press.replace, false, true);
    EnsureColumnVisible(column, true);
    if ((style & kDragExtendsSelection) && press.alongColumns) startPressTracking(kTrackColumnHeaders, press.hit);
  }
  return true;
}

void CExtGridBaseWnd::pressLines(const LeftPress& press) {
  const unsigned style = press.style;
  const int column = press.hit.column, row = press.hit.row;
  const bool byColumns = press.kind == kSelectColumns;
  const bool range = byColumns ? press.alongColumns : press.alongRows;
  if (range && CanDragSelection() &&
      (press.none ||
       (press.ctrlAlone && !press.replace && (byColumns ? IsCellSelected(column, -1) : IsCellSelected(-1, row)))))
    return;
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
  if (!(style & kFocusFollowsArea)) SetFocusedCell(QPoint(column, row), false, false, false, false);
  const QRect area = byColumns ? QRect(QPoint(column, 0), QPoint(column, std::max(0, press.rows - 1)))
                               : QRect(QPoint(0, row), QPoint(std::max(0, press.columns - 1), row));
  SelectArea(area, press.replace, false, true);
  if (byColumns)
    EnsureColumnVisible(column, true);
  else
    EnsureRowVisible(row, true);
  if ((style & kDragExtendsSelection) && range)
    startPressTracking(byColumns ? kTrackDataColumns : kTrackDataRows, press.hit);
}

void CExtGridBaseWnd::pressCells(const LeftPress& press) {
  const unsigned style = press.style;
  const int column = press.hit.column, row = press.hit.row;
  const QPoint cell(column, row);
  const bool alongRows = press.alongRows, alongColumns = press.alongColumns;
  const bool columnExists = column < press.columns || GetHorzMode() == kModeVirtual;
  const bool rowExists = row < press.rows || GetVertMode() == kModeVirtual;
  if (!columnExists || !rowExists) return;
  if (press.replace) {
    SetFocusedCell(cell, true, true, true, true);
  } else {
    if ((alongRows || alongColumns) && CanDragSelection() &&
        (press.none || (press.ctrlAlone && IsCellSelected(column, row))))
      return;
    if ((alongRows || alongColumns) && press.shiftAlone && !selection_.isEmpty()) {
      const QRect last = selection_.back();
      const QPoint second(alongColumns ? column : last.right(), alongRows ? row : last.bottom());
      SetFocusedCell(QPoint(alongColumns ? column : focus_.x(), alongRows ? row : focus_.y()), false, false, false,
                     false);
      extendLastArea(second);
    } else {
      if (!(style & kFocusFollowsArea)) SetFocusedCell(cell, true, true, false, false);
      SelectFocusExtent(cell, false, false, true);
    }
  }
  if (style & kDragExtendsSelection) {
    if (alongRows && alongColumns)
      startPressTracking(kTrackCellsBoth, press.hit);
    else if (alongRows)
      startPressTracking(kTrackCellsAlongRows, press.hit);
    else if (alongColumns)
      startPressTracking(kTrackCellsAlongColumns, press.hit);
  }
}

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
    if (hit.IsSameCell(press_, false, false, false) && std::abs(moved.x()) <= threshold.width() &&
        std::abs(moved.y()) <= threshold.height())
      return;
    if (mouseGrabber() == this) releaseMouse();
    BeginDragSelection(press_);
    return;
  }
  if (selection_.isEmpty()) return;
  ScrollToPoint(point);
  GridHitInfo hit(point);
  HitTest(hit, false, false, false);
  const unsigned style = GetItemStyle();
  QPoint a = selection_.back().topLeft(), b = selection_.back().bottomRight();
  bool rowHeader = false;
  const bool header = hit.IsHeaderCell(&rowHeader);
  const bool data = hit.IsDataCell();
  bool rowMoves = false, columnMoves = false;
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
  GridHitInfo cursorHit(point);
  HitTest(cursorHit, true, true, false);
  UpdateCursor(cursorHit);
  if (!OnHoverMove(&point)) CExtScrollItemWnd::mouseMoveEvent(event);
}

void CExtGridBaseWnd::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() != Qt::LeftButton) {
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

void CExtGridBaseWnd::handleLeftRelease(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (tracking_ == kTrackPressSelected && CanDragSelection()) {
    CancelMode();
    const Modifiers mods = modifiersOf(event->modifiers());
    GridHitInfo hit(point);
    HitTest(hit, false, false, false);
    if (!hit.IsDataCell() || (mods != Modifiers::None && mods != Modifiers::Ctrl)) return;
    const unsigned style = GetItemStyle();
    const unsigned kind = style & kSelectionMask;
    const QPoint cell(hit.column, hit.row);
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
  if (tracking_ != kTrackIdle) {
    CancelMode();
    return;
  }
  if (!OnMouseClick(1, 0, keyFlags(event->buttons(), event->modifiers()), point))
    CExtScrollItemWnd::mouseReleaseEvent(event);
}

void CExtGridBaseWnd::leaveEvent(QEvent* event) {
  CExtScrollItemWnd::leaveEvent(event);
  if (tracking_ != kTrackIdle) return;
  // The pointer went into the popup over a cell: that is still the hovered cell.
  if (expand_.isShown() && expand_.geometry().contains(QCursor::pos())) return;
  CancelHover(true);
}

void CExtGridBaseWnd::focusInEvent(QFocusEvent* event) {
  CExtScrollItemWnd::focusInEvent(event);
  OnHoverMove(nullptr);
  InvalidateContents((GetScrollOptions() & kEraseOnScroll) != 0);
}

void CExtGridBaseWnd::focusOutEvent(QFocusEvent* event) {
  if (editor_ && QApplication::focusWidget() == editor_) return;
  CExtScrollItemWnd::focusOutEvent(event);
  CancelMode();
  InvalidateContents((GetScrollOptions() & kEraseOnScroll) != 0);
}

void CExtGridBaseWnd::hideEvent(QHideEvent* event) {
  CExtScrollItemWnd::hideEvent(event);
  CancelMode();
}

bool CExtGridBaseWnd::event(QEvent* event) {
  if (event->type() == ItemContentPaintEvent::eventType()) {
    auto* e = static_cast<ItemContentPaintEvent*>(event);
    e->painted = e->request && OnPaintExpandedContent(*e->request);
    return true;
  }
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Tab and Backtab come here too: the grid decides where the focus goes.
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        keyPressEvent(key);
        return true;
      }
      break;
    }
    case QEvent::WindowDeactivate:
      CancelMode();
      break;
    default:
      break;
  }
  return CExtScrollItemWnd::event(event);
}

void CExtGridBaseWnd::keyReleaseEvent(QKeyEvent* event) {
  if (!OnKeyEvent(false, event->key(), std::max(1, event->count()),
                  keyFlags(QApplication::mouseButtons(), event->modifiers())))
    CExtScrollItemWnd::keyReleaseEvent(event);
}

void CExtGridBaseWnd::keyPressEvent(QKeyEvent* event) {
  if (tracking_ == kTrackPressSelected) return;
  if (tracking_ != kTrackIdle) {
    CancelMode();
    return;
  }
  const int repeat = std::max(1, event->count());
  if (OnKeyEvent(true, event->key(), repeat, keyFlags(QApplication::mouseButtons(), event->modifiers()))) return;
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    focusNextPrevChild(!back);
    return;
  }
  const QRect data = GetScrollClientRect();
  if (data.isEmpty()) return;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      OnEnterKey(13);
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      handleKey(event->key(), repeat, event->modifiers());
      return;
    default:
      CExtScrollItemWnd::keyPressEvent(event);
      return;
  }
}

void CExtGridBaseWnd::keyScroll(bool horizontal, int code) {
  if (!HasScrollBar(horizontal)) return;
  OnScrollMessage(horizontal, code, 0, GetScrollBarCtrl(horizontal ? kHorz : kVert));
  SyncVirtualFocus(true);
}

void CExtGridBaseWnd::moveFocusByKey(bool vertical, long long target, int selectionKind, const QRect& lastArea,
                                     bool focusMissing) {
  // selectionKind: 0 the new band or cell alone, 1 the last area's second corner follows, 2 nothing changes.
  const int t = clampToInt(target);
  const QPoint f(focus_.x() < 0 ? 0 : focus_.x(), focus_.y() < 0 ? 0 : focus_.y());
  if (!focusMissing && (vertical ? f.y() : f.x()) == t) return;
  if (selectionKind == 2) return;
  const unsigned kind = GetItemStyle() & kSelectionMask;
  const int columns = GetColumnCount(), rows = GetRowCount();
  if (selectionKind == 1) {
    const QPoint second = vertical ? QPoint(lastArea.right(), t) : QPoint(t, lastArea.bottom());
    SelectArea(QRect(lastArea.topLeft(), second), false, true, false);
  } else {
    QRect area;
    if (kind == kSelectRows) {
      const int row = vertical ? t : f.y();
      area = QRect(QPoint(0, row), QPoint(std::max(0, columns - 1), row));
    } else if (kind == kSelectColumns) {
      const int column = vertical ? f.x() : t;
      area = QRect(QPoint(column, 0), QPoint(column, std::max(0, rows - 1)));
    } else {
      const QPoint cell = vertical ? QPoint(lastArea.right(), t) : QPoint(t, lastArea.bottom());
      area = QRect(cell, cell);
    }
    SelectArea(area, true, false, false);
  }
  const QPoint next = vertical ? QPoint(f.x(), t) : QPoint(t, f.y());
  SetFocusedCell(next, !vertical || kind == kSelectCells, true, false, true);
  UpdateScrollBars();
}

// A key that moves the focus or scrolls: its modifiers and repeat count, the grid's selection style and size, and
// where the focus and the last selected area are.
struct CExtGridBaseWnd::KeyPress {
  unsigned style;
  unsigned kind;  // the selection kind of the style
  bool ctrl, shift, ctrlShift, none;
  int repeat;
  bool up;  // towards the start: up, left, page up, home
  int columns, rows;
  bool focusMissing;
  QPoint focus;  // the focused cell, 0 where there is none
  QRect last;    // the last area, or the one the focus stands for
  bool hasArea;
  QRect range;  // the visible range

  // How the selection follows an arrow-key move.
  int arrowSelection(bool vertical) const {
    if (none) return 0;
    if (shift && (style & (vertical ? kRangeAlongRows : kRangeAlongColumns)) && hasArea) return 1;
    return 2;
  }
};

void CExtGridBaseWnd::handleKey(int key, int repeat, Qt::KeyboardModifiers modifiers) {
  const unsigned style = GetItemStyle();
  const unsigned kind = style & kSelectionMask;
  const Modifiers mods = modifiersOf(modifiers);
  const int columns = GetColumnCount(), rows = GetRowCount();
  const QPoint f(focus_.x() < 0 ? 0 : focus_.x(), focus_.y() < 0 ? 0 : focus_.y());
  QRect last;
  if (!selection_.isEmpty())
    last = selection_.back();
  else if (kind == kSelectRows)
    last = QRect(QPoint(0, 0), QPoint(std::max(0, columns - 1), 0));
  else if (kind == kSelectColumns)
    last = QRect(QPoint(0, 0), QPoint(0, std::max(0, rows - 1)));
  else
    last = QRect(f, f);
  const KeyPress press{style,
                       kind,
                       mods == Modifiers::Ctrl,
                       mods == Modifiers::Shift,
                       mods == Modifiers::CtrlShift,
                       mods == Modifiers::None,
                       repeat,
                       key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_PageUp || key == Qt::Key_Home,
                       columns,
                       rows,
                       focus_.x() < 0 || focus_.y() < 0,
                       f,
                       last,
                       !selection_.isEmpty(),
                       GetVisibleRange()};
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      keyUpDown(press);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
      keyLeftRight(press);
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      keyPage(press);
      return;
    case Qt::Key_Home:
    case Qt::Key_End:
      keyHomeEnd(press);
      return;
    default:
      return;
  }
}

void CExtGridBaseWnd::keyUpDown(const KeyPress& press) {
  const bool up = press.up;
  const QPoint f = press.focus;
  if (press.kind == kSelectNone || press.kind == kSelectColumns || press.ctrl) {
    keyScroll(false, up ? kLineUp : kLineDown);
    return;
  }
  if (GetVertMode() == kModeVirtual) {
    if (up && f.y() == 0) {
      keyScroll(false, kLineUp);
      return;
    }
    if (!up && (IsRowPastEnd(f.y() + 1, nullptr) || f.y() + 1 >= press.range.bottom())) {
      if (!IsAtLastItem(false)) keyScroll(false, kLineDown);
      return;
    }
  }
  long long target = static_cast<long long>(f.y()) + (up ? -press.repeat : press.repeat);
  if (press.rows >= 0) target = std::clamp<long long>(target, 0, std::max(0, press.rows - 1));
  moveFocusByKey(true, target, press.arrowSelection(true), press.last, press.focusMissing);
}

void CExtGridBaseWnd::keyLeftRight(const KeyPress& press) {
  const bool up = press.up;
  const QPoint f = press.focus;
  if (!((press.kind == kSelectCells || press.kind == kSelectColumns) && !press.ctrl)) {
    keyScroll(true, up ? kLineUp : kLineDown);
    return;
  }
  if (GetHorzMode() == kModeVirtual) {
    if (up && f.x() == 0) {
      keyScroll(true, kLineUp);
      return;
    }
    if (!up && (IsColumnPastEnd(f.x() + 1, nullptr) || f.x() + 1 >= press.range.right())) {
      if (!IsAtLastItem(true)) keyScroll(true, kLineDown);
      return;
    }
  }
  long long target = static_cast<long long>(f.x()) + (up ? -press.repeat : press.repeat);
  if (press.columns >= 0) target = std::clamp<long long>(target, 0, std::max(0, press.columns - 1));
  moveFocusByKey(false, target, press.arrowSelection(false), press.last, press.focusMissing);
}

void CExtGridBaseWnd::wholeVisibleRows(const QRect& range, int& first, int& last) {
  int start = 0;
  GetVisibleRowRange(first, last, start);
  const QRect dataArea = GetScrollClientRect();
  if (GetVertMode() == kModePixels && start < dataArea.top() && first < last) ++first;
  QRect outer;
  if (last > first && CalcCellRects(std::max(0, range.left()), last, 0, 0, &outer, nullptr) &&
      outer.bottom() > dataArea.bottom())
    --last;
}

void CExtGridBaseWnd::keyPage(const KeyPress& press) {
  const bool up = press.up;
  const unsigned kind = press.kind;
  if (kind == kSelectNone || kind == kSelectColumns) {
    if (press.none || (kind == kSelectColumns && press.shift))
      keyScroll(false, up ? kPageUp : kPageDown);
    else if (kind == kSelectNone && press.shift)
      keyScroll(true, up ? kPageUp : kPageDown);
    return;
  }
  long long target = 0;
  if (press.ctrl || press.ctrlShift) {
    target = up ? 0 : std::max(0, press.rows - 1);
  } else {
    int first = 0, lastRow = 0;
    wholeVisibleRows(press.range, first, lastRow);
    target = up ? first : lastRow;
    if (!press.focusMissing && press.focus.y() == target) {
      keyScroll(false, up ? kPageUp : kPageDown);
      wholeVisibleRows(press.range, first, lastRow);
      target = up ? first : lastRow;
    }
  }
  if (GetVertMode() == kModeVirtual) {
    while (target >= 0 && IsRowPastEnd(static_cast<int>(target), nullptr)) --target;
    if (target < 0) {
      ResetFocus(true);
      return;
    }
  } else if (press.rows >= 0) {
    target = std::clamp<long long>(target, 0, std::max(0, press.rows - 1));
  }
  int selection = 0;
  if ((press.shift || press.ctrlShift) && (press.style & kRangeAlongRows) && press.hasArea)
    selection = 1;
  else if (!(press.none || press.ctrl || press.ctrlShift))
    selection = 2;
  moveFocusByKey(true, target, selection, press.last, press.focusMissing);
}

void CExtGridBaseWnd::keyHomeEnd(const KeyPress& press) {
  const bool up = press.up;
  const unsigned kind = press.kind;
  if (kind == kSelectRows && !press.ctrl) {
    if (press.rows < 0) {
      keyScroll(false, up ? kTop : kBottom);
      return;
    }
    moveFocusByKey(true, up ? 0 : std::max(0, press.rows - 1), press.arrowSelection(true), press.last,
                   press.focusMissing);
    return;
  }
  if ((kind == kSelectCells || kind == kSelectColumns) && !press.ctrl) {
    if (press.columns < 0) {
      keyScroll(true, up ? kTop : kBottom);
      return;
    }
    moveFocusByKey(false, up ? 0 : std::max(0, press.columns - 1), press.arrowSelection(false), press.last,
                   press.focusMissing);
    return;
  }
  keyScroll(press.ctrl && kind != kSelectRows ? false : true, up ? kTop : kBottom);
}

}  // namespace velto::toolkit
