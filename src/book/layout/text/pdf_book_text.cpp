#include "book/core/book/pdf_book.h"
#include "book/core/document/my_pdf.h"
#include "book/layout/text/pdf_text_engine.h"

CPDFTextEngine* CPDFBook::GetTextEngine() {
  if (!textEngine_ && IsOpen()) textEngine_ = CPDFTextEngine::Create(*pdf_);
  return textEngine_.get();
}
