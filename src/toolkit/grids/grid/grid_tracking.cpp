/*
 * Mouse events are routed by testing button_, press_ and drag_ in that order, and the mouse and
 * key handlers pass an event to the base class only when none is active. A press turns into a drag
 * when the pointer passes the threshold: endPress clears press_ first, then DragOuterCell fills
 * drag_ and grabs the mouse again. The static cell pointers act as locks across grid windows, so a
 * second grid can't start tracking of the same sort meanwhile. Cell callbacks may destroy the
 * window, so the ending methods guard themselves with a QPointer before touching members again.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/grids/cells/inplace_edit.h"
#include "toolkit/grids/grid/grid_wnd.h"

// The header press, the header drag and the cell-button tracking run as states of the window: a press starts one
// under a mouse grab, the window's own mouse events move it on, and the release of the pressed button ends it.
// Keys, focus loss and cancel mode end it cancelled.

namespace velto::toolkit {

namespace {

// Code 2 is the right button and 4 the middle one; any other code, 1 included, counts as left.
Qt::MouseButton qtButton(int button) {
  return button == 2 ? Qt::RightButton : button == 4 ? Qt::MiddleButton : Qt::LeftButton;
}

}  // namespace

// Returns true only if the press was taken, with the state filled, the button drawn pressed and
// the mouse grabbed. A disabled button, or one without a rectangle, leaves no trace.
bool CExtGridWnd::TrackCellButton(CExtGridCell* cell, const GridHitInfo& hit) {
  if (button_.active || s_buttonCell || !cell || hit.extraRect.isEmpty()) return false;
  bool enabled = false, pressed = false, hold = false;
  int delay = 0;
  if (!cell->GetButtonInfo(hit.extra, enabled, pressed, hold, delay) || !enabled) return false;
  button_ = ButtonState();
  button_.active = true;
  button_.cell = cell;
  button_.hit = hit;
  button_.kind = hit.extra;
  button_.hold = hold;
  s_buttonCell = cell;
  cell->SetButtonPressed(hit.extra, true);
  update(hit.extraRect);
  // A delay of zero or less starts no repeat timer; such a button acts only through
  // OnButtonPressed on release.
  if (delay > 0) SetGridTimer(kTimerButtonRepeat, delay);
  grabMouse();
  return true;
}

void CExtGridWnd::endButton(bool clicked) {
  if (!button_.active) return;
  KillGridTimer(kTimerButtonRepeat);
  if (mouseGrabber() == this) releaseMouse();
  // Work on a copy and clear the member before the callbacks: if OnButtonPressed takes the focus
  // away, focusOutEvent calls cancelStates, which must find nothing left to end.
  ButtonState state = button_;
  button_ = ButtonState();
  s_buttonCell = nullptr;
  QPointer<CExtGridWnd> alive(this);
  if (clicked) {
    // An ordinary button is drawn released before its action runs. A hold button stays pressed
    // during the action and is released further down.
    if (!state.hold) state.cell->SetButtonPressed(state.kind, false);
    state.cell->OnButtonPressed(this, state.kind, state.hit.extraRect, editArgsFromHit(state.hit));
  }
  // The action may have destroyed this window, so neither the cell nor update() may be used before
  // this check.
  if (!alive) return;
  state.cell->SetButtonPressed(state.kind, false);
  update(state.hit.extraRect);
}

void CExtGridWnd::OnGridTimer(int id) {
  if (id == kTimerButtonRepeat) {
    // A tick that arrives after the tracking has ended stops its own timer.
    if (!button_.active) {
      KillGridTimer(kTimerButtonRepeat);
      return;
    }
    QPointer<CExtGridWnd> alive(this);
    // The first tick passes 0. Ticks go on while the pointer is off the button; the cell is told
    // through the inside flag and decides what to do.
    button_.cell->OnButtonRepeat(this, button_.kind, button_.inside, button_.tick++, button_.hit.extraRect,
                                 editArgsFromHit(button_.hit));
    if (alive && button_.active) update(button_.hit.extraRect);
    return;
  }
  CExtGridBaseWnd::OnGridTimer(id);
}

// A null order means that a click on the header sorts nothing; otherwise endPress hands the order
// on to UpdateSortOrder.
void CExtGridWnd::TrackOuterCellPress(CExtGridCell* cell, const GridHitInfo& hit, int button, unsigned keyFlags,
                                      bool dragAllowed, const CExtGridDataSortOrder* order, bool merge, bool columns) {
  if (press_.active || s_pressedCell || !cell) return;
  // A cell that answers true handles the press itself, so no state is set and no mouse is grabbed.
  if (cell->OnTrackStart(this, hit, button, keyFlags)) return;
  press_ = PressState();
  press_.active = true;
  press_.cell = cell;
  press_.hit = hit;
  press_.button = button;
  press_.keyFlags = keyFlags;
  press_.dragAllowed = dragAllowed;
  press_.hasOrder = order != nullptr;
  // Copied, so the caller's order need not outlive the press.
  if (order) press_.order = *order;
  press_.merge = merge;
  press_.columns = columns;
  const bool columnHeader = hit.RowKind() != 0;
  // A nonzero row kind means a header above or below the data, thus a column header; it and the
  // row header have separate flags to switch the pressed look off.
  press_.feedback = !(columnHeader ? (gridStyleEx_ & kNoPressColumnHeader) : (gridStyleEx_ & kNoPressRowHeader));
  s_pressedCell = cell;
  pressedOuterCellInfo() = hit;
  if (gridStyleEx_ & kPressMask) RedrawContents();
  grabMouse();
}

// The press can end as a click, as the start of a drag, or cancelled with both flags false. State
// and grab are given up before OnTrackEnd, so that a drag can take the grab anew.
void CExtGridWnd::endPress(bool clicked, bool dragStarted) {
  if (!press_.active) return;
  PressState state = press_;
  press_ = PressState();
  s_pressedCell = nullptr;
  if (mouseGrabber() == this) releaseMouse();
  if (state.feedback && (gridStyleEx_ & kPressMask)) RedrawContents();
  QPointer<CExtGridWnd> alive(this);
  // A true answer from the cell suppresses both the drag and the sort.
  if (!state.cell->OnTrackEnd(this, state.hit, state.button, state.keyFlags, clicked, dragStarted)) {
    if (dragStarted) {
      DragOuterCell(state.cell, state.hit, state.button, state.keyFlags);
      // A running drag owns the pressed outer cell now; a refused one leaves the press to be reset below.
      if (!alive || drag_.active) return;
    } else if (clicked && state.hasOrder) {
      // The first true asks for inversion: without merging, a click on the header that is already
      // the sole key flips its direction.
      UpdateSortOrder(state.columns, state.order, state.merge, true, true);
    }
  }
  if (!alive) return;
  pressedOuterCellInfo().Reset();
  if (gridStyleEx_ & kPressMask) RedrawContents();
  UpdateCursor(GridHitInfo(mapFromGlobal(QCursor::pos())));
}

void CExtGridWnd::DragOuterCell(CExtGridCell* cell, const GridHitInfo& hit, int button, unsigned keyFlags) {
  if (drag_.active || s_draggedCell || !cell) return;
  if (cell->OnDragStart(this, hit, button, keyFlags)) return;
  // The record is complete before the image pops up, because OnPaintExpandedContent draws the
  // dragged header from drag_.hit while drag_ is active. If the popup fails, everything set here
  // is undone.
  drag_ = DragState();
  drag_.active = true;
  drag_.cell = cell;
  drag_.hit = hit;
  drag_.button = button;
  drag_.last = hit.point;
  s_draggedCell = cell;
  pressedOuterCellInfo() = hit;
  if (!dragImage_.Popup(hit.cellRect, this, 0x3EFE05F)) {
    drag_ = DragState();
    s_draggedCell = nullptr;
    pressedOuterCellInfo().Reset();
    return;
  }
  grabMouse();
  setCursor(dropAllowed_);
}

// Leaves target reset unless the point lies in the same outer area and the same header line as the
// dragged cell. A header from top row 1, for example, finds a target only in top row 1.
void CExtGridWnd::HitTestDropTarget(const GridHitInfo& dragged, GridHitInfo& target, int x, int y) {
  target.Reset();
  GridHitInfo hit(QPoint(x, y));
  // The qualified call bypasses this class's HitTest, so cells can't adjust the result. The last
  // argument requests the drop-after test, whose kSecondHalf flag moveDrag reads.
  CExtGridBaseWnd::HitTest(hit, false, false, true);
  if (hit.column < 0 || hit.row < 0) return;
  if (hit.ColumnKind() != dragged.ColumnKind() || hit.RowKind() != dragged.RowKind()) return;
  const bool rowHeader = dragged.ColumnKind() != 0;
  if (rowHeader ? hit.column != dragged.column : hit.row != dragged.row) return;
  target = hit;
}

void CExtGridWnd::moveDrag(QPoint point) {
  if (point == drag_.last) return;
  drag_.last = point;
  const QPoint offset = point - drag_.hit.point;
  const QRect imageRect = drag_.hit.cellRect.translated(offset);
  dragImage_.move(mapToGlobal(imageRect.topLeft()));
  GridHitInfo target;
  HitTestDropTarget(drag_.hit, target, point.x(), point.y());
  if (target.IsEmpty() || target.column < 0) {
    drag_.canDrop = false;
    drag_.outside = true;
    drag_.target.Reset();
    dropMarker_.Dismiss();
    drag_.markerShown = false;
  } else if (!drag_.markerShown || !target.IsSameCell(drag_.target, false, false, true)) {
    const bool rowHeader = drag_.hit.ColumnKind() != 0;
    const int s = rowHeader ? drag_.hit.row : drag_.hit.column;
    const int t = rowHeader ? target.row : target.column;
    const bool second = target.flags & GridHitInfo::kSecondHalf;
    drag_.outside = false;
    drag_.target = target;
    // These positions would leave the header where it is. With s = 3, they are column 3 itself,
    // the second half of 2 and the first half of 4. Dropping is off, but outside stays false, so a
    // release here removes nothing.
    if (t == s || (second && s == t + 1) || (!second && t == s + 1)) {
      drag_.canDrop = false;
      dropMarker_.Dismiss();
      drag_.markerShown = false;
    } else {
      drag_.canDrop = true;
      const QRect& c = target.cellRect;
      const QRect marker = rowHeader ? QRect(c.left(), second ? c.bottom() : c.top(), c.width(), 1)
                                     : QRect(second ? c.right() : c.left(), c.top(), 1, c.height());
      // If the popup fails, markerShown stays false and the next move over the same target tries
      // again.
      drag_.markerShown = dropMarker_.Popup(marker, this, 0x3EFF11F);
      dragImage_.raise();
    }
  }
  setCursor(drag_.outside ? dropRefused_ : dropAllowed_);
}

void CExtGridWnd::endDrag(bool drop) {
  if (!drag_.active) return;
  // drag_ stays active during the drop, and a removal can come back here through changeEntries and
  // cancelStates with drop false. That inner call clears drag_, so the outer one must use its
  // copy.
  DragState state = drag_;
  dragImage_.Dismiss();
  dropMarker_.Dismiss();
  if (mouseGrabber() == this) releaseMouse();
  QPointer<CExtGridWnd> alive(this);
  // Only the release of the pressed button drops or removes; every other ending cancels.
  if (drop && state.canDrop)
    OnOuterCellDropped(state.hit, state.target);
  else if (drop && state.outside)
    OnOuterCellDroppedOutside(state.hit);
  if (!alive) return;
  drag_ = DragState();
  s_draggedCell = nullptr;
  pressedOuterCellInfo().Reset();
  setCursor(arrowCursor());
  OnHoverMove(nullptr);
  RedrawContents();
}

// The dragged cell may handle the drop first, then the target cell; only if both decline does the
// provider move the entry.
bool CExtGridWnd::OnOuterCellDropped(const GridHitInfo& dragged, const GridHitInfo& target) {
  CExtGridCell* source =
      GetCell(dragged.column, dragged.row, dragged.ColumnKind(), dragged.RowKind(), nullptr, true, true);
  if (source && source->OnDragDrop(this, true, dragged, target)) return true;
  CExtGridCell* goal = GetCell(target.column, target.row, target.ColumnKind(), target.RowKind(), nullptr, true, true);
  if (goal && goal->OnDragDrop(this, false, dragged, target)) return true;
  unsigned reservedColumns = 0, reservedRows = 0;
  GetDataProvider().GetReservedCounts(&reservedColumns, &reservedRows);
  const bool rowHeader = dragged.ColumnKind() != 0;
  const unsigned reserved = rowHeader ? reservedRows : reservedColumns;
  const int from = rowHeader ? dragged.row : dragged.column;
  // The insertion position is counted before the entry is taken out. Dragging column 1 onto the
  // second half of column 4 gives 5, and with 2 reserved columns the provider is asked to move 3
  // to 7.
  const int to = (rowHeader ? target.row : target.column) + ((target.flags & GridHitInfo::kSecondHalf) ? 1 : 0);
  const bool moved = GetDataProvider().MoveEntry(!rowHeader, reserved + static_cast<unsigned>(from),
                                                 reserved + static_cast<unsigned>(to), this);
  RedrawContents();
  return moved;
}

void CExtGridWnd::OnOuterCellDroppedOutside(const GridHitInfo& dragged) {
  CExtGridCell* cell =
      GetCell(dragged.column, dragged.row, dragged.ColumnKind(), dragged.RowKind(), nullptr, true, true);
  if (cell && cell->OnDropOutside(this, dragged)) return;
  const bool rowHeader = dragged.ColumnKind() != 0;
  if (rowHeader ? !(gridStyleEx_ & kDropOutsideRemovesRow) : !(gridStyleEx_ & kDropOutsideRemovesColumn)) return;
  // The order whose keys lie in the removed dimension: a column sort has rows as keys.
  CExtGridDataSortOrder order;
  // Read before the removal, while the index still names the dragged line.
  GetSortOrder(rowHeader, order);
  const int index = rowHeader ? dragged.row : dragged.column;
  const bool wasKey = order.Find(index) >= 0;
  if (rowHeader)
    RemoveRows(index, 1, true);
  else
    RemoveColumns(index, 1, true);
  // The count is from before the removal: if the removed line was the sole key, nothing is left to
  // sort by.
  if (wasKey && order.count() > 1) {
    GetDataProvider().Sort(rowHeader, this);
    RedrawContents();
  }
}

void CExtGridWnd::PaintDraggedOuterCell(QPainter& dc, int column, int row, const QRect& rect, unsigned hitFlags) {
  if (rect.isEmpty()) return;
  dc.save();
  dc.setFont(GetItemFont());
  const int columnKind = (hitFlags & GridHitInfo::kLeftOuter) ? -1 : (hitFlags & GridHitInfo::kRightOuter) ? 1 : 0;
  const int rowKind = (hitFlags & GridHitInfo::kTopOuter) ? -1 : (hitFlags & GridHitInfo::kBottomOuter) ? 1 : 0;
  CExtGridCell* cell = GetCell(column, row, columnKind, rowKind, nullptr, true, true);
  const unsigned area = GridHitInfo::AreaCode(columnKind, rowKind);
  if (cell)
    paintCell(*cell, dc, 0, 0, column, row, columnKind, rowKind, rect, rect, rect, area, 0x200);
  else
    CExtGridBaseWnd::PaintCellBackground(dc, 0, 0, column, row, rect, rect, rect, area, 0);
  dc.restore();
}

// Every state is ended without its action: no click, no sort, no drop.
void CExtGridWnd::cancelStates() {
  if (button_.active) endButton(false);
  if (press_.active) endPress(false, false);
  if (drag_.active) endDrag(false);
}

void CExtGridWnd::CancelTracking() { cancelStates(); }

void CExtGridWnd::mousePressEvent(QMouseEvent* event) {
  if (button_.active || press_.active || drag_.active) {
    // Another button ends the tracking, cancelled.
    cancelStates();
    return;
  }
  CExtGridBaseWnd::mousePressEvent(event);
}

// Qt sends this event in place of the second press of a double click, so it has to cancel just as
// a press does.
void CExtGridWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  if (button_.active || press_.active || drag_.active) {
    cancelStates();
    return;
  }
  CExtGridBaseWnd::mouseDoubleClickEvent(event);
}

void CExtGridWnd::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (button_.active) {
    const bool inside = button_.hit.extraRect.contains(point);
    if (inside != button_.inside) {
      button_.inside = inside;
      button_.cell->SetButtonPressed(button_.kind, inside);
      update(button_.hit.extraRect);
    }
    return;
  }
  if (press_.active) {
    const bool inside = press_.hit.cellRect.contains(point);
    if (inside != press_.inside) {
      press_.inside = inside;
      if (press_.feedback) {
        if (inside) {
          pressedOuterCellInfo() = press_.hit;
          pressedOuterCellInfo().point = point;
        } else {
          pressedOuterCellInfo().Reset();
        }
      }
      // Reached only when the pointer crosses the edge of the cell, not on every move.
      press_.cell->OnTrackMove(this, press_.hit, press_.button, press_.keyFlags, inside);
      if (gridStyleEx_ & kPressMask) RedrawContents();
    }
    const QSize threshold = GetHeaderDragThreshold();
    const QPoint delta = point - press_.hit.point;
    // Either axis is enough, and reaching the threshold counts: with 4 by 4, a move of 4 pixels
    // sideways starts the drag.
    if (press_.dragAllowed && (std::abs(delta.x()) >= threshold.width() || std::abs(delta.y()) >= threshold.height())) {
      endPress(false, true);
      // The cell may have refused the drag. If it runs, the image catches up with the pointer at
      // once instead of waiting for the next move.
      if (drag_.active) moveDrag(point);
    }
    return;
  }
  if (drag_.active) {
    moveDrag(point);
    return;
  }
  CExtGridBaseWnd::mouseMoveEvent(event);
}

void CExtGridWnd::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const bool overWindow = rect().contains(point);
  if (button_.active) {
    // Releasing another button is swallowed and the tracking goes on; only the left one ends it,
    // as a click if still over the button.
    if (event->button() == Qt::LeftButton) endButton(button_.hit.extraRect.contains(point));
    return;
  }
  if (press_.active) {
    if (event->button() == qtButton(press_.button))
      endPress(overWindow && press_.hit.cellRect.contains(point), false);
    else
      endPress(false, false);
    return;
  }
  if (drag_.active) {
    if (event->button() == qtButton(drag_.button)) {
      // Brings target and canDrop up to the release point before endDrag relies on them.
      moveDrag(point);
      endDrag(true);
    } else {
      endDrag(false);
    }
    return;
  }
  CExtGridBaseWnd::mouseReleaseEvent(event);
}

void CExtGridWnd::keyPressEvent(QKeyEvent* event) {
  if (press_.active || drag_.active) {
    const unsigned flags = press_.active ? press_.keyFlags : 0;
    // Shift or Control held since the press keeps sending repeated key events, which must not
    // cancel it. During a drag both are ignored regardless. Other keys cancel, and the key is
    // swallowed either way.
    const bool ignored = (event->key() == Qt::Key_Shift && (press_.active ? (flags & kKeyShift) : true)) ||
                         (event->key() == Qt::Key_Control && (press_.active ? (flags & kKeyControl) : true));
    if (!ignored) cancelStates();
    return;
  }
  if (button_.active) {
    cancelStates();
    return;
  }
  CExtGridBaseWnd::keyPressEvent(event);
}

void CExtGridWnd::focusOutEvent(QFocusEvent* event) {
  cancelStates();
  CExtGridBaseWnd::focusOutEvent(event);
}

void CExtGridWnd::wheelEvent(QWheelEvent* event) {
  // Scrolling would shift the cells away from the rectangles stored in the tracking state, so the
  // wheel is swallowed.
  if (button_.active || press_.active || drag_.active) return;
  CExtGridBaseWnd::wheelEvent(event);
}

bool CExtGridWnd::event(QEvent* event) {
  // The application losing activation cancels the edit, before the cancel mode below takes the editor down; when
  // another of its windows becomes active, the editor loses the focus and saves.
  if (event->type() == QEvent::WindowDeactivate && !QApplication::activeWindow()) {
    if (auto* editor = dynamic_cast<CExtGridInplaceEdit*>(activeEditor())) editor->Finish(false);
  }
  switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ContextMenu:
      if (button_.active || press_.active || drag_.active) cancelStates();
      break;
    default:
      break;
  }
  // Cancelling doesn't consume the event; the base class still handles it.
  return CExtGridBaseWnd::event(event);
}

}  // namespace velto::toolkit
