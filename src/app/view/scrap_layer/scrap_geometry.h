#pragma once

#include <QPointF>
#include <QRect>

#include "book/layout/geometry/layout_document.h"
#include "engine/core/geometry/rect.h"

// The geometry of the scrap layer's pasting and retyping, in page space unless said otherwise.

// The selection's Copy button: the top-left corner of the selection's client rectangle, when that is large enough
// to show it; an empty rectangle otherwise.
QRect ScrapCopyButtonRect(const QRect& selection);

// A pasted scrap keeps its size and stands centred on the page's box.
DRect CentredScrapRect(const DRect& scrap, const PageBox& page);

// A picked run's turn against the page: the page's own rotation less the run's, in degrees 0 to 359.
int RunTurnOnPage(int pageRotation, int runRotation);

// The area an editor over the run may fill: the run's rectangle grown to the page box's edges in the directions
// that its text runs and its lines flow, for the run's turn against the page (0, 90, 180 or 270).
DRect RunEditingArea(const DRect& run, const PageBox& page, int turn);

// Where the stamp of retyped text of height `blockHeight` goes: at the run's reading start, or, for a block at
// least twice the run's extent across its lines, at the far edge so that it grows away from the reading start.
QPointF RetypedStampOrigin(const DRect& run, int turn, double blockHeight);
