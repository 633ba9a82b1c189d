#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <memory>

#include "../core/test_resources.h"
#include "platform/command/command_router.h"
#include "toolkit/core/command/cmd_manager.h"

namespace velto::toolkit::testing {

// A frame bound to a profile of its own, with handlers that count the test commands that reach them.
class CountingFrame : public QMainWindow {
 public:
  explicit CountingFrame(const QString& profile) : router(this), profile_(profile) {
    testResourceRoot();
    g_CmdManager().CreateProfile(profile, this);
    g_CmdManager().LoadMenuResourceIntoProfile(profile, "IDR_TEST");
    handlers.on(kFileOpen, [this](int) { ++opened; });
    handlers.on(kFileSave, [this](int) { ++saved; });
    handlers.on(kViewGrid, [this](int) { ++grid; });
    router.addTarget(&handlers);
    resize(480, 320);
  }
  ~CountingFrame() override { g_CmdManager().DestroyProfile(profile_, true); }

  // The test display has no window manager to activate windows: the application is told directly.
  void showActive() {
    show();
    if (!QTest::qWaitForWindowExposed(this)) return;
    QApplication::setActiveWindow(this);
    activateWindow();
  }

  platform::CommandRouter router;
  platform::CommandHandlers handlers;
  int opened = 0, saved = 0, grid = 0;

 private:
  QString profile_;
};

}  // namespace velto::toolkit::testing
