#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/text/pdf_text_engine.h"

// The open document's text engine (words, lines, reading order, selections and the caret), made on first use;
// null without an open document. Closing the document destroys it; selections made from it stay readable.
CPDFTextEngine* CPDFBook::GetTextEngine() {
  if (!state_->textEngine && IsOpen()) state_->textEngine = CPDFTextEngine::Create(*state_->pdf);
  return state_->textEngine.get();
}
