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
  run_ = std::make_shared<Run>();
  // Below every render, so that the pages a paint waits for go first. The task holds the run, not this job: a run
  // stopped before its turn may come up after the job is gone, and then it only finds itself stopped.
  pool_.Submit(job_priority::kLowest, [run = run_, &list = list_] { count(*run, list); });
}

void AnnotCountJob::Stop() {
  if (!run_) return;
  Run& run = *run_;
  std::unique_lock lock(run.lock);
  run.stopping = true;
  // A run still queued behind other work never starts: there is no worker to wait for.
  if (!run.started) run.ended = true;
  run.endedChanged.wait(lock, [&run] { return run.ended; });
}

std::optional<int> AnnotCountJob::Wait() {
  if (!run_) return std::nullopt;
  Run& run = *run_;
  std::unique_lock lock(run.lock);
  run.endedChanged.wait(lock, [&run] { return run.ended; });
  return run.total;
}

void AnnotCountJob::count(Run& run, CPDFAnnotList& list) {
  {
    std::lock_guard lock(run.lock);
    if (run.stopping) return;
    run.started = true;
  }
  const int total = list.CountAllAnnots([&run] {
    // The locks are not fair: a worker that took them again at once could keep a render or the GUI thread that
    // waits for them out until the last page. A pause between pages lets the woken waiter in first.
    std::this_thread::sleep_for(kPause);
    return run.stopping.load();
  });
  std::lock_guard lock(run.lock);
  if (!run.stopping) run.total = total;
  run.ended = true;
  run.endedChanged.notify_all();
}
