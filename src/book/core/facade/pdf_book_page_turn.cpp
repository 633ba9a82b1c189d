// The page turning of CPDFBook.

#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"

// The page window's mouse in layout coordinates (BookPageTurn); each answers non-zero when it handled the event.
int CPDFBook::OnPageTurnLButtonDown(int x, int y) { return state_->pageTurn.OnLButtonDown(x, y); }

int CPDFBook::OnPageTurnMouseMove(int x, int y) { return state_->pageTurn.OnMouseMove(x, y); }

int CPDFBook::OnPageTurnLButtonUp(int x, int y) { return state_->pageTurn.OnLButtonUp(x, y); }

void CPDFBook::RunPageTurnAnimation() { state_->pageTurn.RunAnimation(); }

// The window's book_timer::kPageTurn ticks here.
void CPDFBook::OnPageTurnTimer() { state_->pageTurn.OnTimer(); }

void CPDFBook::DrawPageTurnOverlay(QPainter& painter, const QRect& layoutBounds, const QRect& /*paintRect*/) {
  state_->pageTurn.DrawOverlay(painter, layoutBounds);
}
