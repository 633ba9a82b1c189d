#pragma once

// The auto-play box as the page window that owns it sees it: the window tells it when playing has ended, so that
// the next Play starts playing again instead of pausing.
class AutoPlayBox {
 public:
  virtual ~AutoPlayBox() = default;
  virtual void OnPlayingEnded() = 0;
};
