// The page turning of CPDFBook.

#include "book/core/book/pdf_book.h"

int CPDFBook::OnPageTurnLButtonDown(int x, int y) { return pageTurn_.OnLButtonDown(x, y); }

int CPDFBook::OnPageTurnMouseMove(int x, int y) { return pageTurn_.OnMouseMove(x, y); }

int CPDFBook::OnPageTurnLButtonUp(int x, int y) { return pageTurn_.OnLButtonUp(x, y); }

void CPDFBook::RunPageTurnAnimation() { pageTurn_.RunAnimation(); }

void CPDFBook::OnPageTurnTimer() { pageTurn_.OnTimer(); }

// The paint rectangle is not passed on, so a caller that wants the drawing kept to that area has
// to set the painter's clip before the call.
void CPDFBook::DrawPageTurnOverlay(QPainter& painter, const QRect& layoutBounds, const QRect& /*paintRect*/) {
  pageTurn_.DrawOverlay(painter, layoutBounds);
}
