#pragma once

#include <Qt>

#include "toolkit/grids/grid_base/grid_base_wnd.h"

// How the grid's mouse and key handlers read the buttons and modifier keys held with an event.
namespace velto::toolkit::grid_input {

inline unsigned keyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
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

inline Modifiers modifiersOf(Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers m =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (m == Qt::ControlModifier) return Modifiers::Ctrl;
  if (m == Qt::ShiftModifier) return Modifiers::Shift;
  if (m == (Qt::ControlModifier | Qt::ShiftModifier)) return Modifiers::CtrlShift;
  return Modifiers::None;
}

inline bool noModifiers(Qt::KeyboardModifiers modifiers) {
  return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

}  // namespace velto::toolkit::grid_input
