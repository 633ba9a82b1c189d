/*
 * Runs search jobs one after another in a single pool task per queue. Starting a job cancels those
 * before it, but they stay listed until the task has passed through them.
 */
#include "book/layout/search/search_jobs.h"

#include "book/core/jobs/book_job.h"
#include "book/core/jobs/job_pool.h"

namespace {

// Above the page renders, as a search answers the user directly.
constexpr int kFinderPriority = 0;

}  // namespace

// Never destroyed: pool workers may still be leaving a drain while the process exits.
SearchJobQueue& SearchJobQueue::Finders() {
  static auto* queue = new SearchJobQueue(kFinderPriority);
  return *queue;
}

SearchJobQueue& SearchJobQueue::Searchers() {
  static auto* queue = new SearchJobQueue(job_priority::kLowest);
  return *queue;
}

void SearchJobQueue::Start(std::shared_ptr<SearchJob> job) {
  std::lock_guard lock(mutex_);
  CancelLocked();
  jobs_.push_back(std::move(job));
  // A running drain will reach the new job by itself; a second task would let two jobs run at
  // once.
  if (draining_) return;
  draining_ = true;
  JobPool::Shared().Submit(priority_, [this] { Drain(); });
}

void SearchJobQueue::Drain() {
  std::unique_lock lock(mutex_);
  while (!jobs_.empty()) {
    const std::shared_ptr<SearchJob> job = jobs_.front();
    // The job runs without the lock, so other threads can start, count or cancel meanwhile. New
    // jobs join at the back, so the front is still this job when it is popped.
    lock.unlock();
    job->Run();
    lock.lock();
    jobs_.pop_front();
    std::erase_if(finishedJobs_, [](const auto& flag) { return flag.expired(); });
    // The flag outlives the run because notifications the job posted may still be waiting, and a
    // later cancel must reach them.
    finishedJobs_.push_back(job->Canceller());
    finished_.notify_all();
  }
  // Cleared under the same lock as the empty check, so a concurrent Start either is seen by the
  // loop or submits a new drain.
  draining_ = false;
}

int SearchJobQueue::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(jobs_.size());
}

void SearchJobQueue::CancelAll() {
  std::lock_guard lock(mutex_);
  CancelLocked();
}

void SearchJobQueue::CancelLocked() {
  for (const auto& job : jobs_) job->Cancel();
  for (const auto& finished : finishedJobs_) {
    if (const std::shared_ptr<std::atomic<bool>> flag = finished.lock()) flag->store(true);
  }
  finishedJobs_.clear();
}

// Must not be called from a job of the same queue: that job stays listed until it returns, so the
// wait would never end.
void SearchJobQueue::WaitAll() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return jobs_.empty(); });
}
