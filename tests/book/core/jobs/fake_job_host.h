#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "book/core/jobs/book_job_host.h"

// A book for the job list: pages of a fixed size, a view snapshot the test sets, and renders that record what they
// were asked and, while the gate is closed, wait like an engine that polls its abort callback.
class FakeJobHost : public BookJobHost {
 public:
  struct Render {
    JobKind kind;
    int page;
    int zoom;
    int priority;  // of the job that asked, or 1 for a render without a job
    QRect region;
  };

  explicit FakeJobHost(int pages = 10) : pages_(pages), guiThread_(std::this_thread::get_id()) {
    snapshot_.viewMode = 3;
    snapshot_.pageCount = pages;
  }

  //----- what the test sets (GUI thread, or while no job runs)
  void SetOpen(bool open) { open_ = open; }
  void SetPageSize(QSize at96) { pageAt96_ = at96; }
  void SetRenderResolution(double dpi) { resolution_ = dpi; }
  void SetSnapshot(JobViewSnapshot snapshot) {
    std::lock_guard lock(mutex_);
    snapshot_ = std::move(snapshot);
  }
  // Scroll modes: pages 1 to n stacked 1000 pixels apart, first to last on screen.
  void ShowPages(int first, int last, int zoomPercent = 100, int rotation = 0) {
    JobViewSnapshot view;
    view.viewMode = 3;
    view.pageCount = pages_;
    view.firstVisible = first;
    view.lastVisible = last;
    for (int page = first; page <= last; ++page) view.pageRects.emplace_back(0, (page - 1) * 1000, 800, 990);
    view.visibleArea = QRect(0, (first - 1) * 1000, 800, (last - first + 1) * 1000 - 10);
    view.zoomPercent = zoomPercent;
    view.viewRotation = rotation;
    SetSnapshot(view);
  }
  void CloseGate() { gateOpen_ = false; }
  // Keeps cancelled renders waiting at the gate too, so that they stay listed until it opens.
  void HoldCancelledRenders() { holdCancelled_ = true; }
  // Each render then works through that many abort checks, as an engine drawing a page would.
  void SetRenderPolls(int polls) { polls_ = polls; }
  void OpenGate() {
    gateOpen_ = true;
    std::lock_guard lock(mutex_);
    changed_.notify_all();
  }
  // Waits until at least n renders have begun; false after five seconds.
  bool WaitForRenders(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return started_ >= n; });
  }
  std::vector<Render> Renders() const {
    std::lock_guard lock(mutex_);
    return renders_;
  }
  int Invalidations() const { return invalidations_; }
  std::vector<int> ThumbnailsPosted() const {
    std::lock_guard lock(mutex_);
    return thumbnails_;
  }
  std::vector<bool> AnnotationPosts() const {
    std::lock_guard lock(mutex_);
    return annotationPosts_;
  }
  int PagesLoaded() const { return loaded_; }
  // A GUI-thread question was asked on another thread: a worker would have waited for the window.
  bool AskedOffGuiThread() const { return offGuiThread_; }
  int MaxConcurrentRenders() const { return maxConcurrent_; }
  // Renders that stopped at their abort check.
  int AbortedRenders() const {
    std::lock_guard lock(mutex_);
    return aborted_;
  }

  //----- BookJobHost
  bool IsOpen() const override { return open_; }
  int GetPageCount() const override { return pages_; }
  bool IsPageAvailable(int) const override { return true; }
  QSize GetPageSizePixels(int, double resolution) const override {
    guiOnly();
    return QSize(static_cast<int>(pageAt96_.width() * resolution / 96 + 0.5),
                 static_cast<int>(pageAt96_.height() * resolution / 96 + 0.5));
  }
  double GetDeviceResolution() const override { return 96; }
  int GetMaxPageImageSizeMB() const override { return 5; }
  bool RendersInParallel() const override { return parallel_; }
  void SetRendersInParallel(bool parallel) { parallel_ = parallel; }
  double GetRenderResolution() const override {
    guiOnly();
    return resolution_;
  }
  JobViewSnapshot MakeViewSnapshot() const override {
    std::lock_guard lock(mutex_);
    return snapshot_;
  }
  bool RenderPageImage(int page, int zoom, AbortCallback abort, void* data) override {
    return render({JobKind::kPageImage, page, zoom, priorityOf(data), {}}, abort, data);
  }
  bool RenderRegionImage(int page, int zoom, AbortCallback abort, void* data, const QRect& region) override {
    return render({JobKind::kRegionTile, page, zoom, priorityOf(data), region}, abort, data);
  }
  bool RenderThumbnail(int page, int zoom) override {
    return render({JobKind::kThumbnail, page, zoom, job_priority::kLowest, {}}, nullptr, nullptr);
  }
  bool RenderAnnotationImage(int page, int annotation, int zoom, AbortCallback abort, void* data) override {
    return render({JobKind::kAnnotationImage, page, zoom, priorityOf(data), QRect(annotation, 0, 1, 1)}, abort, data);
  }
  void LoadPageAnnotations(int page) override {
    render({JobKind::kAnnotationLoading, page, -1, job_priority::kBelowNormal, {}}, nullptr, nullptr);
    ++loaded_;
  }
  bool HasWindow() const override { return true; }
  void InvalidateWindow() override { ++invalidations_; }
  void PostThumbnailReady(int page) override {
    std::lock_guard lock(mutex_);
    thumbnails_.push_back(page);
  }
  void PostAnnotationsLoaded(bool complete) override {
    std::lock_guard lock(mutex_);
    annotationPosts_.push_back(complete);
  }

 private:
  static int priorityOf(void* data) { return data ? static_cast<CPDFBookJob*>(data)->priority : 1; }

  void guiOnly() const {
    if (std::this_thread::get_id() != guiThread_) offGuiThread_ = true;
  }

  bool render(const Render& r, AbortCallback abort, void* data) {
    {
      std::lock_guard lock(mutex_);
      renders_.push_back(r);
      ++started_;
      ++running_;
      maxConcurrent_ = std::max(maxConcurrent_.load(), running_);
      changed_.notify_all();
    }
    bool aborted = false;
    for (int i = polls_; i > 0 && !aborted; --i) {
      aborted = abort && abort(data);
      if (i % 64 == 0) std::this_thread::yield();
    }
    while (!gateOpen_ && (!aborted || holdCancelled_)) {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::milliseconds(1));
      lock.unlock();
      aborted = abort && abort(data);
    }
    std::lock_guard lock(mutex_);
    --running_;
    if (aborted) ++aborted_;
    return !aborted;
  }

  const int pages_;
  const std::thread::id guiThread_;
  std::atomic<bool> open_{true};
  QSize pageAt96_{816, 1056};
  double resolution_ = 96;
  bool parallel_ = true;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  JobViewSnapshot snapshot_;
  std::atomic<bool> gateOpen_{true};
  std::atomic<bool> holdCancelled_{false};
  std::atomic<int> polls_{0};
  std::vector<Render> renders_;
  int started_ = 0;
  int running_ = 0;
  int aborted_ = 0;
  std::atomic<int> maxConcurrent_{0};
  std::atomic<int> invalidations_{0};
  std::atomic<int> loaded_{0};
  std::vector<int> thumbnails_;
  std::vector<bool> annotationPosts_;
  mutable std::atomic<bool> offGuiThread_{false};
};
