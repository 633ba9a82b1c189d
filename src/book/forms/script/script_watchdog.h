#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

struct JSContext;

// Ends a script that runs too long or grows the heap too far: a thread of its own watches the evaluation that the
// GUI thread has begun and asks the engine to interrupt it, and the host's interrupt callback then stops the script.
// Time spent waiting for the user (between pause and resume) does not count. The members that both threads read
// are guarded by mutex_.
class ScriptWatchdog {
 public:
  enum class Stop { kNone, kTime, kMemory };

  // The heap may grow by this much during one evaluation, beyond the engine's own limited heap.
  static constexpr std::size_t kHeapGrowthLimit = std::size_t{256} << 20;
  static constexpr std::chrono::milliseconds kPollInterval{50};

  ScriptWatchdog(JSContext* cx, std::chrono::milliseconds limit);
  ~ScriptWatchdog();
  ScriptWatchdog(const ScriptWatchdog&) = delete;
  ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

  void begin();
  // Answers why the evaluation was stopped, kNone when it was not.
  Stop end();
  void pause();
  void resume();
  // True between a pause and its resume.
  bool paused() const;
  // Why the evaluation in progress is being stopped; the interrupt callback asks this.
  Stop stopping() const;
  std::chrono::milliseconds limit() const;
  void setLimit(std::chrono::milliseconds limit);

 private:
  void run();
  std::chrono::steady_clock::duration usedLocked() const;
  void noteHeapAtBegin(std::unique_lock<std::mutex>& lock);

  JSContext* cx_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;
  bool armed_ = false;
  int pauses_ = 0;
  std::chrono::milliseconds limit_;
  std::chrono::steady_clock::time_point resumedAt_;
  std::chrono::steady_clock::duration usedBefore_{};
  // The heap in use as the evaluation began, read by the watchdog's thread as it wakes; each begin counts one more.
  std::optional<std::size_t> heapAtBegin_;
  std::uint64_t evaluation_ = 0;
  Stop stop_ = Stop::kNone;
  std::thread thread_;
};
