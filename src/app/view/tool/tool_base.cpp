/*
 * Sets up a tool, reading the view from the book once; a null book gives a null view.
 */
#include "app/view/tool/tool_base.h"

#include "book/core/facade/pdf_book.h"

CToolBase::CToolBase(CPDFBook* book, PageWindow* owner, int commandId)
    : book_(book), bookView_(book ? book->GetView() : nullptr), owner_(owner), commandId_(commandId) {}
