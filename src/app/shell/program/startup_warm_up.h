#pragma once

#include <thread>

// Loads, on threads of their own, what the first paint of the main window takes from the system and what does not
// depend on the window: the list of installed fonts, which the frame's first style and text need within
// milliseconds, then Qt's image-format plugins, which the first picture read by content loads all at once, and the
// books' worker threads, which draw the first page. The fonts have a thread of their own, so that the GUI thread,
// which needs them first, waits for no plugin. Meanwhile the GUI thread reads the settings and builds the frame; Qt
// guards both loads with its own locks and the pool is made once, whoever asks first, so a GUI thread that gets
// there first simply waits for the rest.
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
  std::thread pluginsAndWorkers_;
};
