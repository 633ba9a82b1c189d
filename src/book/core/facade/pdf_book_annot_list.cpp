// The book's methods of its annotation list.

#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"

// The leading :: picks the free function; without it the name would resolve to this method, which
// takes only a page.
int CPDFBook::LoadPageAnnotations(int page) { return ::LoadPageAnnotations(state_->context, page); }

bool CPDFBook::HasReadPageAnnotations(int page) const {
  // Without an annotation manager the answer is false, the same as for an unread page.
  const CVeltoAnnotManager* manager = GetAnnotManager();
  return manager && manager->HasReadPage(page);
}
