#pragma once

#include <QRect>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "book/core/jobs/book_job.h"
#include "book/core/jobs/book_job_host.h"
#include "book/core/jobs/job_pool.h"
#include "book/core/jobs/job_view_snapshot.h"

// The background work of one book: its job list, the rules by which a new request cancels stale work or is dropped
// as a duplicate, and the workers that render through the book's image layer. Jobs run on a shared bounded pool.
//
// Threads: the GUI thread queues, cancels and waits; workers run the jobs and remove them. The job lock guards the
// list and the records; it is never held while rendering, while the pool runs a task or while the host is asked.
// Workers learn what is visible from the host's snapshot of the layout, so none ever waits for the GUI thread.
class BookJobs {
 public:
  BookJobs(CPDFBook* book, std::unique_ptr<BookJobHost> host, JobPool& pool = JobPool::Shared());
  // Cancels every job and waits for the list to empty.
  ~BookJobs();
  BookJobs(const BookJobs&) = delete;
  BookJobs& operator=(const BookJobs&) = delete;

  //----- queueing (GUI thread)
  // Page images of first to last; zoom 0 picks the largest zoom up to 100 % whose image fits the budget.
  void QueuePageRender(int first, int last, int invalidate, int asynchronous, int zoom);
  // A tile of the page at the current zoom; also cancels tiles and page jobs that no longer matter.
  void CancelStaleRenderJobs(int page, const QRect& region);
  void QueueThumbnailRender(int first, int last, int zoom);
  void QueueAnnotationImageRender(int page, int annotation, int zoom);
  void QueueAnnotationLoading(int last);
  // The annotations of first to last read for the window, which is repainted once they are in.
  void QueuePageAnnotationReading(int first, int last);
  // Renders the tiles on this thread and every free worker, before any queued job; returns when all are done.
  void RenderTilesNow(std::span<const TileRequest> tiles);

  //----- control
  // Cancels the jobs of priority up to level (2: all); how many now carry the cancel flag.
  int CancelJobs(int level);
  // Cancels the jobs of the page (every job for page 0 or less); how many now carry the cancel flag.
  int CancelPageJobs(int page);
  // Returns once every worker has left the book.
  void WaitJobs();
  int GetJobCount() const;
  // Takes a finished listed job out of the list and deletes it.
  void RemoveJob(CPDFBookJob* job);

  BookJobHost& Host() { return *host_; }

 private:
  using DuplicateTest = std::function<bool(const CPDFBookJob&)>;

  // Cancels what the new job makes useless and answers whether an equal job is already running. Lock held.
  bool cancelForRequestLocked(const JobViewSnapshot& view, const DuplicateTest& isDuplicate, int priority);
  // Appends the job to the list and hands it to a worker. Lock held.
  void startLocked(std::unique_ptr<CPDFBookJob> job);
  void run(CPDFBookJob& job);
  void runKind(CPDFBookJob& job);
  bool pageVisible(int page) const;

  void PageRenderJobProc(CPDFBookJob& job);
  void RegionRenderJobProc(CPDFBookJob& job);
  void ThumbnailJobProc(CPDFBookJob& job);
  void AnnotationImageJobProc(CPDFBookJob& job);
  void AnnotationLoadingJobProc(CPDFBookJob& job);
  void PageAnnotationsJobProc(CPDFBookJob& job);

  CPDFBook* book_;
  std::unique_ptr<BookJobHost> host_;
  JobPool& pool_;
  mutable std::mutex jobLock_;
  std::condition_variable emptied_;
  std::vector<std::unique_ptr<CPDFBookJob>> jobs_;
};
