// The book's area edits: erasing what lies under areas of a page, writing areas of a page as a file of their own,
// and the page-edit tool's selection and picked text run that they start from.
#include <mutex>
#include <vector>

#include "book/core/document/my_pdf.h"
#include "book/core/environment/text_helpers.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/editing/session/doc_edit_session.h"
#include "book/layout/images/book_page_images.h"
#include "engine/canvas/device/canvas_output_dev.h"
#include "engine/render/device/raster_output_dev.h"
#include "engine/render/imagecache/raster_image_cache.h"

namespace {

GString utf8Path(const QString& path) { return GString(CStringToUtf8(path)); }

}  // namespace

int CPDFBook::State::RunAreaErase(int page, const std::function<int(XDocEditSession&)>& operation) {
  if (!editContext || !pdf) return 0;
  book.StopBackgroundWork();
  AnnounceLinksResetting();
  XDocEditSession session;
  session.init(editContext.get(), false);
  int result;
  {
    std::lock_guard lock(bookLock);
    result = operation(session);
    if (result > 0) {
      // The devices keep decoded pictures of images by object: the blanked ones are decoded afresh.
      for (const int image : session.erasedImages()) {
        if (RasterOutputDev* raster = pdf->GetRasterDevice(); raster && raster->getImageCache()) {
          raster->getImageCache()->dropObject(image);
        }
        if (CanvasOutputDev* canvas = pdf->GetCanvasDevice()) canvas->dropCachedImages(image);
      }
      MarkModified();
      // What was erased stays in the earlier revisions of the file: the next saves write it whole.
      erasedSinceOpen = true;
      pdf->ResetPageLinkCache();
      if (textEngine) textEngine->FlushCache();
      // The page's images and its thumbnail show the content as it was.
      pageImages->RemoveAll();
      printImages->RemoveAll();
    }
  }
  if (result > 0) book.PageImages().PurgePageImages(page, false, 0, 0, 0, 0);
  session.release();
  return result;
}

int CPDFBook::ClipPageToRects(int page, std::span<const DRect> rects, bool contentOnly) {
  const std::vector<DRect> areas(rects.begin(), rects.end());
  return state_->RunAreaErase(page,
                              [&](XDocEditSession& s) { return s.eraseRects(areas, page, !contentOnly, contentOnly); });
}

int CPDFBook::ReplaceRectsByForm(int page, std::span<const DRect> rects, int form, int rotation, double x, double y) {
  const std::vector<DRect> areas(rects.begin(), rects.end());
  const XObjectPlacement placement{form, rotation, x, y};
  return state_->RunAreaErase(page, [&](XDocEditSession& s) { return s.replaceRects(areas, page, placement); });
}

int CPDFBook::ClipPageToPolygon(int page, std::span<const DPoint> points) {
  return state_->RunAreaErase(page, [&](XDocEditSession& s) { return s.eraseOutline(points, page); });
}

int CPDFBook::RedactPages(int page, std::span<const DRect> rects, const QString& target) {
  if (target.isEmpty()) return 0;
  const GString name = utf8Path(target);
  return state_->RunWrite(target, [&](XDocEditSession& s) { return s.exportPageAreas(page, rects, name, 0.0); });
}

int CPDFBook::RedactPages(int page, std::span<const TPath> paths, const QString& target) {
  if (target.isEmpty()) return 0;
  const GString name = utf8Path(target);
  return state_->RunWrite(target, [&](XDocEditSession& s) { return s.exportPageAreas(page, paths, name, 0.0); });
}

void CPDFBook::SetCropSelection(std::unique_ptr<CropSelection> selection) {
  state_->cropSelection = std::move(selection);
}

const CropSelection* CPDFBook::GetCropSelection() const { return state_->cropSelection.get(); }

void CPDFBook::FreeCropPaths() { state_->cropSelection.reset(); }

void CPDFBook::SetPickedTextRun(std::unique_ptr<TextRunInfo> run) { state_->pickedRun = std::move(run); }

const TextRunInfo* CPDFBook::GetPickedTextRun() const { return state_->pickedRun.get(); }

void CPDFBook::FreeCropData() { state_->pickedRun.reset(); }
