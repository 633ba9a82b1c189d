/*
 * Forwards the book's painting calls to its drawing_ member with the arguments unchanged. No state
 * is kept and no coordinates are converted here, so the rules on coordinates, painter state and
 * DrawPage's result are those of the drawing class.
 */
#include "book/core/book/pdf_book.h"

void CPDFBook::Draw(QPainter& target, const QRect& paintRect) { drawing_.Draw(target, paintRect); }

void CPDFBook::DrawPages(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect) {
  drawing_.DrawPages(painter, layoutBounds, paintRect);
}

int CPDFBook::DrawPage(QPainter& painter, const QRect& pageRect, int page) {
  return drawing_.DrawPage(painter, pageRect, page);
}

void CPDFBook::DrawBackground(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect) {
  drawing_.DrawBackground(painter, layoutBounds, paintRect);
}

void CPDFBook::DrawSpreadCenterShadow(QPainter& painter) { drawing_.DrawSpreadCenterShadow(painter); }

void CPDFBook::DrawPageFramesAndHandles(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect) {
  drawing_.DrawPageFramesAndHandles(painter, layoutBounds, paintRect);
}
