#pragma once

#include <QPointF>
#include <QRect>
#include <array>

#include "book/layout/geometry/layout_document.h"
#include "engine/core/geometry/rect.h"

// The geometry of the scrap layer's pasting and retyping, in page space unless said otherwise.

// The selection's Copy button: the top-left corner of the selection's client rectangle, when that is large enough
// to show it; an empty rectangle otherwise.
QRect ScrapCopyButtonRect(const QRect& selection);

// A pasted scrap keeps its size and stands centred on the page's box.
DRect CentredScrapRect(const DRect& scrap, const PageBox& page);

// A page's turn in degrees (its Rotate, any multiple of 90, negative too) as clockwise quarter turns, 0 to 3.
int QuarterTurns(int rotation);

// A scrap read upright on a page that shows turned by `rotation` degrees (its Rotate): the matrix (a b c d e f)
// that turns content of the box (0, 0, width, height) against the page's turn, into the box from (0, 0) of the
// turned size (width and height swapped for 90 and 270), where the page's turn brings it upright again.
std::array<double, 6> UprightOnTurnedPage(double width, double height, int rotation);

// A picked run's turn against the page: the page's own rotation less the run's, in degrees 0 to 359.
int RunTurnOnPage(int pageRotation, int runRotation);

// The area an editor over the run may fill: the run's rectangle grown to the page box's edges in the directions
// that its text runs and its lines flow, for the run's turn against the page (0, 90, 180 or 270).
DRect RunEditingArea(const DRect& run, const PageBox& page, int turn);

// Where the stamp of retyped text of height `blockHeight` goes: at the run's reading start, or, for a block at
// least twice the run's extent across its lines, at the far edge so that it grows away from the reading start.
QPointF RetypedStampOrigin(const DRect& run, int turn, double blockHeight);
