#pragma once

#include <QRect>
#include <atomic>
#include <thread>

class CPDFBook;

// A render's cancel test: asked with its data while the engine draws, it stops the rendering by answering non-zero.
using AbortCallback = int (*)(void* data);

// What a background job does.
enum class JobKind : int {
  kPageImage = 0,
  kRegionTile = 1,
  kThumbnail = 2,
  kAnnotationImage = 3,
  kAnnotationLoading = 7,
  kPageAnnotations = 8,
};

// The priorities of jobs: a higher one runs first and survives the cancelling of lower ones. Renders that a paint
// waits for run above every job.
namespace job_priority {
inline constexpr int kImmediate = 0;
inline constexpr int kBelowNormal = -1;
inline constexpr int kLowest = -2;
}  // namespace job_priority

// One request for background work of a book. A listed job belongs to the book's job list, which deletes it when
// its worker ends; an unlisted one lives on its caller's stack for a synchronous run.
//
// Threads: the fields are set before the job is handed to a worker and not changed afterwards, except cancel, which
// only ever goes from 0 to 1 (any thread) and is read without a lock, and what the worker alone touches (thread, poll
// counter).
struct CPDFBookJob {
  CPDFBook* book = nullptr;
  int firstPage = 0;
  // Worked from first to last, downwards when last < first. An annotation-image job keeps its annotation here.
  int lastPage = 0;
  int invalidate = 0;
  int listed = 0;
  std::atomic<int> cancel{0};
  int priority = job_priority::kBelowNormal;
  int zoom = 0;  // percent; -1 for annotation loading
  std::thread::id thread;
  JobKind kind = JobKind::kPageImage;
  QRect rect;  // a tile's region in pixels of the whole page image; empty for the other kinds
  int pollCount = 0;

  bool IsCancelled() const { return cancel.load(std::memory_order_relaxed) != 0; }
  void Cancel() { cancel.store(1, std::memory_order_relaxed); }
};

// A tile a paint needs at once: a region of a page image in pixels at the current zoom.
struct TileRequest {
  int page = 0;
  QRect region;
};

// The abort callback that jobs pass with themselves as data: non-zero once the job is cancelled. Every 1000th call
// yields the processor, so low-priority renderings leave room for the GUI thread.
int JobAbortCheck(void* job);
