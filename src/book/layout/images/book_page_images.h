#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "book/core/cache/page_image_cache.h"
#include "book/core/jobs/book_job.h"

class BookContext;
class CVeltoAnnotation;
class BookGeometry;
class QPainter;

// The rendered images of a book's pages: the keys they are cached under, the look-ups (exact, nearest zoom, tile),
// the renders that fill the caches for the page drawing and the background jobs, the purges after a page or its
// annotations changed, and the fitted images of thumbnails and the print preview. Images are shared: a caller
// draws the image it was handed while workers go on adding, and an evicted image lives until its last user lets go.
//
// Threads: the GUI thread and the render workers. The caches guard themselves; renders through the canvas device,
// purges, image XObjects and renders for printing hold the book's lock, as that device is one per document.
class BookPageImages {
 public:
  // Page images and tiles are drawn with their annotations; their keys say so.
  static constexpr bool kAnnotationsInImages = true;

  // The caches are the book's: made with it and never replaced.
  BookPageImages(BookContext& context, BookGeometry& geometry, CPageImageCache& pages, CPageImageCache& annotations,
                 CPageImageCache& prints)
      : context_(context), geometry_(geometry), pages_(pages), annotations_(annotations), prints_(prints) {}
  BookPageImages(const BookPageImages&) = delete;
  BookPageImages& operator=(const BookPageImages&) = delete;

  // Draws into each fresh page or tile image before it is cached (the quiz marks); drawn is the part of the whole
  // page image that the image holds, in pixels. Set once, before any render; called on the render threads.
  using PageDecorator = std::function<void(int page, QImage& image, float dpi, const QRect& drawn)>;
  void SetPageDecorator(PageDecorator decorator) { decorator_ = std::move(decorator); }

  // The cache of whole pages and tiles, for the page drawing's look-ups under its lock.
  CPageImageCache& PageCache() const { return pages_; }

  // At the current scale; null when not cached.
  SharedImage LookupPageImage(int page) const;
  // The cached image of the page at the zoom nearest the current one, to stand in while the right one renders.
  SharedImage GetNearestPageImage(int page) const;
  // region: in pixels of the upright page image at the current scale.
  SharedImage LookupRegionImage(int page, const QRect& region) const;
  SharedImage LookupAnnotationImage(int page, std::int64_t annotation, int zoom) const;

  // The renders answer the cached image when there is one, else render, cache and answer it; null when the
  // document or page is missing, the abort test stops the render, or the renderer fails. zoom 0 or less means the
  // current scale, which the tile mode does not render whole.
  SharedImage GetPageImage(int page, int zoom) { return RenderPageImage(page, zoom, nullptr, nullptr); }
  // Also null for a page whose image would exceed the page-image budget: such a page is drawn from tiles.
  SharedImage RenderPageImage(int page, int zoom, AbortCallback abort, void* data);
  SharedImage RenderRegionImage(int page, int zoom, AbortCallback abort, void* data, const QRect& region);
  SharedImage RenderRegionImageNow(int page, const QRect& region) {
    return RenderRegionImage(page, 0, nullptr, nullptr, region);
  }
  SharedImage RenderAnnotationImage(int page, std::int64_t annotation, int zoom, int noZoom, int slice,
                                    AbortCallback abort, void* data);
  // The appearance of an annotation object that has no entry in the document, made from the object alone
  // (CPDFAnnotList::MakeDetachedEntry) and cached beside the entries' images under appearance, a negative number
  // that stands for the object as it is now (CVeltoAnnotation::DetachedAppearanceId): the look-up and the purge of
  // annotation images take it as they take an entry's object number. Null when the object's kind has no face of
  // its own or its page is missing. GUI thread.
  SharedImage RenderObjectImage(const CVeltoAnnotation& object, std::int64_t appearance, int zoom);

  // After changes: page 0 or less means every page, annotation 0 or less every annotation of the page. Both cancel
  // the page's jobs first. The answers count removed images (for pages with a changed area, the whole-page ones).
  // A page purge also drops the page's thumbnail and tells the window, whose thumbnails then draw it afresh.
  int PurgeAnnotationImages(int page, std::int64_t annotation);
  // The area is in page space; an empty one stands for the whole page. keepText leaves the stored renderings and
  // the page's text alone.
  int PurgePageImages(int page, bool keepText, double x1, double y1, double x2, double y2);
  void EmptyPrintImageCache();

  // The page fitted into maxWidth x maxHeight (maxHeight 0 or less: a square) for a thumbnail or the print preview,
  // at most 30 % when the document forbids copying. useCache keeps it as the page's one fitted image.
  SharedImage RenderPrintImage(int page, int maxWidth, int maxHeight, bool useCache, bool forPrint, int annotations,
                               AbortCallback abort, void* data);
  // The page fitted into the cell, centred across it and standing on its bottom edge.
  QRect FitPageInRect(const QRect& cell, int page) const;
  // Draws the page's fitted image into the cell: 1 when drawn or the page lies beyond the document, 0 when no image
  // is cached. The image holds ratio device pixels per pixel of the cell, so a high-density screen shows it sharp.
  int DrawThumbnail(QPainter& painter, const QRect& cell, int page, qreal ratio = 1) const;
  std::unique_ptr<QImage> RenderImageXObject(int object, int width, int height, int bitsPerPixel);

  // Whether the page's image at the zoom (0 or less: the current scale) stays within the page-image budget.
  bool FitsPageImageBudget(int page, int zoom) const;

  // Books whose annotations are loaded page by page (players, readers, documents arriving over HTTP) read the
  // page's annotation objects before it is drawn or printed.
  void PrepareAnnotations(int page);

 private:
  // A rectangle of page space, in points.
  struct PageArea {
    double x1, y1, x2, y2;
  };

  // The image under key, else what render makes, cached; null when render fails or the abort test stopped it.
  SharedImage CachedRender(CPageImageCache& cache, const QString& key, AbortCallback abort, void* data,
                           const std::function<QImage()>& render);
  float ScaleOf(int zoom) const;
  int LayerState() const;
  bool HasPage(int page) const;
  bool FitsBudget(int page, float scale) const;
  // The zoom that fits the page into the size, capped for documents that forbid copying; 0 for a page without size.
  int FittedZoom(int page, int maxWidth, int maxHeight) const;
  // Cancels the jobs of the page (all for 0 or less) and repaints when any was running; how many.
  int CancelJobsOf(int page);
  void RemoveTilesMeeting(CPageImageCache& cache, int page, const PageArea& area) const;
  // Drops the page's fitted image (every page's for 0 or less) and has the thumbnails redraw it.
  void PurgeThumbnail(int page);

  BookContext& context_;
  BookGeometry& geometry_;
  CPageImageCache& pages_;
  CPageImageCache& annotations_;
  CPageImageCache& prints_;
  PageDecorator decorator_;
};
