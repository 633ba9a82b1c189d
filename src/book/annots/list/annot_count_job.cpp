#include "book/annots/list/annot_count_job.h"

#include <thread>

#include "book/annots/list/annot_list.h"
#include "book/core/jobs/book_job.h"
#include "book/core/jobs/job_pool.h"

AnnotCountJob::AnnotCountJob(CPDFAnnotList& list) : AnnotCountJob(list, JobPool::Shared()) {}

AnnotCountJob::AnnotCountJob(CPDFAnnotList& list, JobPool& pool) : list_(list), pool_(pool) {}

AnnotCountJob::~AnnotCountJob() { Stop(); }

void AnnotCountJob::Start() {
  Stop();
  {
    std::lock_guard lock(lock_);
    stopping_ = false;
    running_ = true;
    total_.reset();
  }
  // Below every render, so that the pages a paint waits for go first.
  pool_.Submit(job_priority::kLowest, [this] { run(); });
}

void AnnotCountJob::Stop() {
  stopping_ = true;
  Wait();
}

std::optional<int> AnnotCountJob::Wait() {
  std::unique_lock lock(lock_);
  ended_.wait(lock, [this] { return !running_; });
  return total_;
}

void AnnotCountJob::run() {
  const int total = list_.CountAllAnnots([this] {
    // The locks are not fair: a worker that took them again at once could keep a render or the GUI thread that
    // waits for them out until the last page. A pause between pages lets the woken waiter in first.
    std::this_thread::sleep_for(kPause);
    return stopping_.load();
  });
  std::lock_guard lock(lock_);
  if (!stopping_) total_ = total;
  running_ = false;
  ended_.notify_all();
}
