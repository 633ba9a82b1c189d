/*
 * Forwards named-destination and page-annotation lookups to the state's actions object, taking the
 * book lock for the annotations only.
 */
#include <mutex>

#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "engine/annot/action/link_dest.h"

// The named destination of the document, or null.
std::unique_ptr<LinkDest> CPDFBook::FindNamedDest(const GString& name) const {
  return state_->actions.FindNamedDest(name);
}

Annots* CPDFBook::GetPageAnnotsLocked(int page) const {
  // The book lock is recursive, so a thread that already holds it may call this.
  std::lock_guard lock(state_->bookLock);
  return state_->actions.GetPageAnnots(page);
}
