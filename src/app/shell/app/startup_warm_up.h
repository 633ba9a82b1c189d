#pragma once

#include <thread>

// Loads, on a thread of its own, what the first paint of the main window takes from the system and what does not
// depend on the window: Qt's image-format plugins, which the first picture read by content loads all at once, and
// the list of installed fonts. Meanwhile the GUI thread reads the settings and builds the frame; Qt guards both
// loads with its own locks, so a GUI thread that gets there first simply waits for the rest.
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
  std::thread thread_;
};
