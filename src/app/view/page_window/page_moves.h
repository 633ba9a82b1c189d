#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "app/view/page_window/fit_kind.h"
#include "book/layout/coords/page_point.h"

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

// A destination of any kind but FitR: sets the book's zoom and the window's fit for it, and moves the page point
// (the one at the top left before) to the one it asks for. A coordinate that the destination leaves null keeps the
// current one (ISO 32000-1, 12.3.2.2).
void ApplyDestinationView(CPDFBook& book, const LinkDest& dest, PagePoint& point, FitKind& fit);
// A FitR destination: the zoom that fits its rectangle into the client area (an empty rectangle keeps the zoom) and
// the scroll position that centres the rectangle there.
QPoint ShowDestinationRect(CPDFBook& book, const LinkDest& dest, int page, QSize client, FitKind& fit);

// Which fit a zoom equals, given the fit-width and fit-height zooms: the smaller of them fits the page.
FitKind FitOfZoom(int zoom, int widthFit, int heightFit);

// A streamed document's pages stand in with a guessed size until they arrive: true in a scroll mode when a visible
// page that has arrived no longer has the size of its place, so the layout must be made again.
bool StreamedPagesChangedSize(CPDFBook& book, QPoint scroll, QSize client);
