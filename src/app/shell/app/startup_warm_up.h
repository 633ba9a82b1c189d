#pragma once

#include <thread>

// Loads, on threads of their own, what the first paint of the main window takes from the system and what does not
// depend on the window: the list of installed fonts, which the frame's first style and text need within
// milliseconds, and Qt's image-format plugins, which the first picture read by content loads all at once. Each has a
// thread, so that the fonts, which the GUI thread meets first, wait for no plugin. Meanwhile the GUI thread reads the
// settings and builds the frame; Qt guards both loads with its own locks, so a GUI thread that gets there first
// simply waits for the rest.
//
// Made and dropped on the GUI thread, which waits for the loads when it drops it: no plugin is still loading when
// the application object goes.
class StartupWarmUp {
 public:
  StartupWarmUp();
  ~StartupWarmUp();
  StartupWarmUp(const StartupWarmUp&) = delete;
  StartupWarmUp& operator=(const StartupWarmUp&) = delete;

 private:
  std::thread fonts_;
  std::thread imagePlugins_;
};
