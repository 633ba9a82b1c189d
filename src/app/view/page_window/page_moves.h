#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

#include "app/view/page_window/fit_kind.h"
#include "book/layout/geometry/page_point.h"

class CPDFBook;
class LinkDest;

// The geometry that both page windows share: which page point stands at a client position, which scroll position
// brings a rectangle or a destination into view, and which fit a zoom amounts to. Positions are layout pixels.

// The page point at a client position: on the page given, or on the page under the point for 0 or less.
PagePoint PagePointAtClient(CPDFBook& book, QPoint client, int page);
// The page point at the top left corner of the page's layout rectangle.
PagePoint PagePointAtPageTop(CPDFBook& book, int page);
// The scroll position that puts the page point at the top left corner (unclamped).
QPoint ScrollForPagePoint(CPDFBook& book, const PagePoint& point);

// The scroll position that brings a layout rectangle into the visible area, per axis: its start at the visible
// start when it starts before it or does not fit, else its end at the visible end. An axis whose layout fits, or
// whose result is not above 0, gives 0. The same position when the rectangle is wholly visible.
QPoint ScrollShowingRect(const QRect& rect, QPoint scroll, QSize client, QSize layout);

// The page of a destination; 0 for a missing or invalid one, or one whose page the book does not have.
int DestinationPage(CPDFBook& book, const LinkDest* dest);
// Goes to the destination's page when it is not the current one, sets the book's zoom and the window's fit for the
// destination, and answers the scroll position that shows what it asks for (unclamped). A coordinate that the
// destination leaves null keeps the current one; a FitR rectangle is fitted into the client area and centred there
// (ISO 32000-1, 12.3.2.2), and an empty one keeps the zoom. sized runs once the zoom is set, before any position is
// taken: the window's scroll range (and with it, where scroll bars come or go, the layout) follows the new zoom.
QPoint ApplyDestination(CPDFBook& book, const LinkDest& dest, int page, const std::function<QSize()>& sized,
                        FitKind& fit);

// The page and bounding box of the book's first text selection; page -1 without one.
PageRect FirstSelectionBox(CPDFBook& book);

// Which fit a zoom equals, given the fit-width and fit-height zooms: the smaller of them fits the page.
FitKind FitOfZoom(int zoom, int widthFit, int heightFit);

// The zooms at which the current page fits the window's width and its height.
struct FitZooms {
  int width;
  int height;
};
FitZooms CurrentPageFitZooms(CPDFBook& book);
// The zoom that many steps up or down from the book's own, among the zoom table and the current page's fits.
int SteppedZoom(CPDFBook& book, bool up, int steps);

// One turn of a slide show: the next page or spread, or the first page again when the show repeats. False when the
// show is over.
bool TurnSlideShowPage(CPDFBook& book, bool repeat);

// A streamed document's pages stand in with a guessed size until they arrive: true in a scroll mode when a visible
// page that has arrived no longer has the size of its place, so the layout must be made again.
bool StreamedPagesChangedSize(CPDFBook& book, QPoint scroll, QSize client);
