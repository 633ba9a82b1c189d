// The coordinate conversions of CPDFBook.

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_layout_pages.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/coords/device_coords.h"
#include "book/layout/coords/page_coords.h"
#include "book/layout/geometry/pixel_math.h"

PageCoords CPDFBook::State::Coords(const LayoutPages& pages) {
  return PageCoords(CurrentGeometry(), pages, pdf ? pdf->GetResolution() : 0, wholePageImage, view.get());
}

// Coordinate conversions: page space (points, y up), layout pixels (the whole surface), client pixels (layout
// less the scroll position) and device pixels (any destination rectangle).
float CPDFBook::PointsToPixels(float points) const { return PointsToPixelsAt(state_->pdf->GetResolution(), points); }

float CPDFBook::PixelsToPoints(float pixels) const { return PixelsToPointsAt(state_->pdf->GetResolution(), pixels); }

// The page at a layout point; a given pp->page (0 or more in the page modes, above 0 in the scroll modes) is taken
// without a hit test. Stored in pp when given.
int CPDFBook::GetPageAtPoint(PagePoint* pp, int x, int y) {
  LayoutPages pages(*this);
  return state_->Coords(pages).GetPageAtPoint(pp, x, y);
}

bool CPDFBook::LayoutToPage(int x, int y, PagePoint& pp) {
  LayoutPages pages(*this);
  return state_->Coords(pages).LayoutToPage(x, y, pp);
}

QPointF CPDFBook::WindowToPagePoint(int* page, QPoint point) {
  LayoutPages pages(*this);
  return state_->Coords(pages).WindowToPagePoint(page, point);
}

PageRect CPDFBook::WindowRectToPageRect(const QRect& rect, int* page) {
  LayoutPages pages(*this);
  return state_->Coords(pages).WindowRectToPageRect(rect, page);
}

QPoint CPDFBook::PageToLayoutPoint(int page, double x, double y) {
  LayoutPages pages(*this);
  return state_->Coords(pages).PageToLayoutPoint(page, x, y);
}

QRect CPDFBook::PageToLayoutRect(const PageRect& rect) {
  LayoutPages pages(*this);
  return state_->Coords(pages).PageToLayoutRect(rect);
}

QPoint CPDFBook::PageToWindowPoint(int page, float x, float y) {
  LayoutPages pages(*this);
  return state_->Coords(pages).PageToWindowPoint(page, x, y);
}

QRect CPDFBook::PageToWindowRect(int page, double x1, double y1, double x2, double y2) {
  LayoutPages pages(*this);
  return state_->Coords(pages).PageToWindowRect(page, x1, y1, x2, y2);
}

void CPDFBook::PageToWindowPointsF(int page, std::span<const float> xy, std::span<QPoint> out) {
  LayoutPages pages(*this);
  state_->Coords(pages).PageToWindowPointsF(page, xy, out);
}

void CPDFBook::PageToWindowPoints(int page, std::span<const double> xy, std::span<QPoint> out) {
  LayoutPages pages(*this);
  state_->Coords(pages).PageToWindowPoints(page, xy, out);
}

QPoint CPDFBook::PageToDevicePoint(int page, int rotation, float x, float y, const QRect& dest) const {
  return PageToDevicePointD(page, rotation, x, y, dest);
}

QPoint CPDFBook::PageToDevicePointD(int page, int rotation, double x, double y, const QRect& dest) const {
  return ::PageToDevicePoint(GetPageBox(page).value_or(PageBox{}), rotation, x, y, dest);
}

float CPDFBook::PageToDeviceLength(int rotation, float length, int page, const QRect& dest) const {
  return ::PageToDeviceLength(GetPageBox(page).value_or(PageBox{}), rotation, length, dest);
}
