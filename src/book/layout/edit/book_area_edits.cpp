// The book's area edits: erasing what lies under areas of a page and writing areas of a page as a file of their own.
#include <mutex>
#include <vector>

#include "book/core/cache/page_image_cache.h"
#include "book/core/context/book_context.h"
#include "book/core/document/my_pdf.h"
#include "book/core/environment/text_helpers.h"
#include "book/editing/session/doc_edit_session.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/text/pdf_text_engine.h"
#include "engine/canvas/device/canvas_output_dev.h"
#include "engine/render/device/raster_output_dev.h"
#include "engine/render/imagecache/raster_image_cache.h"

namespace {

GString utf8Path(const QString& path) { return GString(CStringToUtf8(path)); }

}  // namespace

// The operation's result steers the rest: 0 or less leaves every cache and the modified flag
// alone. Unlike RunPageEdit, this never calls Refresh, since an erase leaves the page numbering as
// it was; bookmarks, fields and annotations need no rebuilding.
int BookPageEdits::RunAreaErase(int page, const Operation& operation) {
  XDocEdit* editContext = context_.EditContext();
  CMyPDF* pdf = context_.Document();
  if (!editContext || !pdf) return 0;
  context_.StopBackgroundWork();
  AnnounceLinksResetting();
  XDocEditSession session;
  session.init(editContext, false);
  int result;
  {
    std::lock_guard lock(context_.BookLock());
    result = operation(session);
    // The session must still be open here, because erasedImages() is read from it after the
    // operation has run.
    if (result > 0) {
      // The devices keep decoded pictures of images by object: the blanked ones are decoded afresh.
      for (const int image : session.erasedImages()) {
        if (RasterOutputDev* raster = pdf->GetRasterDevice(); raster && raster->getImageCache()) {
          raster->getImageCache()->dropObject(image);
        }
        if (CanvasOutputDev* canvas = pdf->GetCanvasDevice()) canvas->dropCachedImages(image);
      }
      context_.SetModified(true);
      hooks_.areaErased();
      pdf->ResetPageLinkCache();
      // An engine that was never made holds no text of the old content, so none is created just to
      // be flushed.
      if (CPDFTextEngine* textEngine = context_.TextEngineIfMade()) textEngine->FlushCache();
      // The page's images and its thumbnail show the content as it was.
      parts_.pageCache.RemoveAll();
      parts_.printCache.RemoveAll();
    }
  }
  // The inner block has ended by now, so the book lock is no longer held while the page's images
  // are purged.
  if (result > 0) parts_.pageImages.PurgePageImages(page, false, 0, 0, 0, 0);
  session.release();
  return result;
}

int BookPageEdits::ClipPageToRects(int page, std::span<const DRect> rects, bool contentOnly) {
  const std::vector<DRect> areas(rects.begin(), rects.end());
  // contentOnly goes in twice, negated first: true passes (false, true), false passes (true,
  // false).
  return RunAreaErase(page, [&](XDocEditSession& s) { return s.eraseRects(areas, page, !contentOnly, contentOnly); });
}

int BookPageEdits::ReplaceRectsByForm(int page, std::span<const DRect> rects, int form, int rotation, double x,
                                      double y) {
  const std::vector<DRect> areas(rects.begin(), rects.end());
  const XObjectPlacement placement{form, rotation, x, y};
  return RunAreaErase(page, [&](XDocEditSession& s) { return s.replaceRects(areas, page, placement); });
}

int BookPageEdits::ClipPageToPolygon(int page, std::span<const DPoint> points) {
  // The points are handed on without a copy; the operation runs before RunAreaErase returns, so
  // the caller's span outlives its use.
  return RunAreaErase(page, [&](XDocEditSession& s) { return s.eraseOutline(points, page); });
}

int BookPageEdits::RedactPages(int page, std::span<const DRect> rects, const QString& target) {
  // An empty target ends here, before RunWrite, so the user sees no message about a file that
  // could not be written.
  if (target.isEmpty()) return 0;
  const GString name = utf8Path(target);
  // The target travels twice: as UTF-8 for the writer, and as the QString that RunWrite names in
  // its message on failure.
  return RunWrite(target, [&](XDocEditSession& s) { return s.exportPageAreas(page, rects, name, 0.0); });
}

int BookPageEdits::RedactPages(int page, std::span<const TPath> paths, const QString& target) {
  if (target.isEmpty()) return 0;
  const GString name = utf8Path(target);
  return RunWrite(target, [&](XDocEditSession& s) { return s.exportPageAreas(page, paths, name, 0.0); });
}
