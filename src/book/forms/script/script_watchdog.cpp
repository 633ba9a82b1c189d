/*
 * Measures a script evaluation from a second thread and requests an interrupt once it exceeds its
 * time or heap allowance. The evaluating thread brackets its work with begin and end, and the
 * polling loop records the first reason to stop, which stopping reports and end collects.
 */
#include "book/forms/script/script_watchdog.h"

#include <js/Interrupt.h>

#include "platform/memory/heap_usage.h"

// thread_ is declared last, so the members that run reads are constructed before the thread
// starts.
ScriptWatchdog::ScriptWatchdog(JSContext* cx, std::chrono::milliseconds limit)
    : cx_(cx), limit_(limit), thread_([this] { run(); }) {}

ScriptWatchdog::~ScriptWatchdog() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  // The lock is released before the join, since run needs it to see quit_ and return. The thread
  // may use cx_ until then, so the context must outlive this object.
  wake_.notify_all();
  thread_.join();
}

void ScriptWatchdog::begin() {
  {
    std::lock_guard lock(mutex_);
    armed_ = true;
    pauses_ = 0;
    stop_ = Stop::kNone;
    usedBefore_ = {};
    resumedAt_ = std::chrono::steady_clock::now();
    ++evaluation_;
    heapAtBegin_.reset();
  }
  wake_.notify_all();
}

ScriptWatchdog::Stop ScriptWatchdog::end() {
  std::lock_guard lock(mutex_);
  armed_ = false;
  const Stop stop = stop_;
  stop_ = Stop::kNone;
  return stop;
}

void ScriptWatchdog::pause() {
  std::lock_guard lock(mutex_);
  // Pauses nest, and only the outermost one banks the time run so far.
  if (pauses_++ == 0) usedBefore_ += std::chrono::steady_clock::now() - resumedAt_;
}

void ScriptWatchdog::resume() {
  std::lock_guard lock(mutex_);
  // An unmatched resume is ignored, so the count cannot go below zero.
  if (pauses_ > 0 && --pauses_ == 0) resumedAt_ = std::chrono::steady_clock::now();
}

bool ScriptWatchdog::paused() const {
  std::lock_guard lock(mutex_);
  return pauses_ > 0;
}

ScriptWatchdog::Stop ScriptWatchdog::stopping() const {
  std::lock_guard lock(mutex_);
  return stop_;
}

std::chrono::milliseconds ScriptWatchdog::limit() const {
  std::lock_guard lock(mutex_);
  return limit_;
}

void ScriptWatchdog::setLimit(std::chrono::milliseconds limit) {
  std::lock_guard lock(mutex_);
  limit_ = limit;
}

// The caller holds mutex_. A script that runs 300 ms, waits 5 s in a pause and runs 100 ms more
// has used 400 ms.
std::chrono::steady_clock::duration ScriptWatchdog::usedLocked() const {
  if (pauses_ > 0) return usedBefore_;
  return usedBefore_ + (std::chrono::steady_clock::now() - resumedAt_);
}

void ScriptWatchdog::run() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (!armed_) {
      wake_.wait(lock, [this] { return quit_ || armed_; });
      continue;
    }
    if (!heapAtBegin_) {
      noteHeapAtBegin(lock);
      continue;
    }
    wake_.wait_for(lock, kPollInterval, [this] { return quit_ || !armed_; });
    if (quit_ || !armed_) continue;
    // The limit is read afresh at each poll, so setLimit also affects a running evaluation.
    if (stop_ == Stop::kNone && usedLocked() > limit_) stop_ = Stop::kTime;
    if (stop_ == Stop::kNone && pauses_ == 0) {
      const std::size_t heap = velto::platform::AllocatedHeapBytes();
      if (heap > *heapAtBegin_ && heap - *heapAtBegin_ > kHeapGrowthLimit) stop_ = Stop::kMemory;
    }
    // Asked again at every poll: the script may be inside a native call that the request does not reach.
    if (stop_ != Stop::kNone && pauses_ == 0) JS_RequestInterruptCallback(cx_);
  }
}

void ScriptWatchdog::noteHeapAtBegin(std::unique_lock<std::mutex>& lock) {
  // Asking the allocator walks all its arenas, so it is done here rather than on the thread that evaluates, and
  // without the lock, which that thread takes to end the evaluation.
  const std::uint64_t evaluation = evaluation_;
  lock.unlock();
  const std::size_t heap = velto::platform::AllocatedHeapBytes();
  lock.lock();
  // A figure taken for an evaluation that has since ended is discarded, even if another has begun.
  if (armed_ && evaluation == evaluation_) heapAtBegin_ = heap;
}
