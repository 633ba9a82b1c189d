#include "book/core/notify/book_view.h"

void CPDFBookView::Invalidate() {
  if (BookWindow* window = window_.load()) window->invalidate();
}

std::int64_t CPDFBookView::NotifyCurrentPage(int page) { return SendNotify(BookNotification::kCurrentPage, page); }

std::int64_t CPDFBookView::NotifyVisibleRange(int page) { return SendNotify(BookNotification::kVisibleRange, page); }

std::int64_t CPDFBookView::NotifySelection(std::int64_t bringIntoView) {
  return SendNotify(BookNotification::kSelection, bringIntoView);
}

bool CPDFBookView::PostThumbnailReady(int page) { return PostNotify(BookNotification::kThumbnailReady, page); }

bool CPDFBookView::PostOutlineAction(NotifyArg pane) {
  return PostNotify(BookNotification::kOutlineAction, std::move(pane));
}

bool CPDFBookView::PostBookmarksChanged(NotifyArg packed) {
  return PostNotify(BookNotification::kBookmarksChanged, std::move(packed));
}

bool CPDFBookView::SetCurrentTool(std::int64_t tool) {
  currentTool_ = tool;
  return PostNotify(BookNotification::kToolChanged, tool);
}

std::int64_t CPDFBookView::SendNotify(BookNotification code, const NotifyArg& arg) {
  BookWindow* window = window_.load();
  return window ? window->send(code, arg) : 0;
}

bool CPDFBookView::PostNotify(BookNotification code, NotifyArg arg) {
  BookWindow* window = window_.load();
  return window ? window->post(code, std::move(arg)) : false;
}

int CPDFBookView::GetScrollX() const {
  int cached = cachedX_;
  if (cached != kNotCached) return cached;
  BookWindow* window = window_.load();
  return window ? window->scrollPosition().x() : 0;
}

int CPDFBookView::GetScrollY() const {
  int cached = cachedY_;
  if (cached != kNotCached) return cached;
  BookWindow* window = window_.load();
  return window ? window->scrollPosition().y() : 0;
}
