/*
 * Passes each painting call on to the drawing duty in the book's state, arguments unchanged.
 * Nothing here checks for an open document or saves the painter's state.
 */
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"

// Paints the book into its window (BookPageDrawing); see the repaint contract there.
void CPDFBook::Draw(QPainter& target, const QRect& paintRect) { state_->drawing.Draw(target, paintRect); }

void CPDFBook::DrawPages(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect) {
  state_->drawing.DrawPages(painter, layoutBounds, paintRect);
}

// Hands back the drawing duty's own int unchanged; the other painting calls here return nothing.
int CPDFBook::DrawPage(QPainter& painter, const QRect& pageRect, int page) {
  return state_->drawing.DrawPage(painter, pageRect, page);
}

void CPDFBook::DrawBackground(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect) {
  state_->drawing.DrawBackground(painter, layoutBounds, paintRect);
}

void CPDFBook::DrawSpreadCenterShadow(QPainter& painter) { state_->drawing.DrawSpreadCenterShadow(painter); }

void CPDFBook::DrawPageFramesAndHandles(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect) {
  state_->drawing.DrawPageFramesAndHandles(painter, layoutBounds, paintRect);
}
