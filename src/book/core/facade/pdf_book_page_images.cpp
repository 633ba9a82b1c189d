/*
 * Forwards the book's image requests to the page image store in its state, which does the looking
 * up, rendering, purging and drawing. Background jobs reach the same store through PageImages(),
 * so the facade's callers and the jobs share its images. The lookups can be called on a const
 * book, the render and purge calls cannot.
 */
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/images/book_page_images.h"

// Rendered pages, tiles, annotations and thumbnails, shared with whoever draws them (BookPageImages). zoom 0 or
// less means the current scale; regions are in pixels of the upright page image at that scale.
SharedImage CPDFBook::LookupPageImage(int page) const { return state_->pageImageStore.LookupPageImage(page); }

SharedImage CPDFBook::GetNearestPageImage(int page) const { return state_->pageImageStore.GetNearestPageImage(page); }

SharedImage CPDFBook::LookupRegionImage(int page, const QRect& region) const {
  return state_->pageImageStore.LookupRegionImage(page, region);
}

SharedImage CPDFBook::LookupAnnotationImage(int page, std::int64_t annotation, int zoom) const {
  return state_->pageImageStore.LookupAnnotationImage(page, annotation, zoom);
}

// Takes no abort callback, so a caller cannot stop it the way it can RenderPageImage.
SharedImage CPDFBook::GetPageImage(int page, int zoom) { return state_->pageImageStore.GetPageImage(page, zoom); }

// The job list calls the store's function of this name and counts a null image as failure; abort
// and data are passed through untouched.
SharedImage CPDFBook::RenderPageImage(int page, int zoom, AbortCallback abort, void* data) {
  return state_->pageImageStore.RenderPageImage(page, zoom, abort, data);
}

SharedImage CPDFBook::RenderRegionImage(int page, int zoom, AbortCallback abort, void* data, const QRect& region) {
  return state_->pageImageStore.RenderRegionImage(page, zoom, abort, data, region);
}

// Has neither zoom nor abort callback: the caller chooses only the page and region.
SharedImage CPDFBook::RenderRegionImageNow(int page, const QRect& region) {
  return state_->pageImageStore.RenderRegionImageNow(page, region);
}

// The background jobs pass 0 for both noZoom and slice.
SharedImage CPDFBook::RenderAnnotationImage(int page, std::int64_t annotation, int zoom, int noZoom, int slice,
                                            AbortCallback abort, void* data) {
  return state_->pageImageStore.RenderAnnotationImage(page, annotation, zoom, noZoom, slice, abort, data);
}

int CPDFBook::PurgeAnnotationImages(int page, std::int64_t annotation) {
  return state_->pageImageStore.PurgeAnnotationImages(page, annotation);
}

int CPDFBook::PurgePageImages(int page, bool keepText, double x1, double y1, double x2, double y2) {
  return state_->pageImageStore.PurgePageImages(page, keepText, x1, y1, x2, y2);
}

void CPDFBook::EmptyPrintImageCache() { state_->pageImageStore.EmptyPrintImageCache(); }

// Serves thumbnails as well as printing: the jobs ask for them with their zoom as maxWidth,
// maxHeight 0, useCache true, forPrint false and annotations 1.
SharedImage CPDFBook::RenderPrintImage(int page, int maxWidth, int maxHeight, bool useCache, bool forPrint,
                                       int annotations, AbortCallback abort, void* data) {
  return state_->pageImageStore.RenderPrintImage(page, maxWidth, maxHeight, useCache, forPrint, annotations, abort,
                                                 data);
}

QRect CPDFBook::FitPageInRect(const QRect& cell, int page) const {
  return state_->pageImageStore.FitPageInRect(cell, page);
}

int CPDFBook::DrawThumbnail(QPainter& painter, const QRect& cell, int page, qreal ratio) const {
  return state_->pageImageStore.DrawThumbnail(painter, cell, page, ratio);
}

// The caller alone owns this image, unlike the SharedImage results above.
std::unique_ptr<QImage> CPDFBook::RenderImageXObject(int object, int width, int height, int bitsPerPixel) {
  return state_->pageImageStore.RenderImageXObject(object, width, height, bitsPerPixel);
}
