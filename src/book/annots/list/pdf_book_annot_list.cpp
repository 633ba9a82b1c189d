// The book's methods of its annotation list.

#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"

int CPDFBook::PrepareMissingAppearances(int page) { return state_->annotList->PrepareMissingAppearances(page); }
