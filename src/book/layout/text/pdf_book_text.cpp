/*
 * Hands out the book's text engine, created on first use while open; null when there is none.
 */
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/text/pdf_text_engine.h"

CPDFTextEngine* CPDFBook::GetTextEngine() {
  if (!state_->textEngine && IsOpen()) state_->textEngine = CPDFTextEngine::Create(*state_->pdf);
  return state_->textEngine.get();
}
