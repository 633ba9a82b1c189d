#pragma once

#include <memory>

#include "app/media/fullscreen_window/fullscreen_wnd.h"

namespace fullscreentest {

// A full-screen page window that cannot be made: its creation fails as a window's creation may.
class UncreatablePageWindow : public CFullScreenWnd {
 public:
  using CFullScreenWnd::CFullScreenWnd;

 protected:
  bool createWindow() override { return false; }
};

// While it lives, every frame gets a page window that cannot be made.
class ScopedUncreatablePageWindows {
 public:
  ScopedUncreatablePageWindows() {
    CFullScreenWnd::SetMaker([](bool fullScreen, QWidget* parent) -> std::unique_ptr<CFullScreenWnd> {
      return std::make_unique<UncreatablePageWindow>(fullScreen, parent);
    });
  }
  ~ScopedUncreatablePageWindows() { CFullScreenWnd::SetMaker({}); }
  ScopedUncreatablePageWindows(const ScopedUncreatablePageWindows&) = delete;
  ScopedUncreatablePageWindows& operator=(const ScopedUncreatablePageWindows&) = delete;
};

}  // namespace fullscreentest
