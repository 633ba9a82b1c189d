// The grid's keyboard: focus moves, selection by keys, scrolling by keys.
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

#include "toolkit/grids/grid_base/grid_base_wnd.h"
#include "toolkit/grids/grid_base/grid_modifiers.h"
#include "toolkit/grids/scroll/scroll_math.h"

namespace velto::toolkit {

using namespace grid_input;

// OnKeyEvent gets the key first, and the base class sees the release only when that hook returns
// false. The count is raised to at least 1 so that the hook is not handed a zero repeat.
void CExtGridBaseWnd::keyReleaseEvent(QKeyEvent* event) {
  if (!OnKeyEvent(false, event->key(), std::max(1, event->count()),
                  keyFlags(QApplication::mouseButtons(), event->modifiers())))
    CExtScrollItemWnd::keyReleaseEvent(event);
}

// A key passes through fixed stages, and the first one that takes it ends the handling: running
// mouse tracking, the OnKeyEvent hook, Tab, then the navigation keys. During kTrackPressSelected
// the key is swallowed; during other tracking it cancels the tracking and does nothing else.
void CExtGridBaseWnd::keyPressEvent(QKeyEvent* event) {
  if (tracking_ == kTrackPressSelected) return;
  if (tracking_ != kTrackIdle) {
    CancelMode();
    return;
  }
  const int repeat = std::max(1, event->count());
  if (OnKeyEvent(true, event->key(), repeat, keyFlags(QApplication::mouseButtons(), event->modifiers()))) return;
  // Qt usually reports Shift+Tab as Key_Backtab, but Tab with the Shift modifier is accepted as
  // well, so both forms move the focus backwards.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    focusNextPrevChild(!back);
    return;
  }
  // With an empty data area the remaining keys are dropped here, without reaching the base class.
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

// Without a scroll bar on that axis the key has no effect. The virtual focus is synchronised after
// the scroll, so that it works from the new position.
void CExtGridBaseWnd::keyScroll(bool horizontal, int code) {
  if (!HasScrollBar(horizontal)) return;
  OnScrollMessage(horizontal, code, 0, GetScrollBarCtrl(horizontal ? kHorz : kVert));
  SyncVirtualFocus(true);
}

// Moves the focus along one axis and adjusts the selection to match: selection first, then focus,
// then scroll bars. KeySelection::Keep returns before any of that, so the focus stays where it is
// too.
void CExtGridBaseWnd::moveFocusByKey(bool vertical, long long target, KeySelection selection, const KeyContext& keys) {
  const int t = clampToInt(target);
  const QPoint f = keys.focus;
  // A missing focus was turned into 0 by keyContext, so a target of 0 would look already reached.
  // Testing focusMissing first lets that first move go through.
  if (!keys.focusMissing && (vertical ? f.y() : f.x()) == t) return;
  if (selection == KeySelection::Keep) return;
  const QRect& lastArea = keys.lastArea;
  // Extending holds the top left corner of the last area and moves one far edge. With rows 2 to 5
  // selected and a target of 6, the area becomes rows 2 to 6 with its columns unchanged.
  if (selection == KeySelection::ExtendLast) {
    const QPoint second = vertical ? QPoint(lastArea.right(), t) : QPoint(t, lastArea.bottom());
    SelectArea(QRect(lastArea.topLeft(), second), false, true, false);
  } else {
    QRect area;
    // Row selection covers the full width: 5 columns give columns 0 to 4. A zero or negative
    // column count falls back to column 0 alone.
    if (keys.kind == kSelectRows) {
      const int row = vertical ? t : f.y();
      area = QRect(QPoint(0, row), QPoint(std::max(0, keys.columns - 1), row));
    } else if (keys.kind == kSelectColumns) {
      const int column = vertical ? f.x() : t;
      area = QRect(QPoint(column, 0), QPoint(column, std::max(0, keys.rows - 1)));
    } else {
      const QPoint cell = vertical ? QPoint(lastArea.right(), t) : QPoint(t, lastArea.bottom());
      area = QRect(cell, cell);
    }
    SelectArea(area, true, false, false);
  }
  const QPoint next = vertical ? QPoint(f.x(), t) : QPoint(t, f.y());
  SetFocusedCell(next, !vertical || keys.kind == kSelectCells, true, false, true);
  UpdateScrollBars();
}

// Takes a snapshot of focus, selection and visible range at the key press. The handlers decide
// from it, so after scrolling, the visible range has to be read again.
CExtGridBaseWnd::KeyContext CExtGridBaseWnd::keyContext(Qt::KeyboardModifiers modifiers) {
  KeyContext keys;
  keys.style = GetItemStyle();
  keys.kind = keys.style & kSelectionMask;
  const Modifiers mods = modifiersOf(modifiers);
  keys.ctrl = mods == Modifiers::Ctrl;
  keys.shift = mods == Modifiers::Shift;
  keys.ctrlShift = mods == Modifiers::CtrlShift;
  keys.none = mods == Modifiers::None;
  keys.columns = GetColumnCount();
  keys.rows = GetRowCount();
  // A missing focus index counts as 0.
  keys.focusMissing = focus_.x() < 0 || focus_.y() < 0;
  keys.focus = QPoint(std::max(0, focus_.x()), std::max(0, focus_.y()));
  keys.hasArea = !selection_.isEmpty();
  // With no selection, lastArea becomes the first row, the first column or the focus cell,
  // depending on the selection kind. Five columns in row selection give cells (0,0) to (4,0).
  if (keys.hasArea)
    keys.lastArea = selection_.back();
  else if (keys.kind == kSelectRows)
    keys.lastArea = QRect(QPoint(0, 0), QPoint(std::max(0, keys.columns - 1), 0));
  else if (keys.kind == kSelectColumns)
    keys.lastArea = QRect(QPoint(0, 0), QPoint(0, std::max(0, keys.rows - 1)));
  else
    keys.lastArea = QRect(keys.focus, keys.focus);
  keys.range = GetVisibleRange();
  return keys;
}

// Shift extends only if the style allows ranges on this axis and an area exists to extend.
// Ctrl+Shift falls through to Keep, so an arrow with both held neither moves nor scrolls.
CExtGridBaseWnd::KeySelection CExtGridBaseWnd::arrowSelection(bool vertical, const KeyContext& keys) const {
  if (keys.none) return KeySelection::Alone;
  if (keys.shift && (keys.style & (vertical ? kRangeAlongRows : kRangeAlongColumns)) && keys.hasArea)
    return KeySelection::ExtendLast;
  return KeySelection::Keep;
}

void CExtGridBaseWnd::arrowKey(bool vertical, bool up, int repeat, const KeyContext& keys) {
  // An arrow moves the focus only along an axis the selection kind uses, so Left and Right scroll
  // in row selection. Ctrl alone turns the arrow into a scroll in all kinds.
  const bool moves = vertical ? (keys.kind == kSelectCells || keys.kind == kSelectRows) && !keys.ctrl
                              : (keys.kind == kSelectCells || keys.kind == kSelectColumns) && !keys.ctrl;
  if (!moves) {
    keyScroll(!vertical, up ? kLineUp : kLineDown);
    return;
  }
  const int at = vertical ? keys.focus.y() : keys.focus.x();
  if (modeOf(!vertical) == kModeVirtual) {
    // An open count: stepping off the view scrolls it instead.
    if (up && at == 0) {
      keyScroll(!vertical, kLineUp);
      return;
    }
    // The last index in the range already counts as off the view: with a range ending at 12, Down
    // from row 11 scrolls, while Down from row 10 moves the focus to 11.
    const bool pastEnd = vertical ? IsRowPastEnd(at + 1, nullptr) : IsColumnPastEnd(at + 1, nullptr);
    const int lastShown = vertical ? keys.range.bottom() : keys.range.right();
    if (!up && (pastEnd || at + 1 >= lastShown)) {
      if (!IsAtLastItem(!vertical)) keyScroll(!vertical, kLineDown);
      return;
    }
  }
  const int count = vertical ? keys.rows : keys.columns;
  // The sum is formed in 64 bits so that a large repeat cannot overflow. From row 8 with a repeat
  // of 5 in a grid of 10 rows, the target 13 is clamped to 9.
  long long target = static_cast<long long>(at) + (up ? -repeat : repeat);
  if (count >= 0) target = std::clamp<long long>(target, 0, std::max(0, count - 1));
  moveFocusByKey(vertical, target, arrowSelection(vertical, keys), keys);
}

// Narrows the visible rows to those shown in full. In pixel mode, a first row starting at 12 when
// the data area starts at 20 is cut off and skipped. Both steps need first below last, so at least
// one row remains.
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

void CExtGridBaseWnd::pageKey(bool up, const KeyContext& keys) {
  // There is no row focus to move in these kinds, so the page keys scroll. Without selection,
  // Shift turns the page sideways; the remaining combinations do nothing.
  if (keys.kind == kSelectNone || keys.kind == kSelectColumns) {
    if (keys.none || (keys.kind == kSelectColumns && keys.shift))
      keyScroll(false, up ? kPageUp : kPageDown);
    else if (keys.kind == kSelectNone && keys.shift)
      keyScroll(true, up ? kPageUp : kPageDown);
    return;
  }
  long long target = 0;
  if (keys.ctrl || keys.ctrlShift) {
    target = up ? 0 : std::max(0, keys.rows - 1);
  } else {
    int first = 0, last = 0;
    wholeVisibleRows(keys.range, first, last);
    target = up ? first : last;
    // The first press goes to the edge of the page, the next one turns it. The rows are measured
    // again after the scroll because keys.range still describes the old view.
    if (!keys.focusMissing && keys.focus.y() == target) {
      // Standing there already: a page further.
      keyScroll(false, up ? kPageUp : kPageDown);
      wholeVisibleRows(GetVisibleRange(), first, last);
      target = up ? first : last;
    }
  }
  // Virtual mode asks row by row where the data ends: a target of 7 with rows 0 to 4 present steps
  // back to 4. If even row 0 is past the end, the focus is reset.
  if (GetVertMode() == kModeVirtual) {
    while (target >= 0 && IsRowPastEnd(static_cast<int>(target), nullptr)) --target;
    if (target < 0) {
      ResetFocus(true);
      return;
    }
  } else if (keys.rows >= 0) {
    target = std::clamp<long long>(target, 0, std::max(0, keys.rows - 1));
  }
  // Shift that cannot extend gives Keep and leaves the focus alone, whereas Ctrl+Shift in the same
  // case still selects the target alone.
  KeySelection selection = KeySelection::Alone;
  if ((keys.shift || keys.ctrlShift) && (keys.style & kRangeAlongRows) && keys.hasArea)
    selection = KeySelection::ExtendLast;
  else if (!(keys.none || keys.ctrl || keys.ctrlShift))
    selection = KeySelection::Keep;
  moveFocusByKey(true, target, selection, keys);
}

// Home and End run along the rows in row selection and along the columns in cell and column
// selection. A negative count gives no last index to aim at, so the view scrolls instead.
void CExtGridBaseWnd::homeEndKey(bool up, const KeyContext& keys) {
  if (keys.kind == kSelectRows && !keys.ctrl) {
    if (keys.rows < 0)
      keyScroll(false, up ? kTop : kBottom);
    else
      moveFocusByKey(true, up ? 0 : std::max(0, keys.rows - 1), arrowSelection(true, keys), keys);
    return;
  }
  if ((keys.kind == kSelectCells || keys.kind == kSelectColumns) && !keys.ctrl) {
    if (keys.columns < 0)
      keyScroll(true, up ? kTop : kBottom);
    else
      moveFocusByKey(false, up ? 0 : std::max(0, keys.columns - 1), arrowSelection(false, keys), keys);
    return;
  }
  // Ctrl alone scrolls to the top or bottom, except in row selection; everything else to the sides.
  keyScroll(!(keys.ctrl && keys.kind != kSelectRows), up ? kTop : kBottom);
}

// The flag up stands for the direction of falling indexes, so it covers Left and Home too. Only
// the arrows use the repeat count.
void CExtGridBaseWnd::handleKey(int key, int repeat, Qt::KeyboardModifiers modifiers) {
  const KeyContext keys = keyContext(modifiers);
  const bool up = key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_PageUp || key == Qt::Key_Home;
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      arrowKey(true, up, repeat, keys);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
      arrowKey(false, up, repeat, keys);
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      pageKey(up, keys);
      return;
    case Qt::Key_Home:
    case Qt::Key_End:
      homeEndKey(up, keys);
      return;
    default:
      return;
  }
}

}  // namespace velto::toolkit
