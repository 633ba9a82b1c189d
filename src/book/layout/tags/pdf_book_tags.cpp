// The bookmark tags of CPDFBook.

#include "book/core/book/pdf_book.h"

// The four tag calls of the book go straight to tags_, so the placement rules are found in
// BookTags, and its limit to the GUI thread holds for callers here too.
void CPDFBook::DrawBookmarkTags(QPainter& painter, bool front, const QRect& layoutBounds, const QRect& paintRect) {
  tags_.DrawBookmarkTags(painter, front, layoutBounds, paintRect);
}

int CPDFBook::DrawTagsOfPages(QPainter& painter, const QRect& pageRect, int first, int last, int highlight,
                              TagEdge edge) {
  return tags_.DrawTagsOfPages(painter, pageRect, first, last, highlight, edge);
}

// Null means that no tag lies under the point.
CPageViewInfo* CPDFBook::HitTestBookmarkTag(int x, int y) { return tags_.HitTestBookmarkTag(x, y); }

CPageViewInfo* CPDFBook::HitTestTagsOfPages(const QRect& pageRect, int first, int last, int highlight, TagEdge edge,
                                            int x, int y) {
  return tags_.HitTestTagsOfPages(pageRect, first, last, highlight, edge, x, y);
}
