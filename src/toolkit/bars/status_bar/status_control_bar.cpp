/*
 * Gives the bar its fixed id, then hands it to the main window, which takes ownership of it.
 */
#include "toolkit/bars/status_bar/status_control_bar.h"

#include <QMainWindow>

#include "toolkit/bars/bar_globals/bar_globals.h"

namespace velto::toolkit {

CExtStatusControlBar::CExtStatusControlBar(QWidget* parent) : QStatusBar(parent) {}

bool CExtStatusControlBar::Create(QMainWindow* frame) {
  if (frame == nullptr) return false;
  SetBarId(this, kStatusBarId);
  frame->setStatusBar(this);
  return true;
}

}  // namespace velto::toolkit
