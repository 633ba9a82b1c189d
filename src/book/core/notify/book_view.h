#pragma once

#include <QPoint>
#include <atomic>
#include <cstdint>

#include "book/core/notify/book_notification.h"
#include "book/core/notify/book_window.h"

// The book's end of its link to the page window: the window that bound the book last, a cached scroll position and
// the identifier of the window's current tool. Every call is a no-op answering 0 while no window is bound.
// The window is bound and unbound on the GUI thread, and workers post through it, so the pointer is atomic, as is
// the cached position that painting workers read. A window stops the book's jobs before it unbinds itself.
class CPDFBookView {
 public:
  static constexpr int kNotCached = -1;

  CPDFBookView() = default;
  virtual ~CPDFBookView() { window_ = nullptr; }
  CPDFBookView(const CPDFBookView&) = delete;
  CPDFBookView& operator=(const CPDFBookView&) = delete;

  void SetWindow(BookWindow* window) { window_ = window; }
  BookWindow* GetWindow() const { return window_.load(); }

  virtual QPoint GetOrigin() const { return {0, 0}; }
  virtual void Invalidate();
  virtual std::int64_t NotifyCurrentPage(int page);
  virtual std::int64_t NotifyVisibleRange(int page);
  virtual std::int64_t NotifySelection(std::int64_t bringIntoView);
  virtual bool PostThumbnailReady(int page);
  virtual bool PostOutlineAction(NotifyArg pane);
  virtual bool PostBookmarksChanged(NotifyArg packed);
  // Stores the identifier, then tells the window.
  virtual bool SetCurrentTool(std::int64_t tool);
  virtual std::int64_t GetCurrentTool() const { return currentTool_; }

  std::int64_t SendNotify(BookNotification code, const NotifyArg& arg = {});
  bool PostNotify(BookNotification code, NotifyArg arg = {});

  // The cached position when the window has put one here, else the window's own; 0 without a window.
  int GetScrollX() const;
  int GetScrollY() const;
  // The window caches its position here while a paint runs; kNotCached makes the view ask again.
  void SetCachedScroll(int x, int y) {
    cachedX_ = x;
    cachedY_ = y;
  }

 private:
  std::atomic<BookWindow*> window_{nullptr};
  std::int64_t currentTool_ = 0;
  std::atomic<int> cachedX_{kNotCached};
  std::atomic<int> cachedY_{kNotCached};
};
