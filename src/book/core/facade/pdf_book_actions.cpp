#include <mutex>

#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "engine/annot/action/link_dest.h"

// Runs the action and its /Next chain (visited: the run's set, null for a new run; trigger: the additional-action
// trigger's name, or null); how many actions went somewhere: a destination, another document, a file, an address
// or a known named action.
int CPDFBook::ExecuteAction(LinkAction* action, Annot* annot, VisitedActions* visited, const QString* trigger) {
  return state_->actions.ExecuteAction(action, annot, visited, trigger);
}

// The named destination of the document, or null.
std::unique_ptr<LinkDest> CPDFBook::FindNamedDest(const GString& name) const {
  return state_->actions.FindNamedDest(name);
}

Annots* CPDFBook::GetPageAnnotsLocked(int page) const {
  std::lock_guard lock(state_->bookLock);
  return state_->actions.GetPageAnnots(page);
}
