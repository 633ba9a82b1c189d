// The bookmark tags of CPDFBook.

#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"

// The tags at the page edges, behind or in front of the pages, and the tag under a point (BookTags).
void CPDFBook::DrawBookmarkTags(QPainter& painter, bool front, const QRect& layoutBounds, const QRect& paintRect) {
  state_->tags.DrawBookmarkTags(painter, front, layoutBounds, paintRect);
}

int CPDFBook::DrawTagsOfPages(QPainter& painter, const QRect& pageRect, int first, int last, int highlight,
                              TagEdge edge) {
  return state_->tags.DrawTagsOfPages(painter, pageRect, first, last, highlight, edge);
}

CPageViewInfo* CPDFBook::HitTestBookmarkTag(int x, int y) { return state_->tags.HitTestBookmarkTag(x, y); }

CPageViewInfo* CPDFBook::HitTestTagsOfPages(const QRect& pageRect, int first, int last, int highlight, TagEdge edge,
                                            int x, int y) {
  return state_->tags.HitTestTagsOfPages(pageRect, first, last, highlight, edge, x, y);
}
