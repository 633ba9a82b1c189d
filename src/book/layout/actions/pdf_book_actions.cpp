/*
 * Forwards the book's action calls unchanged to its action executor; the page annotation look-up
 * alone adds something, holding the book lock while the executor runs.
 */
#include <mutex>

#include "book/core/book/pdf_book.h"
#include "engine/annot/action/link_dest.h"

int CPDFBook::ExecuteAction(LinkAction* action, Annot* annot, VisitedActions* visited, const QString* trigger) {
  return actions_.ExecuteAction(action, annot, visited, trigger);
}

std::unique_ptr<LinkDest> CPDFBook::FindNamedDest(const GString& name) const { return actions_.FindNamedDest(name); }

Annots* CPDFBook::GetPageAnnotsLocked(int page) const {
  std::lock_guard lock(bookLock_);
  return actions_.GetPageAnnots(page);
}
