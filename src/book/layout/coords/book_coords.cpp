// The coordinate conversions of CPDFBook.

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_layout_pages.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/coords/device_coords.h"
#include "book/layout/coords/page_coords.h"
#include "book/layout/coords/pixel_math.h"

// The result keeps a reference to pages, so each caller holds its LayoutPages in a named local
// that outlives the conversion. Without a document the scale is 0: page points then collapse onto
// a corner of the slot, and pixels convert to the frame's origin.
PageCoords CPDFBook::Coords(const LayoutPages& pages) {
  return PageCoords(CurrentGeometry(), pages, state_->pdf ? state_->pdf->GetResolution() : 0, state_->wholePageImage,
                    state_->view.get());
}

// Reads the resolution straight from the document, without the fallback to 0 that Coords has, so a
// document must be loaded first. The same holds for PixelsToPoints.
float CPDFBook::PointsToPixels(float points) const { return PointsToPixelsAt(state_->pdf->GetResolution(), points); }

float CPDFBook::PixelsToPoints(float pixels) const { return PixelsToPointsAt(state_->pdf->GetResolution(), pixels); }

// pp->page is input as well as output: a page left there by an earlier call can be taken instead
// of the one under the point.
int CPDFBook::GetPageAtPoint(PagePoint* pp, int x, int y) {
  LayoutPages pages(*this);
  return Coords(pages).GetPageAtPoint(pp, x, y);
}

bool CPDFBook::LayoutToPage(int x, int y, PagePoint& pp) {
  LayoutPages pages(*this);
  return Coords(pages).LayoutToPage(x, y, pp);
}

QPointF CPDFBook::WindowToPagePoint(int* page, QPoint point) {
  LayoutPages pages(*this);
  return Coords(pages).WindowToPagePoint(page, point);
}

PageRect CPDFBook::WindowRectToPageRect(const QRect& rect, int* page) {
  LayoutPages pages(*this);
  return Coords(pages).WindowRectToPageRect(rect, page);
}

QPoint CPDFBook::PageToLayoutPoint(int page, double x, double y) {
  LayoutPages pages(*this);
  return Coords(pages).PageToLayoutPoint(page, x, y);
}

QRect CPDFBook::PageToLayoutRect(const PageRect& rect) {
  LayoutPages pages(*this);
  return Coords(pages).PageToLayoutRect(rect);
}

QPoint CPDFBook::PageToWindowPoint(int page, float x, float y) {
  LayoutPages pages(*this);
  return Coords(pages).PageToWindowPoint(page, x, y);
}

QRect CPDFBook::PageToWindowRect(int page, double x1, double y1, double x2, double y2) {
  LayoutPages pages(*this);
  return Coords(pages).PageToWindowRect(page, x1, y1, x2, y2);
}

void CPDFBook::PageToWindowPointsF(int page, std::span<const float> xy, std::span<QPoint> out) {
  LayoutPages pages(*this);
  Coords(pages).PageToWindowPointsF(page, xy, out);
}

void CPDFBook::PageToWindowPoints(int page, std::span<const double> xy, std::span<QPoint> out) {
  LayoutPages pages(*this);
  Coords(pages).PageToWindowPoints(page, xy, out);
}

// Widening to double is exact, so both entry points give the same pixel.
QPoint CPDFBook::PageToDevicePoint(int page, int rotation, float x, float y, const QRect& dest) const {
  return PageToDevicePointD(page, rotation, x, y, dest);
}

// The leading :: reaches the free function, as plain lookup would stop at the member named
// PageToDevicePoint. A page without a box passes an empty one, which comes out as (0, 0).
QPoint CPDFBook::PageToDevicePointD(int page, int rotation, double x, double y, const QRect& dest) const {
  return ::PageToDevicePoint(GetPageBox(page).value_or(PageBox{}), rotation, x, y, dest);
}

// A missing box gives length 0, whatever the rotation.
float CPDFBook::PageToDeviceLength(int rotation, float length, int page, const QRect& dest) const {
  return ::PageToDeviceLength(GetPageBox(page).value_or(PageBox{}), rotation, length, dest);
}
