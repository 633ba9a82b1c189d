// The engine document's renders for the printer, and of single image objects.

#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "book/core/document/my_pdf.h"
#include "book/core/document/raster_to_image.h"
#include "book/core/prefs/view_preferences.h"
#include "engine/canvas/device/canvas_output_dev.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/xref/xref.h"
#include "engine/core/xref/xref_writer_view.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/resources/gfx_doc_context.h"
#include "engine/graphics/resources/gfx_resources.h"
#include "engine/render/device/raster_output_dev.h"

namespace {

// The print modes that extra modes 1 to 3 add to the print state.
CanvasTargetMode printTargetMode(int printState, int extraMode) {
  // RenderPrintPage gets here only with print state 1, so extra mode 2 gives target mode 3, and 0
  // or less leaves it at 1.
  return static_cast<CanvasTargetMode>(extraMode > 0 ? printState + extraMode : printState);
}

// The reference that names image object n: the writer's own object when it holds a newer version (or made the
// object), else the object of the file.
Object imageReference(XRef& xref, int n) {
  XRefWriterView* writer = xref.getWriter();
  XRefEntry* entry = xref.getEntry(n);
  if (!entry) return writer ? writer->getRef(Ref{n, -1}) : Object::ref(n, -1);
  // An object inside an object stream has generation 0 by the PDF format, so the entry's own
  // number is not used for it.
  const int gen = entry->type == XRefEntryType::Compressed ? 0 : entry->gen;
  if (writer && (entry->flags & XRefEntry::kWriterHoldsObject)) return writer->getRef(Ref{n, gen});
  return Object::ref(n, gen);
}

// The content that draws /Img over a page of w x h points.
std::string imageContent(int w, int h) {
  // An image fills the unit square, which this matrix stretches: 200 x 100 gives "q 199 0 0 99 0 1
  // cm /Img Do Q", with the lower left corner at 0,1.
  return "q " + std::to_string(w - 1) + " 0 0 " + std::to_string(h - 1) + " 0 1 cm /Img Do Q\n";
}

}  // namespace

// Returns the print state after drawing and 0 when it refuses to draw. The result does not tell
// whether the bitmap was filled, so a caller that wants one must look at the image itself.
int CMyPDF::RenderPrintPage(const QRect* band, QPainter* target, int page, float resolution, int rotation,
                            int extraMode, int annotMode, std::vector<QRect>* clipBounds, QImage* bitmap) {
  if (!IsOk() || !CanPrint() || printState_ != 1 || !IsPageLoaded(page) || !rasterDev_) return 0;
  Page* printed = doc_->getCatalog()->getPage(page);
  if (!printed) return 0;
  CanvasOutputDev dev(std::array<std::uint8_t, 4>{255, 255, 255, 0});
  dev.setMaxBitmapGlyphSize(ViewPreferences::instance().maxBitmapGlyph);
  dev.setClipRects(clipBounds);
  dev.setTarget(target, printTargetMode(printState_, extraMode));
  dev.setLabel(deviceFolder_);
  // The fonts come from the raster device's engine, which is why that device must exist although
  // the page is drawn through the local one.
  dev.startDoc(doc_->getXRef(), rasterDev_->getFontEngine());
  if (resolution <= 0) resolution = resolution_;
  if (rotation < 0) rotation = viewRotation_;
  if (band) {
    printed->displaySlice(&dev, rotation, band->x(), band->y(), band->width(), band->height(), true, true, annotMode,
                          -1, {}, resolution, resolution);
  } else {
    printed->display(&dev, rotation, true, true, annotMode, -1, {}, resolution, resolution);
  }
  // The picture is handed out only when there is no painter to draw on and the extra mode is 1; in
  // other cases the caller's image stays untouched.
  if (bitmap && !target && extraMode == 1) {
    if (const std::unique_ptr<CanvasImageHolder> holder = dev.takeBitmap(); holder && holder->isValid()) {
      *bitmap = holder->bitmap;
    }
  }
  return printState_;
}

// Draws the object through the normal content interpreter: a one-line content stream shows it as
// /Img on a made-up page of width x height points. The shared raster device is borrowed for this,
// so the settings changed here must be put back before returning.
QImage CMyPDF::RenderImageXObject(int objNum, int width, int height, int bitsPerPixel) {
  // These refusals come before the device is touched, so they have nothing to restore.
  if (!IsOk() || !rasterDev_ || width <= 0 || height <= 0) return {};
  XRef* xref = doc_->getXRef();
  // A depth of 32 or more asks for transparency; 24, for instance, gives an opaque image.
  const bool keepAlpha = bitsPerPixel >= 32;
  const bool wasKeeping = rasterDev_->getKeepTransparency();
  if (keepAlpha) rasterDev_->setKeepTransparency(true);

  Object xobjects = Object::dict(xref);
  xobjects.dictAdd("Img", imageReference(*xref, objNum));
  Object resources = Object::dict(xref);
  resources.dictAdd("XObject", std::move(xobjects));
  const std::string text = imageContent(width, height);
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
  Object streamDict = Object::dict(xref);
  streamDict.dictAdd("Resources", resources);
  const Object content =
      Object::stream(std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), streamDict));

  // Decoded images of the document would outlive this one-off drawing; it decodes its own.
  std::shared_ptr<RasterImageCache> images = rasterDev_->getImageCache();
  rasterDev_->setImageCache(nullptr);
  PDFRectangle box{0, 0, static_cast<double>(width), static_cast<double>(height)};
  std::unique_ptr<Gfx> gfx;
  {
    std::lock_guard lock(docLock_);
    // At 72 dpi one point is one pixel, so a width of 200 gives a page 200 pixels wide.
    gfx = std::make_unique<Gfx>(doc_, rasterDev_.get(), 1, GfxResources::create(GfxDocContext::of(xref), resources),
                                box, &box, 0, -1, nullptr, 72, 72);
  }
  gfx->saveState();
  gfx->display(content);
  gfx->restoreState();
  // The interpreter works on the raster device, so it is destroyed while this drawing's settings
  // still hold and before the finished bitmap is taken.
  gfx.reset();
  rasterDev_->setImageCache(std::move(images));
  rasterDev_->setKeepTransparency(wasKeeping);

  const std::unique_ptr<RasterBitmap> bitmap = rasterDev_->takeBitmap();
  // The bitmap has already left the device here, so a failed drawing is freed with it and the
  // caller gets a null image.
  if (!bitmap || StreamFailed()) return {};
  return rasterToImage(*bitmap, keepAlpha);
}
