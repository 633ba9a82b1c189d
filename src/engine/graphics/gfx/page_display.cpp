// Drawing a page: the page's methods whose work is the content interpreter's.

#include <cstdio>
#include <memory>
#include <new>

#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/resources/gfx_resources.h"

namespace {

// C++ % keeps the sign of its left operand, so a negative remainder is raised by one full turn:
// -90 becomes 270, and 450 becomes 90. The result lies in 0 to 359, which lets sliceBox match it
// against 90, 180 and 270.
int normalizedRotation(int rotate) {
  rotate %= 360;
  return rotate < 0 ? rotate + 360 : rotate;
}

// The part of the crop box that a slice of device pixels shows, at the page's final rotation.
PDFRectangle sliceBox(const PDFRectangle& crop, int rotate, int sx, int sy, int sw, int sh, double hDPI, double vDPI,
                      bool upsideDown) {
  // Points per device pixel, a point being 1/72 inch. At 144 DPI both factors are 0.5, so an
  // unrotated crop box (0,0)-(612,792) with sx 100 and sw 200 gives x from 50 to 150.
  const double kx = 72.0 / hDPI, ky = 72.0 / vDPI;
  PDFRectangle box;
  switch (rotate) {
    // Device x runs along the page's y axis here, so kx scales y and ky scales x. The same numbers
    // give y from 50 to 150.
    case 90:
      box.y1 = crop.y1 + kx * sx;
      box.y2 = crop.y1 + kx * (sx + sw);
      box.x1 = upsideDown ? crop.x1 + ky * sy : crop.x2 - ky * (sy + sh);
      box.x2 = upsideDown ? crop.x1 + ky * (sy + sh) : crop.x2 - ky * sy;
      break;
    case 180:
      // Columns count leftwards from the right edge, so the larger offset sx + sw yields the
      // smaller coordinate. Each case orders its sums so that x1 <= x2 and y1 <= y2 for a
      // non-negative slice size and positive DPI.
      box.x1 = crop.x2 - kx * (sx + sw);
      box.x2 = crop.x2 - kx * sx;
      box.y1 = upsideDown ? crop.y1 + ky * sy : crop.y2 - ky * (sy + sh);
      box.y2 = upsideDown ? crop.y1 + ky * (sy + sh) : crop.y2 - ky * sy;
      break;
    case 270:
      box.y1 = crop.y2 - kx * (sx + sw);
      box.y2 = crop.y2 - kx * sx;
      box.x1 = upsideDown ? crop.x2 - ky * (sy + sh) : crop.x1 + ky * sy;
      box.x2 = upsideDown ? crop.x2 - ky * sy : crop.x1 + ky * (sy + sh);
      break;
    default:
      box.x1 = crop.x1 + kx * sx;
      box.x2 = crop.x1 + kx * (sx + sw);
      // An upside-down device counts rows from the top edge: at 0.5 points per pixel, rows 0 to
      // 100 cover y 742 to 792 of a 792-point page, otherwise 0 to 50.
      box.y1 = upsideDown ? crop.y2 - ky * (sy + sh) : crop.y1 + ky * sy;
      box.y2 = upsideDown ? crop.y2 - ky * sy : crop.y1 + ky * (sy + sh);
      break;
  }
  return box;
}

}  // namespace

void Page::display(OutputDev* out, int rotate, bool printing, bool drawContents, int annotMode, int recordingLevel,
                   const std::function<bool()>& abortCheck, double hDPI, double vDPI) {
  // The negative slice size makes displaySlice use the whole crop box.
  displaySlice(out, rotate, -1, -1, -1, -1, printing, drawContents, annotMode, recordingLevel, abortCheck, hDPI, vDPI);
}

void Page::displaySlice(OutputDev* out, int rotate, int sliceX, int sliceY, int sliceW, int sliceH, bool printing,
                        bool drawContents, int annotMode, int recordingLevel, const std::function<bool()>& abortCheck,
                        double hDPI, double vDPI) {
  // The device can turn the page down before any work is done. It receives the caller's rotation,
  // without the page's own, which is added only afterwards.
  if (!out->checkPageSlice(this, hDPI, vDPI, rotate, false, true, sliceX, sliceY, sliceW, sliceH, printing,
                           abortCheck)) {
    return;
  }
  rotate = normalizedRotation(rotate + getRotate());

  const PDFRectangle& crop = getCropBox();
  const bool sliced = sliceW >= 0 && sliceH >= 0;
  const PDFRectangle box =
      sliced ? sliceBox(crop, rotate, sliceX, sliceY, sliceW, sliceH, hDPI, vDPI, out->upsideDown()) : crop;

  const bool printCommands = globalParams && globalParams->getPrintCommands();
  if (printCommands) {
    const PDFRectangle& media = getMediaBox();
    std::printf("***** MediaBox = ll:%g,%g ur:%g,%g\n", media.x1, media.y1, media.x2, media.y2);
    std::printf("***** CropBox = ll:%g,%g ur:%g,%g\n", crop.x1, crop.y1, crop.x2, crop.y2);
    std::printf("***** Rotate = %d\n", attrs_->getRotate());
  }

  // Memory running out anywhere below fails this page only; the page's drawing ends where it stopped.
  try {
    const AllocationBoundary boundary;
    drawSlice(out, rotate, box, sliced ? &crop : nullptr, printing, drawContents, annotMode, recordingLevel, abortCheck,
              hDPI, vDPI);
    // A device may ask for a second pass over the same box. It runs with a newly built Gfx, and
    // abortCheck is tested for being set before it is called, since an empty std::function throws.
    if (out->drawPageAgain() && !(abortCheck && abortCheck())) {
      drawSlice(out, rotate, box, sliced ? &crop : nullptr, printing, drawContents, annotMode, recordingLevel,
                abortCheck, hDPI, vDPI);
    }
  } catch (const std::bad_alloc&) {
    // The exception ends here, so the caller sees a normal return; exceptions of other types still
    // pass through.
    error(errInternal, -1, "Out of memory: page {0:d} is not drawn whole", num_);
  }
}

void Page::drawSlice(OutputDev* out, int rotate, const PDFRectangle& box, const PDFRectangle* crop, bool printing,
                     bool drawContents, int annotMode, int recordingLevel, const std::function<bool()>& abortCheck,
                     double hDPI, double vDPI) {
  XRef* xref = doc_->getXRef();
  std::unique_ptr<Gfx> gfx;
  {
    // The lock covers both the test and the store of the shared resources, so two threads taking
    // it cannot each create them. It is released before the content is interpreted.
    const XRefLock lock(xref);
    if (!attrs_->getGfxResources()) {
      attrs_->setGfxResources(GfxResources::create(GfxDocContext::of(xref), attrs_->getResources()));
    }
    gfx = std::make_unique<Gfx>(doc_, out, num_, attrs_->getGfxResources(), box, crop, rotate, recordingLevel,
                                abortCheck, hDPI, vDPI);
  }

  if (drawContents) {
    if (contents_.isNull()) {
      out->dump();
    } else if (recordingLevel >= 0 && gfx->hasOpListCache()) {
      const Ref key = doc_->getCatalog()->getPageRef(num_);
      std::shared_ptr<GfxOpRecorder> list = gfx->recordOpList(key, contents_, nullptr);
      // Level 0 draws even when no list was recorded; a higher level draws only with one.
      if (recordingLevel == 0 || list) {
        gfx->setOpList(list.get());
        gfx->saveState();
        gfx->display(contents_);
        gfx->restoreState();
        // Gfx holds just a raw pointer, so it is cleared before the shared_ptr goes out of scope.
        gfx->setOpList(nullptr);
      }
    } else {
      gfx->saveState();
      gfx->display(contents_);
      gfx->restoreState();
    }
  }

  // Annotations come after the contents, so they paint over them, and they can be drawn even when
  // drawContents is false.
  if (annotMode >= 0 && !(abortCheck && abortCheck()) && out->needNonText() && globalParams &&
      globalParams->getDrawAnnotations()) {
    displayAnnotations(gfx.get(), printing, drawContents, annotMode);
  }
}
