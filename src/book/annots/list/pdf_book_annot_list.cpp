// The book's methods of its annotation list.

#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"

// Stores the missing appearances of the page's annotations before it is shown; whether a visible annotation
// meets the page.
int CPDFBook::PrepareMissingAppearances(int page) { return state_->annotList->PrepareMissingAppearances(page); }
