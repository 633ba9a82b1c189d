#include "book/core/notify/book_view.h"

void CPDFBookView::Invalidate() {
  if (window_) window_->invalidate();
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
  return window_ ? window_->send(code, arg) : 0;
}

bool CPDFBookView::PostNotify(BookNotification code, NotifyArg arg) {
  return window_ ? window_->post(code, std::move(arg)) : false;
}

int CPDFBookView::GetScrollX() const {
  int cached = cachedX_;
  if (cached != kNotCached) return cached;
  return window_ ? window_->scrollPosition().x() : 0;
}

int CPDFBookView::GetScrollY() const {
  int cached = cachedY_;
  if (cached != kNotCached) return cached;
  return window_ ? window_->scrollPosition().y() : 0;
}
