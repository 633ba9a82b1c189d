// The book's annotation duty, as the facade hands it out.

#include "book/annots/edit/book_annotations.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"

BookAnnotations& CPDFBook::Annotations() { return state_->annotations; }
