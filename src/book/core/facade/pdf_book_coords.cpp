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

PageCoords CPDFBook::Coords() { return state_->Coords(state_->layoutPages); }

QPoint CPDFBook::PageToDevicePoint(int page, int rotation, float x, float y, const QRect& dest) const {
  return PageToDevicePointD(page, rotation, x, y, dest);
}

QPoint CPDFBook::PageToDevicePointD(int page, int rotation, double x, double y, const QRect& dest) const {
  return ::PageToDevicePoint(GetPageBox(page).value_or(PageBox{}), rotation, x, y, dest);
}

float CPDFBook::PageToDeviceLength(int rotation, float length, int page, const QRect& dest) const {
  return ::PageToDeviceLength(GetPageBox(page).value_or(PageBox{}), rotation, length, dest);
}
