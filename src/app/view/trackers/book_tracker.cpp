/*
 * Runs a rubber band over the page window and checks the book at every step. track() does not
 * start without a widget and an open book, and onChangedRect cancels once the book has closed
 * instead of calling followPointer.
 */
#include "app/view/trackers/book_tracker.h"

#include "app/view/page_window/page_window.h"
#include "app/view/trackers/page_tracking_surface.h"
#include "book/core/facade/pdf_book.h"

BookTracker::BookTracker(PageWindow& window, CPDFBook* book) : window_(window), widget_(window.widget()), book_(book) {}

bool BookTracker::track(QPoint start) {
  if (widget_ == nullptr || !bookOpen()) return false;
  PageTrackingSurface surface(window_);
  return trackRubberBand(surface, start);
}

bool BookTracker::bookOpen() const { return book_ != nullptr && book_->IsOpen(); }

void BookTracker::onChangedRect(QPoint previous) {
  if (!bookOpen()) {
    cancel();
    return;
  }
  followPointer(previous);
}
