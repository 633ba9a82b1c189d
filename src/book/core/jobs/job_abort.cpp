/*
 * Answers a poll with 1 once the job is cancelled, yielding every 1001st poll.
 */
#include <thread>

#include "book/core/jobs/book_job.h"

int JobAbortCheck(void* data) {
  auto* job = static_cast<CPDFBookJob*>(data);
  if (!job) return 0;
  if (++job->pollCount > 1000) {
    job->pollCount = 0;
    std::this_thread::yield();
  }
  return job->IsCancelled() ? 1 : 0;
}
