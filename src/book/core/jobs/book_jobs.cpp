/*
 * Turns requests for page images, tiles, thumbnails and annotations into job records and carries
 * them out on pool threads. A queued request cancels what it outdates in jobs_ and goes through
 * startLocked to a worker, where run and runKind pick the JobProc for its kind. Cancelling only
 * sets a flag that the JobProcs check between steps; the record stays listed until its worker
 * hands it to RemoveJob, which wakes WaitJobs when the list empties. A synchronous page render and
 * RenderTilesNow bypass the list, so CancelJobs and WaitJobs do not reach them.
 */
#include "book/core/jobs/book_jobs.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <thread>

#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"

namespace {

constexpr int kSlack = 10;  // pixels around the window within which a tile still counts as visible

// A tile's region, in pixels of the unturned page image, placed on the page's layout rectangle turned by q quarter
// turns; a negative q leaves it where it is.
QRect placeRegion(const QRect& region, const QRect& page, int q) {
  // Edges are x plus width, since QRect::right() is one pixel less. For a page at (100, 50) of 200
  // by 300 and a region at (10, 20) of 30 by 40, q = 1 gives left 300 - 60 = 240, top 50 + 10 =
  // 60, right 300 - 20 = 280 and bottom 50 + 40 = 90: the tile becomes 40 wide and 30 high.
  const int l = region.x(), t = region.y(), r = region.x() + region.width(), b = region.y() + region.height();
  const int pl = page.x(), pt = page.y(), pr = page.x() + page.width(), pb = page.y() + page.height();
  int left = l, top = t, right = r, bottom = b;
  switch (q) {
    case 0:
      left = pl + l, top = pt + t, right = pl + r, bottom = pt + b;
      break;
    case 1:
      left = pr - b, top = pt + l, right = pr - t, bottom = pt + r;
      break;
    case 2:
      left = pr - r, top = pb - b, right = pr - l, bottom = pb - t;
      break;
    case 3:
      left = pl + t, top = pb - r, right = pl + b, bottom = pb - l;
      break;
    default:
      break;
  }
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

BookJobs::BookJobs(CPDFBook* book, std::unique_ptr<BookJobHost> host, JobPool& pool)
    : book_(book), host_(std::move(host)), pool_(pool) {}

BookJobs::~BookJobs() {
  // Workers hold raw pointers to this object and its jobs, so the members must outlive them.
  // Cancelling first keeps the wait short.
  CancelJobs(2);
  WaitJobs();
}

void BookJobs::QueuePageRender(int first, int last, int invalidate, int asynchronous, int zoom) {
  if (!host_->IsOpen()) return;
  int priority = job_priority::kBelowNormal;
  if (zoom == 0) {
    // The largest zoom up to 100 % whose 24-bit image keeps within the budget.
    priority = job_priority::kLowest;
    // The first page is measured for the whole range. With a budget of 2 MB (2048 KiB) and a page
    // of 1000 by 1000 pixels at 100 %, 85 % needs 850 * 850 * 3 / 1024, about 2117 KiB, and 80 %
    // needs 1875, so zoom becomes 80. If even 5 % is too large, nothing is rendered.
    const double budgetKiB = host_->GetMaxPageImageSizeMB() * 1024.0;
    for (int z = 100; z >= 5 && zoom == 0; z -= 5) {
      const QSize size = host_->GetPageSizePixels(first, z * host_->GetDeviceResolution() / 100);
      const double kib = static_cast<double>(size.width()) * size.height() * 3 / 1024;
      if (kib >= 0 && kib <= budgetKiB) zoom = z;
    }
    if (zoom == 0) return;
  }
  if (!asynchronous) {
    // This record lives on the stack and is not put in jobs_. It does not pass through run either,
    // so no handler here catches std::bad_alloc.
    CPDFBookJob job;
    job.book = book_;
    job.firstPage = first;
    job.lastPage = last;
    job.invalidate = invalidate;
    job.priority = priority;
    job.zoom = zoom;
    job.kind = JobKind::kPageImage;
    PageRenderJobProc(job);
    return;
  }
  const JobViewSnapshot view = host_->MakeViewSnapshot();
  std::lock_guard lock(jobLock_);
  const bool duplicate = cancelForRequestLocked(
      view,
      [&](const CPDFBookJob& job) {
        return job.firstPage == first && job.lastPage == last && job.zoom == zoom && job.kind == JobKind::kPageImage;
      },
      priority);
  if (duplicate) return;
  auto job = std::make_unique<CPDFBookJob>();
  job->firstPage = first;
  job->lastPage = last;
  job->invalidate = invalidate;
  job->priority = priority;
  job->zoom = zoom;
  job->kind = JobKind::kPageImage;
  startLocked(std::move(job));
}

void BookJobs::CancelStaleRenderJobs(int page, const QRect& region) {
  if (!host_->IsOpen()) return;
  // A render resolution of 144 on a device of 96 gives zoom 150.
  const int zoom = static_cast<int>(std::lround(host_->GetRenderResolution() * 100 / host_->GetDeviceResolution()));
  const JobViewSnapshot view = host_->MakeViewSnapshot();
  std::lock_guard lock(jobLock_);
  const QRect visible = view.visibleArea.adjusted(-kSlack, -kSlack, kSlack, kSlack);
  const int q = view.viewRotation / 90 % 4;
  bool duplicate = false;
  for (const auto& job : jobs_) {
    if (job->IsCancelled()) continue;
    // Tested before the stale rules, so an equal tile keeps running and stands for the new
    // request. The loop goes on after a match, because the other jobs still have to be checked.
    if (job->firstPage == page && job->lastPage == page && job->zoom == zoom && job->rect == region &&
        job->kind == JobKind::kRegionTile) {
      duplicate = true;
      continue;
    }
    if (job->priority < job_priority::kBelowNormal) {
      job->Cancel();
    } else if (job->priority == job_priority::kBelowNormal) {
      // At this priority a job survives if its page is visible and, for a tile, if it also has the
      // view's zoom and touches the widened visible area. Jobs of higher priority are left alone.
      // The page test comes first, so a tile is placed only on a page that is visible.
      const bool stale = !view.IsPageVisible(job->firstPage) ||
                         (job->kind == JobKind::kRegionTile &&
                          (job->zoom != view.zoomPercent ||
                           !placeRegion(job->rect, view.PageRect(job->firstPage), q).intersects(visible)));
      if (stale) job->Cancel();
    }
  }
  if (duplicate) return;
  auto job = std::make_unique<CPDFBookJob>();
  job->firstPage = page;
  job->lastPage = page;
  job->invalidate = 1;
  job->priority = job_priority::kBelowNormal;
  job->zoom = zoom;
  job->kind = JobKind::kRegionTile;
  job->rect = region;
  startLocked(std::move(job));
}

void BookJobs::QueueThumbnailRender(int first, int last, int zoom) {
  // CancelJobs takes jobLock_ itself and std::mutex is not recursive, so this call has to come
  // before the lock below. It also cancels earlier thumbnail jobs, which is why no duplicate test
  // follows.
  CancelJobs(job_priority::kLowest);
  std::lock_guard lock(jobLock_);
  auto job = std::make_unique<CPDFBookJob>();
  job->firstPage = first;
  job->lastPage = last;
  job->invalidate = 1;
  job->priority = job_priority::kLowest;
  job->zoom = zoom;
  job->kind = JobKind::kThumbnail;
  startLocked(std::move(job));
}

void BookJobs::QueueAnnotationImageRender(int page, int annotation, int zoom) {
  if (!host_->IsOpen()) return;
  const JobViewSnapshot view = host_->MakeViewSnapshot();
  std::lock_guard lock(jobLock_);
  const bool duplicate = cancelForRequestLocked(
      view,
      [&](const CPDFBookJob& job) {
        // For this kind lastPage holds the annotation's number, not the end of a range.
        return job.firstPage == page && job.lastPage == annotation && job.zoom == zoom &&
               job.kind == JobKind::kAnnotationImage;
      },
      job_priority::kBelowNormal);
  if (duplicate) return;
  auto job = std::make_unique<CPDFBookJob>();
  job->firstPage = page;
  job->lastPage = annotation;
  job->invalidate = 1;
  job->priority = job_priority::kBelowNormal;
  job->zoom = zoom;
  job->kind = JobKind::kAnnotationImage;
  startLocked(std::move(job));
}

void BookJobs::QueueAnnotationLoading(int last) {
  if (!host_->IsOpen()) return;
  const JobViewSnapshot view = host_->MakeViewSnapshot();
  std::lock_guard lock(jobLock_);
  const bool duplicate = cancelForRequestLocked(
      view,
      [&](const CPDFBookJob& job) {
        // Loading starts at page 1 and has no zoom, so last alone tells two of these requests
        // apart.
        return job.firstPage == 1 && job.lastPage == last && job.zoom == -1 && job.kind == JobKind::kAnnotationLoading;
      },
      job_priority::kBelowNormal);
  if (duplicate) return;
  auto job = std::make_unique<CPDFBookJob>();
  job->firstPage = 1;
  job->lastPage = last;
  job->invalidate = 1;
  job->priority = job_priority::kBelowNormal;
  job->zoom = -1;
  job->kind = JobKind::kAnnotationLoading;
  startLocked(std::move(job));
}

void BookJobs::QueuePageAnnotationReading(int first, int last) {
  if (!host_->IsOpen()) return;
  const JobViewSnapshot view = host_->MakeViewSnapshot();
  std::lock_guard lock(jobLock_);
  const bool duplicate = cancelForRequestLocked(
      view,
      [&](const CPDFBookJob& job) {
        return job.firstPage == first && job.lastPage == last && job.kind == JobKind::kPageAnnotations;
      },
      job_priority::kBelowNormal);
  if (duplicate) return;
  auto job = std::make_unique<CPDFBookJob>();
  job->firstPage = first;
  job->lastPage = last;
  job->invalidate = 1;
  job->priority = job_priority::kBelowNormal;
  job->zoom = -1;
  job->kind = JobKind::kPageAnnotations;
  startLocked(std::move(job));
}

// Works without job records: the null arguments pass no abort check, so CancelJobs cannot stop
// these renders. If the host does not render in parallel, the tiles are drawn one after another on
// the calling thread.
void BookJobs::RenderTilesNow(std::span<const TileRequest> tiles) {
  if (!host_->RendersInParallel()) {
    for (const TileRequest& tile : tiles) host_->RenderRegionImage(tile.page, 0, nullptr, nullptr, tile.region);
    return;
  }
  std::vector<std::function<void()>> tasks;
  tasks.reserve(tiles.size());
  for (const TileRequest& tile : tiles) {
    // The task holds its own copy of the tile, and this stays valid because RunAll returns only
    // after the last task has run.
    tasks.emplace_back([this, tile] { host_->RenderRegionImage(tile.page, 0, nullptr, nullptr, tile.region); });
  }
  pool_.RunAll(std::move(tasks));
}

int BookJobs::CancelJobs(int level) {
  std::lock_guard lock(jobLock_);
  int count = 0;
  for (const auto& job : jobs_) {
    if (job->priority > level) continue;
    job->Cancel();
    ++count;
  }
  return count;
}

int BookJobs::CancelPageJobs(int page) {
  std::lock_guard lock(jobLock_);
  int count = 0;
  for (const auto& job : jobs_) {
    if (page > 0 && job->firstPage != page) continue;
    job->Cancel();
    ++count;
  }
  return count;
}

// Must not be called from a queued job: its own record stays in jobs_ until its JobProc returns,
// so it would wait for itself. The wait releases jobLock_ while it sleeps, which lets workers into
// RemoveJob.
void BookJobs::WaitJobs() {
  std::unique_lock lock(jobLock_);
  emptied_.wait(lock, [this] { return jobs_.empty(); });
}

int BookJobs::GetJobCount() const {
  std::lock_guard lock(jobLock_);
  return static_cast<int>(jobs_.size());
}

void BookJobs::RemoveJob(CPDFBookJob* job) {
  std::lock_guard lock(jobLock_);
  auto it = std::find_if(jobs_.begin(), jobs_.end(), [job](const auto& listed) { return listed.get() == job; });
  if (it == jobs_.end()) return;
  jobs_.erase(it);
  // Notified while the lock is held. Once it is released with the list empty, the destructor may
  // finish in another thread, and emptied_ would be gone.
  if (jobs_.empty()) emptied_.notify_all();
}

// A job that is cancelled but still listed does not count as a duplicate, so the same work can be
// queued again. Jobs of lower priority are cancelled outright, those of equal priority when their
// firstPage is off screen. A duplicate does not end the loop: the rest is still sorted out
// although the caller then drops its request.
bool BookJobs::cancelForRequestLocked(const JobViewSnapshot& view, const DuplicateTest& isDuplicate, int priority) {
  bool duplicate = false;
  for (const auto& job : jobs_) {
    if (job->IsCancelled()) continue;
    if (isDuplicate(*job)) {
      duplicate = true;
      continue;
    }
    if (job->priority < priority || (job->priority == priority && !view.IsPageVisible(job->firstPage))) {
      job->Cancel();
    }
  }
  return duplicate;
}

void BookJobs::startLocked(std::unique_ptr<CPDFBookJob> job) {
  job->book = book_;
  job->listed = 1;
  // Taken before the move empties job. The address stays good when jobs_ grows, since the vector
  // moves the unique_ptrs and not the records.
  CPDFBookJob* started = job.get();
  jobs_.push_back(std::move(job));
  // A worker may start at once, but its RemoveJob blocks on jobLock_ until the caller releases it.
  pool_.Submit(started->priority, [this, started] { run(*started); });
}

void BookJobs::run(CPDFBookJob& job) {
  job.thread = std::this_thread::get_id();
  // Memory running out ends this job only: it leaves the list as a finished job does.
  try {
    // Without the catch below, the exception would leave the worker's thread function and end the
    // process.
    const AllocationBoundary boundary;
    runKind(job);
  } catch (const std::bad_alloc&) {
    error(errInternal, -1, "Out of memory: a background job of the book ended");
  }
  // The record is deleted here, and the book may follow as soon as the list is empty, so nothing
  // after this line may touch job or a member.
  if (job.listed) RemoveJob(&job);
}

void BookJobs::runKind(CPDFBookJob& job) {
  switch (job.kind) {
    case JobKind::kPageImage:
      PageRenderJobProc(job);
      break;
    case JobKind::kRegionTile:
      RegionRenderJobProc(job);
      break;
    case JobKind::kThumbnail:
      ThumbnailJobProc(job);
      break;
    case JobKind::kAnnotationImage:
      AnnotationImageJobProc(job);
      break;
    case JobKind::kAnnotationLoading:
      AnnotationLoadingJobProc(job);
      break;
    case JobKind::kPageAnnotations:
      PageAnnotationsJobProc(job);
      break;
  }
}

// Asks for a new snapshot at each call, so a worker judges by the layout last published and not by
// the one at queueing time.
bool BookJobs::pageVisible(int page) const { return host_->MakeViewSnapshot().IsPageVisible(page); }

void BookJobs::PageRenderJobProc(CPDFBookJob& job) {
  // A range may run backwards: 5 to 3 gives step -1 and renders 5, 4, 3. The loop ends after
  // lastPage is drawn, so equal ends draw one page.
  const int step = job.lastPage < job.firstPage ? -1 : 1;
  for (int page = job.firstPage;; page += step) {
    if (page < 0 || page > host_->GetPageCount() || job.IsCancelled() || !host_->IsOpen()) return;
    host_->RenderPageImage(page, job.zoom, JobAbortCheck, &job);
    // Going forward, the first page decides: a job for 4 to 6 repaints after each page while 4 is
    // visible. Going backward, each page decides for itself.
    if (job.invalidate && !job.IsCancelled() && host_->HasWindow() && pageVisible(step > 0 ? job.firstPage : page)) {
      host_->InvalidateWindow();
    }
    if (page == job.lastPage) return;
  }
}

void BookJobs::RegionRenderJobProc(CPDFBookJob& job) {
  if (!job.IsCancelled() && host_->IsOpen()) {
    if (!pageVisible(job.firstPage)) {
      // The page was scrolled away while the tile was queued. The flag also keeps the code below
      // from repainting.
      job.Cancel();
    } else {
      host_->RenderRegionImage(job.firstPage, job.zoom, JobAbortCheck, &job, job.rect);
    }
  }
  if (job.invalidate && !job.IsCancelled() && host_->HasWindow() && pageVisible(job.firstPage)) {
    host_->InvalidateWindow();
  }
}

void BookJobs::ThumbnailJobProc(CPDFBookJob& job) {
  const int step = job.lastPage < job.firstPage ? -1 : 1;
  for (int page = job.firstPage;; page += step) {
    // An unavailable page ends the job; the pages after it are not tried.
    if (page < 0 || page > host_->GetPageCount() || job.IsCancelled() || !host_->IsOpen() ||
        !host_->IsPageAvailable(page))
      return;
    // No abort check is passed, so a cancel takes effect between two thumbnails.
    host_->RenderThumbnail(page, job.zoom);
    if (job.invalidate && !job.IsCancelled() && host_->HasWindow()) host_->PostThumbnailReady(page);
    if (page == job.lastPage) return;
  }
}

void BookJobs::AnnotationImageJobProc(CPDFBookJob& job) {
  const int page = job.firstPage;
  if (!job.IsCancelled() && host_->IsOpen() && host_->IsPageAvailable(page)) {
    host_->RenderAnnotationImage(page, job.lastPage, job.zoom, JobAbortCheck, &job);
  }
  if (job.invalidate && host_->HasWindow() && pageVisible(page)) host_->InvalidateWindow();
}

void BookJobs::PageAnnotationsJobProc(CPDFBookJob& job) {
  bool shown = false;
  for (int page = job.firstPage; page <= job.lastPage && page <= host_->GetPageCount(); ++page) {
    if (job.IsCancelled() || !host_->IsOpen()) return;
    host_->LoadPageAnnotations(page);
    // After the first visible page the || skips further snapshots. The window is repainted once,
    // after the last page, and not at all if the job is cancelled on the way.
    shown = shown || pageVisible(page);
  }
  if (shown && !job.IsCancelled() && host_->HasWindow()) host_->InvalidateWindow();
}

void BookJobs::AnnotationLoadingJobProc(CPDFBookJob& job) {
  for (int page = job.firstPage; page <= job.lastPage && page <= host_->GetPageCount(); ++page) {
    // Leaves the loop and not the method, so that the message below is posted after a cancel or a
    // closed book too, then with false.
    if (job.IsCancelled() || !host_->IsOpen()) break;
    host_->LoadPageAnnotations(page);
    std::this_thread::yield();
  }
  host_->PostAnnotationsLoaded(!job.IsCancelled() && host_->IsOpen());
}
