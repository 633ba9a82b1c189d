/*
 * Renders pages, page regions, annotations and thumbnails, and keeps the results in three caches:
 * pages_, annotations_ and prints_. A cached render builds a key from what shapes the image, looks
 * it up and renders on a miss; the lookup methods build the same keys and never render. Canvas
 * renders run under the book's lock, which the purges of page and annotation images also take.
 * Those purges cancel jobs first and then remove entries by key prefix, so the key layout decides
 * what can be removed together.
 */
#include "book/layout/images/book_page_images.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>

#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_context.h"
#include "book/core/context/book_type.h"
#include "book/core/document/my_pdf.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/notify/book_notification.h"
#include "book/core/notify/book_view.h"
#include "book/core/notify/book_window.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/prompts/book_prompts.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/drawing/image_drawing.h"
#include "book/layout/geometry/book_geometry.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/geometry/layout_snapshot.h"
#include "book/layout/geometry/rect_edges.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/images/page_image_keys.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "book/layout/tags/book_tags.h"
#include "book/layout/text/pdf_text_engine.h"
#include "engine/annot/annotation/annot.h"
#include "engine/core/base/gstring.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/optcontent/ocgs.h"

namespace keys = page_image_keys;

namespace {

// Holds the book's lock for a render when the renderer is the canvas device, of which a document has one.
class RenderLock {
 public:
  // Without take the optional stays empty and nothing is locked. The mutex is recursive, so a
  // thread that already holds it passes.
  RenderLock(const BookContext& context, bool take) {
    if (take) lock_.emplace(context.BookLock());
  }

 private:
  std::optional<std::unique_lock<std::recursive_mutex>> lock_;
};

bool UsesCanvas() { return ViewPreferences::instance().useCanvasDevice != 0; }

// Without a callback a render cannot be aborted.
bool Aborted(AbortCallback abort, void* data) { return abort && abort(data) != 0; }

SharedImage Share(QImage image) { return image.isNull() ? nullptr : std::make_shared<const QImage>(std::move(image)); }

// The print preview shows the layers as they print. Screen renders read the same layer states, so the book's jobs
// are stopped first (the GUI thread queues none meanwhile), and the reader's own choices come back afterwards.
class PrintLayers {
 public:
  PrintLayers(BookContext& context, bool forPrint) : context_(context) {
    PDFDoc* doc = forPrint && context.Document() ? context.Document()->GetDoc() : nullptr;
    OCGs* layers = doc ? doc->getOptionalContent() : nullptr;
    if (!layers) return;
    if (BookJobs* jobs = context.FindJobs()) {
      jobs->CancelJobs(2);
      // Waited for before the document lock is taken: a running job that needs that lock could
      // otherwise never finish.
      jobs->WaitJobs();
    }
    std::lock_guard lock(context.Document()->DocLock());
    saved_ = layers->getStateBits();
    layers->setUsageState("Print");
    // Set last, as the sign for the destructor that saved_ holds states to put back. On the early
    // return it stays null and the destructor does nothing.
    layers_ = layers;
  }
  ~PrintLayers() {
    if (!layers_) return;
    std::lock_guard lock(context_.Document()->DocLock());
    layers_->setStateBits(saved_);
  }
  PrintLayers(const PrintLayers&) = delete;
  PrintLayers& operator=(const PrintLayers&) = delete;

 private:
  BookContext& context_;
  OCGs* layers_ = nullptr;
  GString saved_;
};

// The print preview and thumbnails are capped here when the document does not allow copying.
constexpr int kNoCopyZoomCap = 30;

}  // namespace

// A zoom above 0 is converted with the device resolution; 0 or less means the scale the view has
// now. The document is used without a test, so callers check HasPage first.
float BookPageImages::ScaleOf(int zoom) const {
  if (zoom > 0) return keys::ScaleForZoom(zoom, ViewPreferences::instance().deviceResolution);
  return context_.Document()->GetResolution();
}

int BookPageImages::LayerState() const { return context_.Document()->GetLayerStateId(); }

// The precondition of ScaleOf, LayerState, FitsBudget and FittedZoom, which use the document
// directly.
bool BookPageImages::HasPage(int page) const {
  return context_.IsOpen() && context_.Document() && page >= 1 && page <= context_.PageCount();
}

bool BookPageImages::FitsBudget(int page, float scale) const {
  const auto [w, h] = context_.Document()->GetPageSizePixels(page, scale, -1);
  // Three bytes per pixel, counted in double because the product could overflow an int. A page of
  // 2000 by 3000 pixels takes about 17578 KiB: too much for a limit of 16 MB (16384 KiB), but
  // within one of 20 MB (20480 KiB).
  const double kib = static_cast<double>(w) * h * 3 / 1024;
  return kib >= 0 && kib <= ViewPreferences::instance().maxPageImageSizeMB * 1024.0;
}

bool BookPageImages::FitsPageImageBudget(int page, int zoom) const {
  return HasPage(page) && FitsBudget(page, ScaleOf(zoom));
}

SharedImage BookPageImages::LookupPageImage(int page) const {
  CPageImageCache* cache = (&pages_);
  if (!cache || !HasPage(page)) return nullptr;
  // The layer state is part of the key, so an image made with other layers showing is not taken
  // for the current one.
  return cache->Lookup(keys::WholePage(page, LayerState(), keys::ScaleField(ScaleOf(0)), kAnnotationsInImages));
}

SharedImage BookPageImages::GetNearestPageImage(int page) const {
  CPageImageCache* cache = (&pages_);
  if (!cache || !HasPage(page)) return nullptr;
  // The scale is passed beside the prefix instead of inside it, so an image of the page at another
  // scale can answer.
  return cache->LookupNearest(keys::PageAndState(page, LayerState()), keys::ScaleField(ScaleOf(0)));
}

SharedImage BookPageImages::LookupRegionImage(int page, const QRect& region) const {
  CPageImageCache* cache = (&pages_);
  if (!cache || !HasPage(page)) return nullptr;
  // The edges are part of the key, so a tile is found only by exactly the region it was rendered
  // for.
  return cache->Lookup(keys::Tile(page, LayerState(), keys::ScaleField(ScaleOf(0)), region.x(), region.y(),
                                  RightEdge(region), BottomEdge(region), kAnnotationsInImages));
}

SharedImage BookPageImages::LookupAnnotationImage(int page, std::int64_t annotation, int zoom) const {
  CPageImageCache* cache = (&annotations_);
  if (!cache || !HasPage(page)) return nullptr;
  // The two zeros stand for noZoom and slice, so images rendered with either of them set are not
  // found here.
  return cache->Lookup(keys::Annotation(page, annotation, keys::ScaleField(ScaleOf(zoom)), 0, 0));
}

SharedImage BookPageImages::CachedRender(CPageImageCache& cache, const QString& key, AbortCallback abort, void* data,
                                         const std::function<QImage()>& render) {
  // Callers reach this after waiting for the render lock, so an image another thread finished
  // meanwhile is used instead of being rendered twice.
  if (SharedImage cached = cache.Lookup(key)) return cached;
  SharedImage image = Share(render());
  // A render the abort test stopped may be unfinished: it is neither cached nor handed out.
  if (!image || Aborted(abort, data)) return nullptr;
  return cache.Add(std::move(image), key);
}

SharedImage BookPageImages::RenderPageImage(int page, int zoom, AbortCallback abort, void* data) {
  // The tile mode renders whole pages only at an explicit zoom: as stand-ins and for the page turn.
  if ((zoom <= 0 && !geometry_.IsWholePageImage()) || !HasPage(page)) return nullptr;
  CPageImageCache* cache = (&pages_);
  if (!cache) return nullptr;
  RenderLock lock(context_, UsesCanvas());
  // The wait for the lock can be long, and the job may have been cancelled during it.
  if (Aborted(abort, data)) return nullptr;
  const float scale = ScaleOf(zoom);
  // The page asked for is measured, not the current one: pages of a document may differ in size.
  if (!FitsBudget(page, scale)) return nullptr;
  const QString key = keys::WholePage(page, LayerState(), keys::ScaleField(scale), kAnnotationsInImages);
  return CachedRender(*cache, key, abort, data, [&] {
    // Runs only on a cache miss, and before the render, so that the image shows the refreshed
    // check marks and the loaded annotations.
    PrepareAnnotations(page);
    QImage image = context_.Document()->RenderPage(UsesCanvas(), page, scale, 0, 0, nullptr,
                                                   kAnnotationsInImages ? 1 : 0, abort, data);
    // The decorator draws before the image is shared as const, so its marks are part of the cached
    // copy. The key does not record them.
    if (decorator_ && !image.isNull()) decorator_(page, image, scale, image.rect());
    return image;
  });
}

SharedImage BookPageImages::RenderRegionImage(int page, int zoom, AbortCallback abort, void* data,
                                              const QRect& region) {
  // No budget test follows as it does for whole pages; the caller's region sets the size of the
  // image.
  if (!HasPage(page) || region.isEmpty()) return nullptr;
  CPageImageCache* cache = (&pages_);
  if (!cache) return nullptr;
  RenderLock lock(context_, UsesCanvas());
  if (Aborted(abort, data)) return nullptr;
  const float scale = ScaleOf(zoom);
  const QString key = keys::Tile(page, LayerState(), keys::ScaleField(scale), region.x(), region.y(), RightEdge(region),
                                 BottomEdge(region), kAnnotationsInImages);
  return CachedRender(*cache, key, abort, data, [&] {
    PrepareAnnotations(page);
    QImage image = context_.Document()->RenderPage(UsesCanvas(), page, scale, 0, 0, &region,
                                                   kAnnotationsInImages ? 1 : 0, abort, data);
    // The decorator gets the region in place of the image's own rectangle, so it can tell which
    // part of the page the tile shows.
    if (decorator_ && !image.isNull()) decorator_(page, image, scale, region);
    return image;
  });
}

SharedImage BookPageImages::RenderAnnotationImage(int page, std::int64_t annotation, int zoom, int noZoom, int slice,
                                                  AbortCallback abort, void* data) {
  if (!HasPage(page)) return nullptr;
  CPageImageCache* cache = (&annotations_);
  if (!cache) return nullptr;
  RenderLock lock(context_, UsesCanvas());
  if (Aborted(abort, data)) return nullptr;
  const float scale = ScaleOf(zoom);
  // noZoom and slice change the picture, so each combination has its own entry.
  const QString key = keys::Annotation(page, annotation, keys::ScaleField(scale), noZoom, slice);
  return CachedRender(*cache, key, abort, data, [&] {
    if (CPDFFormFields* fields = context_.FormFields()) fields->RefreshCheckMarksOf(page);
    return context_.Document()->RenderAnnotationsImage(page, static_cast<int>(annotation), scale, noZoom != 0,
                                                       slice != 0, abort, data);
  });
}

// Draws an object that has no entry in the annotation list. Its images share the cache with those
// of listed annotations and are told apart by their negative numbers, which is why an appearance
// of 0 or more is refused.
SharedImage BookPageImages::RenderObjectImage(const CVeltoAnnotation& object, std::int64_t appearance, int zoom) {
  const int page = object.page;
  CPDFAnnotList* list = context_.AnnotList();
  if (appearance >= 0 || !HasPage(page) || !list) return nullptr;
  const float scale = ScaleOf(zoom);
  const QString key = keys::Annotation(page, static_cast<int>(appearance), keys::ScaleField(scale), 0, 0);
  // This early lookup saves making the entry. CachedRender looks again once the lock is held.
  if (SharedImage cached = annotations_.Lookup(key)) return cached;
  // The entry is made under the list's and the document's locks, which come before the render lock.
  const std::unique_ptr<Annot> entry = list->MakeDetachedEntry(object);
  if (!entry) return nullptr;
  RenderLock lock(context_, UsesCanvas());
  // There is no abort test here, so only a render without an image gives null.
  return CachedRender(annotations_, key, nullptr, nullptr, [&] {
    // The entry would be an icon that keeps its size; the object draws it into its own rectangle at the view's
    // zoom unless it keeps its size itself.
    const bool atScale = !(object.flags & annot_flag::kNoZoom);
    return context_.Document()->RenderDetachedAnnotImage(page, *entry, scale, atScale);
  });
}

// A page of 0 or less cancels jobs for the whole book. The view is invalidated only when something
// was really cancelled, so that it paints again without the dropped results.
int BookPageImages::CancelJobsOf(int page) {
  const int cancelled = !context_.FindJobs() ? 0
                        : page > 0           ? context_.FindJobs()->CancelPageJobs(page)
                                             : context_.FindJobs()->CancelJobs(2);
  if (cancelled > 0 && context_.View()) context_.View()->Invalidate();
  return cancelled;
}

// Page 0 or less removes the images of every annotation, and annotation 0 those of all annotations
// on the page. The result is the number of images removed.
int BookPageImages::PurgeAnnotationImages(int page, std::int64_t annotation) {
  CPageImageCache* cache = (&annotations_);
  if (!cache) return 0;
  CancelJobsOf(page);
  // Canvas renders take the same lock, so none of them runs while the entries go.
  std::lock_guard lock(context_.BookLock());
  if (page <= 0) return cache->RemoveByPrefix(keys::AllAnnotations());
  // A negative number is the appearance of an object without entry (RenderObjectImage).
  if (annotation != 0) return cache->RemoveByPrefix(keys::AnnotationsOf(page, static_cast<int>(annotation)));
  return cache->RemoveByPrefix(keys::AnnotationsOf(page));
}

// The area is in page space. Whole-page images of the page go in any case, since each of them
// contains the area; tiles go only where they meet it. Page 0 or less empties the cache.
int BookPageImages::PurgePageImages(int page, bool keepText, double x1, double y1, double x2, double y2) {
  CPageImageCache* cache = (&pages_);
  if (!cache) return 0;
  CancelJobsOf(page);
  std::lock_guard lock(context_.BookLock());
  // With keepText the page's words and the document's render file cache stay as they are, and only
  // images are dropped.
  if (!keepText && context_.Document()) {
    context_.Document()->PurgeRenderFileCache(page, x1, y1, x2, y2);
    // The page's words changed with it.
    if (CPDFTextEngine* text = context_.TextEngineIfMade()) text->InvalidatePage(page);
  }
  // The thumbnails show the page as it was too; what they show is not counted among the page's images.
  PurgeThumbnail(page);
  if (page <= 0) {
    QStringList all;
    // Counted before RemoveAll, because the number of images held is the result.
    const int held = cache->CollectKeysWithPrefix(QString(), all);
    cache->RemoveAll();
    return held;
  }
  // An area without width or height stands for the whole page, so all its tiles go as well.
  if (x1 == x2 || y1 == y2)
    return cache->RemoveByPrefix(keys::WholePagesOf(page)) + cache->RemoveByPrefix(keys::TilesOf(page));
  const int removed = cache->RemoveByPrefix(keys::WholePagesOf(page));
  // Two points are added on each side, so 100 to 200 becomes 98 to 202 and tiles just beside the
  // area go too. They are not included in the returned count.
  RemoveTilesMeeting(*cache, page, {x1 - 2, y1 - 2, x2 + 2, y2 + 2});
  return removed;
}

// When the page had no thumbnail the method returns without a notice, so nothing is redrawn for
// it.
void BookPageImages::PurgeThumbnail(int page) {
  if (page <= 0)
    prints_.RemoveAll();
  else if (prints_.RemoveByPrefix(keys::Print(page)) == 0)
    return;
  // The thumbnails redraw what went, which renders it afresh; for 0, every thumbnail in view.
  if (CPDFBookView* view = context_.View(); view && view->GetWindow()) view->PostThumbnailReady(std::max(page, 0));
}

// A tile's key holds pixel edges of the rendered image, while the area is in points with y
// upwards. Each tile is therefore mapped back to page space at its own scale before the two are
// compared.
void BookPageImages::RemoveTilesMeeting(CPageImageCache& cache, int page, const PageArea& area) const {
  CMyPDF* pdf = context_.Document();
  const auto box = pdf ? pdf->GetPageBox(page) : std::nullopt;
  const double bx = box ? box->x1 : 0, by = box ? box->y1 : 0;
  // Asked with view rotation 0 to get the page's own turn, then brought into 0 to 359: -90 becomes
  // 270.
  const int ownRotation = pdf ? ((pdf->GetPageRotation(0, page) % 360) + 360) % 360 : 0;
  QStringList tiles;
  // The keys are copied out first, so removing entries inside the loop does not disturb it.
  cache.CollectKeysWithPrefix(keys::TilesOf(page), tiles);
  for (const QString& key : tiles) {
    const auto t = keys::ParseTile(key);
    if (!t) continue;
    // Pixels per point. The key keeps the scale in hundredths: z = 14400 is 144 pixels per inch,
    // and k is 2.
    const double k = t->z / 100.0 / 72.0;
    if (k <= 0) continue;
    const auto [pw, ph] = pdf ? pdf->GetPageSizePixels(page, t->z / 100.0, t->rotation) : std::array<int, 2>{0, 0};
    // The tile back in page space, undoing the page's own rotation of its upright image.
    double ax1 = 0, ax2 = 0, ay1 = 0, ay2 = 0;
    switch (ownRotation) {
      case 0:
        // Only y is flipped. With k = 2 and a page 1584 pixels high, a tile from y 0 to 512 covers
        // (1584 - 512) / 2 = 536 to 792 points above the box's lower edge.
        ax1 = bx + t->x1 / k, ax2 = bx + t->x2 / k, ay1 = by + (ph - t->y2) / k, ay2 = by + (ph - t->y1) / k;
        break;
      case 90:
        // The axes change places: the tile's y runs along the page's x, and its x along the page's
        // y, both in rising order.
        ax1 = bx + t->y1 / k, ax2 = bx + t->y2 / k, ay1 = by + t->x1 / k, ay2 = by + t->x2 / k;
        break;
      case 180:
        // Upside down, the image's top is the page's lower edge, so y needs no flip and x is
        // mirrored instead.
        ax1 = bx + (pw - t->x2) / k, ax2 = bx + (pw - t->x1) / k, ay1 = by + t->y1 / k, ay2 = by + t->y2 / k;
        break;
      case 270:
        // The axes change places as at 90 degrees, but both run backwards, so each is measured
        // from the far edge of the image.
        ax1 = bx + (ph - t->y2) / k, ax2 = bx + (ph - t->y1) / k, ay1 = by + (pw - t->x2) / k,
        ay2 = by + (pw - t->x1) / k;
        break;
      default:
        break;
    }
    // The comparison includes the edges, so a tile that only touches the area is removed too.
    if (ax1 <= area.x2 && ax2 >= area.x1 && ay1 <= area.y2 && ay2 >= area.y1) cache.RemoveByPrefix(key);
  }
}

// Unlike PurgeThumbnail this asks for no redraw.
void BookPageImages::EmptyPrintImageCache() {
  if (CPageImageCache* cache = (&prints_)) cache->RemoveAll();
}

// The largest whole percentage at which the page about fits the box. At 72 pixels per inch a pixel
// is a point, so 612 by 792 in a box of 150 by 200 gives 0.245 and zoom 25. Rounding up makes that
// image 153 wide, slightly over the box. The result is 0 when the page has no size or the zoom
// rounds to nothing.
int BookPageImages::FittedZoom(int page, int maxWidth, int maxHeight) const {
  const auto [pw, ph] = context_.Document()->GetPageSizePixels(page, 72, -1);
  if (pw <= 0 || ph <= 0) return 0;
  const double f = std::min(static_cast<double>(maxWidth) / pw, static_cast<double>(maxHeight) / ph);
  int zoom = static_cast<int>(std::lround(f * 100));
  if (!context_.Document()->CanCopy() && zoom > kNoCopyZoomCap) zoom = kNoCopyZoomCap;
  return zoom;
}

SharedImage BookPageImages::RenderPrintImage(int page, int maxWidth, int maxHeight, bool useCache, bool forPrint,
                                             int annotations, AbortCallback abort, void* data) {
  if (!HasPage(page)) return nullptr;
  CPageImageCache* cache = useCache ? (&prints_) : nullptr;
  // The key names the page alone, so a cached image answers whatever size, annotations or print
  // state is asked for. A request that depends on these has to pass useCache as false.
  const QString key = keys::Print(page);
  if (cache) {
    if (SharedImage cached = cache->Lookup(key)) return cached;
  }
  PrepareAnnotations(page);
  // Without a maximum height the box is a square of the maximum width.
  const int zoom = FittedZoom(page, maxWidth, maxHeight > 0 ? maxHeight : maxWidth);
  if (zoom <= 0) return nullptr;
  // Zoom 25 becomes 18 pixels per inch.
  const float scale = static_cast<float>(zoom * 72 / 100.0);
  // Before the render lock: a worker that is stopped may need that lock to finish.
  PrintLayers printLayers(context_, forPrint);
  // A print preview takes the lock with either renderer, as the layers are in their print state
  // meanwhile.
  RenderLock lock(context_, UsesCanvas() || forPrint);
  SharedImage image = Share(context_.Document()->RenderPage(UsesCanvas(), page, scale, 0, forPrint ? -1 : 0, nullptr,
                                                            annotations, nullptr, nullptr));
  // The render is given no abort test and runs to its end; an abort only discards the result.
  if (!image || Aborted(abort, data)) return nullptr;
  return cache ? cache->Add(std::move(image), key) : image;
}

// The page is centred across the cell and stands on its bottom edge. A page of 600 by 800 in a
// cell of 300 by 200 at the origin gets the factor 0.25, a width of 150 and a left edge of 75.
QRect BookPageImages::FitPageInRect(const QRect& cell, int page) const {
  if (!HasPage(page)) return {};
  const auto [pw, ph] = context_.Document()->GetPageSizePixels(page, 72, -1);
  if (pw <= 0 || ph <= 0) return {};
  const int cellWidth = cell.width(), cellHeight = cell.height();
  const double f = std::min(static_cast<double>(cellHeight) / ph, static_cast<double>(cellWidth) / pw);
  const int w = static_cast<int>(pw * f);
  const int x = cell.x() + (cellWidth - w) / 2;
  return EdgeRect(x, BottomEdge(cell) - static_cast<int>(ph * f), x + w, BottomEdge(cell));
}

// Returns 0 when the page's image is not in the cache, so that the caller can tell it is still to
// be made. A page past the end returns 1 with nothing drawn, as there is no image to wait for.
int BookPageImages::DrawThumbnail(QPainter& painter, const QRect& cell, int page, qreal ratio) const {
  if (page > context_.PageCount()) return 1;
  CPageImageCache* cache = (&prints_);
  SharedImage image = cache && page >= 1 ? cache->Lookup(keys::Print(page)) : nullptr;
  if (!image) return 0;
  const int rotation = context_.Document() ? context_.Document()->GetViewRotation() : 0;
  // At 90 or 270 degrees the image's width runs along the cell's height, so the two sides change
  // places in the sizes below.
  const bool turned = rotation % 180 != 0;
  if (ratio <= 0) ratio = 1;
  const int iw = image->width(), ih = image->height();
  // The image's size in the cell's pixels.
  const int w = qRound((turned ? ih : iw) / ratio), h = qRound((turned ? iw : ih) / ratio);
  const int dx = w - cell.width(), dy = h - cell.height();
  QSize drawn;
  int sourceWidth = iw, sourceHeight = ih;
  // In a cell 100 wide, an image of 105 is 5 over, within its tenth of 10, and is cut; one of 120
  // is 20 over, beyond 12, and is scaled. An image smaller than the cell also comes here and is
  // not enlarged.
  if (dx <= w / 10 && dy <= h / 10) {
    // Up to a tenth too large is cut rather than scaled, so the thumbnail stays sharp.
    drawn = QSize(w, h);
    // The cut is made in the image's own pixels: 100 cell pixels at ratio 2 take 200 of them. In a
    // turned image they come off its height.
    if (dx > 0) {
      drawn.setWidth(cell.width());
      (turned ? sourceHeight : sourceWidth) = std::min(turned ? ih : iw, qRound(cell.width() * ratio));
    }
    if (dy > 0) {
      drawn.setHeight(cell.height());
      (turned ? sourceWidth : sourceHeight) = std::min(turned ? iw : ih, qRound(cell.height() * ratio));
    }
  } else {
    // One side is more than a tenth too large here, so the factor is below 1 and this branch only
    // shrinks.
    const double f = std::min(static_cast<double>(cell.height()) / h, static_cast<double>(cell.width()) / w);
    drawn = QSize(static_cast<int>(w * f), static_cast<int>(h * f));
  }
  const QRect target(cell.x() + (cell.width() - drawn.width()) / 2, BottomEdge(cell) - drawn.height(), drawn.width(),
                     drawn.height());
  DrawImageFitted(painter, *image, target, rotation, QRect(0, 0, sourceWidth, sourceHeight));
  return 1;
}

// The lock is taken whichever renderer is in use. The image is not cached and belongs to the
// caller.
std::unique_ptr<QImage> BookPageImages::RenderImageXObject(int object, int width, int height, int bitsPerPixel) {
  if (!context_.Document()) return nullptr;
  std::lock_guard lock(context_.BookLock());
  QImage image = context_.Document()->RenderImageXObject(object, width, height, bitsPerPixel);
  return image.isNull() ? nullptr : std::make_unique<QImage>(std::move(image));
}

// Called before a render, so that it draws current form check marks. The page's annotations are
// loaded here only for the two book types named below and for documents with an active HTTP state.
void BookPageImages::PrepareAnnotations(int page) {
  if (CPDFFormFields* fields = context_.FormFields()) fields->RefreshCheckMarksOf(page);
  const QString& type = context_.BookType();
  if (type == book_type::kReader || type == book_type::kPlayer || context_.HttpState() != HttpStreamState::kNone)
    LoadPageAnnotations(context_, page);
}
