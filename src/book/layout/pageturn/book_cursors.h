#pragma once

#include <QImage>
#include <QPoint>

#include "book/layout/pageturn/book_page_turn.h"

// The image of one of the book's own cursors (the grabbing hand, the annotation pointer, the link pointer), 32 x 32
// pixels with transparency, drawn once per process; a null image for the system's cursors and for none. hotSpot
// receives the pixel that points.
const QImage& BookCursorImage(BookCursor cursor, QPoint* hotSpot = nullptr);
