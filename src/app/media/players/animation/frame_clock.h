#pragma once

#include <functional>
#include <memory>

// The frame timer of an animation window: at most one interval armed at a time, which ticks once. The window
// re-arms it for each frame, so a test can drive the frames with a clock of its own.
class FrameClock {
 public:
  using Tick = std::function<void()>;

  virtual ~FrameClock() = default;
  // Whom each tick calls; set once, by the window.
  void SetTick(Tick tick) { tick_ = std::move(tick); }
  // Arms the clock for one tick after the interval, replacing an interval armed before.
  virtual void Arm(int milliseconds) = 0;
  virtual void Disarm() = 0;
  virtual bool IsArmed() const = 0;

  // The program's clock: a timer of the event loop, with the window's timer id.
  static std::unique_ptr<FrameClock> MakeTimerClock();

 protected:
  void Fire() {
    if (tick_) tick_();
  }

 private:
  Tick tick_;
};
