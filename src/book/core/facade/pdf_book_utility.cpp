// Small operations of CPDFBook that the page window, its layers and the commands call between the larger services.

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/text/pdf_text_engine.h"

std::shared_ptr<const TextWord> CPDFBook::FindTextAt(int x, int y) {
  int page = -1;
  const QPointF point = WindowToPagePoint(&page, QPoint(x, y));
  if (page <= 0) return nullptr;
  CPDFTextEngine* engine = GetTextEngine();
  return engine ? engine->FindWordAt(point.x(), point.y(), page) : nullptr;
}

void CPDFBook::Lock() { state_->pdf->DocLock().lock(); }

void CPDFBook::Unlock() { state_->pdf->DocLock().unlock(); }

int CPDFBook::ResetPageLinksLocked(int page) {
  std::lock_guard lock(state_->bookLock);
  return state_->pdf ? state_->pdf->ResetPageLinks(page) : 0;
}
