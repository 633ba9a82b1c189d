// The duties that the book hands out, each answering a group of the reader's operations itself.

#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"

// The reference points into the book's state, so it must not be kept longer than that state lives.
BookLayout& CPDFBook::Layout() { return state_->layout; }

const BookLayout& CPDFBook::Layout() const { return state_->layout; }

BookNavigation& CPDFBook::Navigation() { return state_->navigation; }

const BookNavigation& CPDFBook::Navigation() const { return state_->navigation; }

// Background jobs render through this accessor, while the facade's own image functions forward to
// the same store, so both work on one set of images.
BookPageImages& CPDFBook::PageImages() { return state_->pageImageStore; }

BookPageDrawing& CPDFBook::PageDrawing() { return state_->drawing; }

BookActions& CPDFBook::Actions() { return state_->actions; }

const BookActions& CPDFBook::Actions() const { return state_->actions; }

BookPageTurn& CPDFBook::PageTurn() { return state_->pageTurn; }

const BookPageTurn& CPDFBook::PageTurn() const { return state_->pageTurn; }

BookBookmarks& CPDFBook::Bookmarks() { return state_->bookmarks; }

const BookBookmarks& CPDFBook::Bookmarks() const { return state_->bookmarks; }

BookTags& CPDFBook::Tags() { return state_->tags; }

BookSelections& CPDFBook::Selections() { return state_->selections; }

// Handed out as const only: callers can read the layer states here but not change them.
const BookLayerStates& CPDFBook::LayerStates() const { return state_->layerStates; }

BookExchange& CPDFBook::Exchange() { return state_->exchange; }
