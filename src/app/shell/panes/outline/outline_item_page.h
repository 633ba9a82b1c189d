#pragma once

class BookPages;
class OutlineItem;

namespace velto::app {

// The page an outline entry goes to: that of its go-to action's explicit destination, or of the named destination it
// names. 0 for no entry, no action, another kind of action or a destination that names no page of the book.
int OutlineItemPage(const BookPages& book, const OutlineItem* entry);

}  // namespace velto::app
