#include "app/media/players/animation/frame_clock.h"

#include "platform/timers/id_timers.h"

namespace {

// The frame timer of an animation window.
constexpr int kFrameTimerId = 33511;

class TimerClock : public FrameClock {
 public:
  TimerClock()
      : timers_([this](int id) {
          // The timer repeats; a frame's interval is used once.
          timers_.stop(id);
          Fire();
        }) {}

  void Arm(int milliseconds) override { timers_.start(kFrameTimerId, milliseconds); }
  void Disarm() override { timers_.stop(kFrameTimerId); }
  bool IsArmed() const override { return timers_.isActive(kFrameTimerId); }

 private:
  velto::platform::IdTimers timers_;
};

}  // namespace

std::unique_ptr<FrameClock> FrameClock::MakeTimerClock() { return std::make_unique<TimerClock>(); }
