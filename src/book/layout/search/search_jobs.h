#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// One search job: its worker reads the cancel flag before each page. The flag is shared with what the job handed to
// the GUI thread, which drops that work once the job was cancelled.
class SearchJob {
 public:
  virtual ~SearchJob() = default;
  virtual void Run() = 0;

  void Cancel() { cancelled_->store(true); }
  bool IsCancelled() const { return cancelled_->load(); }
  const std::shared_ptr<const std::atomic<bool>>& CancelFlag() const { return flag_; }
  std::weak_ptr<std::atomic<bool>> Canceller() const { return cancelled_; }

 private:
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<const std::atomic<bool>> flag_ = cancelled_;
};

// The jobs of one kind, process-wide: they run one at a time on the shared job pool, in the order they were started,
// and each stays listed until it has finished, so the count says how many have not.
//
// Threads: any; mutex_ guards the list. No job waits for another: a single pool task runs them one after the other.
class SearchJobQueue {
 public:
  explicit SearchJobQueue(int priority) : priority_(priority) {}

  // The finder jobs (normal priority) and the search-all jobs (lowest priority).
  static SearchJobQueue& Finders();
  static SearchJobQueue& Searchers();

  // Cancels every earlier job, then queues this one.
  void Start(std::shared_ptr<SearchJob> job);
  int Count() const;
  void CancelAll();
  void WaitAll();

 private:
  void Drain();
  // Under mutex_: cancels the listed jobs and those finished whose work for the GUI thread may still be waiting.
  void CancelLocked();

  mutable std::mutex mutex_;
  std::condition_variable finished_;
  std::deque<std::shared_ptr<SearchJob>> jobs_;
  std::vector<std::weak_ptr<std::atomic<bool>>> finishedJobs_;
  bool draining_ = false;
  int priority_;
};
