// Small operations of CPDFBook that the page window, its layers and the commands call between the larger services.

#include "book/core/book/pdf_book.h"
#include "book/core/document/my_pdf.h"
#include "book/layout/text/pdf_text_engine.h"

std::shared_ptr<const TextWord> CPDFBook::FindTextAt(int x, int y) {
  int page = -1;
  const QPointF point = WindowToPagePoint(&page, QPoint(x, y));
  if (page <= 0) return nullptr;
  CPDFTextEngine* engine = GetTextEngine();
  return engine ? engine->FindWordAt(point.x(), point.y(), page) : nullptr;
}

void CPDFBook::Lock() { pdf_->DocLock().lock(); }

void CPDFBook::Unlock() { pdf_->DocLock().unlock(); }

int CPDFBook::ResetPageLinksLocked(int page) {
  std::lock_guard lock(bookLock_);
  return pdf_ ? pdf_->ResetPageLinks(page) : 0;
}
