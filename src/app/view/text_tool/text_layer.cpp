/*
 * Keeps the text selection tool's anchor and caret and paints the caret along with the book's
 * selection. The setters store places that Draw reads at the next paint. setCaret only stores, so
 * invalidating the window is left to its caller, while setCaretShown and OnEditDeselect repaint
 * themselves.
 */
#include "app/view/text_tool/text_layer.h"

#include <QPainter>

#include "app/view/page_window/page_window.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"

CLayerText::CLayerText(CPDFBook* book, PageWindow* owner) : CLayerBase(kName, book, owner) { reset(); }

CLayerText* CLayerText::ofWindow(const PageWindow* window) {
  return window != nullptr ? dynamic_cast<CLayerText*>(window->findLayer(kName)) : nullptr;
}

void CLayerText::Attach(CPDFBook* book, PageWindow* owner) {
  CLayerBase::Attach(book, owner);
  reset();
}

void CLayerText::reset() {
  caretShown_ = false;
  anchor_ = {};
  caret_ = {};
  caretLine_ = {};
  columnLine_ = {};
}

void CLayerText::setCaretShown(bool shown) {
  if (caretShown_ == shown) return;
  caretShown_ = shown;
  repaint();
}

void CLayerText::setCaret(const TextPlace& caret, const CaretBox& line) {
  caret_ = caret;
  caretLine_ = line;
}

void CLayerText::repaint() const {
  if (owner() != nullptr) owner()->invalidateAll();
}

void CLayerText::OnEditDeselect() {
  CPDFBook* b = book();
  if (b == nullptr) return;
  b->Selections().Reset();
  repaint();
}

void CLayerText::Draw(QPainter& painter) {
  CPDFBook* b = book();
  if (b == nullptr || !b->IsOpen() || b->PageTurn().Tool() != nullptr) return;
  if (!b->Selections().IsSearchHit()) b->DrawTextSelections(painter);
  // A reset caret has page and word -1, so it is skipped even with caretShown_ set. A caret on a
  // page out of view is kept, not lost.
  if (!caretShown_ || caret_.page <= 0 || !caret_.isSet() || !b->Navigation().IsPageVisible(caret_.page)) return;
  const TextSegment segment = CaretSegment(caretLine_);
  b->DrawCaretLine(painter, &segment, caret_.page);
}
