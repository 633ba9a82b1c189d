#pragma once

#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <utility>

// What a timer of the link layer waits for. Each kind has timers of its own, so a page and an animation, or a
// clip's play-time limit and its next subtitle, never stand in for one another when their numbers meet.
enum class LinkTimerKind { kAutoPlayPage, kMediaLimit, kSubtitle, kAnimation };

// The link layer's single-shot timers, one per kind and number: arming a running one starts it again. A timer that
// fires is no longer armed when the layer hears of it. GUI thread only.
class LinkTimers {
 public:
  using Fired = std::function<void(LinkTimerKind kind, int number)>;
  virtual ~LinkTimers() = default;

  virtual void arm(LinkTimerKind kind, int number, int milliseconds) = 0;
  virtual void kill(LinkTimerKind kind, int number) = 0;
  virtual void killAll() = 0;
  virtual bool armed(LinkTimerKind kind, int number) const = 0;

  void setFired(Fired fired) { fired_ = std::move(fired); }

 protected:
  void fire(LinkTimerKind kind, int number) const {
    if (fired_) fired_(kind, number);
  }

 private:
  Fired fired_;
};

// The timers of the event loop.
class QtLinkTimers : public LinkTimers {
 public:
  void arm(LinkTimerKind kind, int number, int milliseconds) override;
  void kill(LinkTimerKind kind, int number) override;
  void killAll() override;
  bool armed(LinkTimerKind kind, int number) const override;

 private:
  std::map<std::pair<LinkTimerKind, int>, std::unique_ptr<QTimer>> timers_;
};
