// The book's methods of its annotation list.

#include "book/annots/list/annot_list.h"
#include "book/core/book/pdf_book.h"

int CPDFBook::PrepareMissingAppearances(int page) { return annotList_->PrepareMissingAppearances(page); }
