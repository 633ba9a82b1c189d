// The screen renders of the engine document: page and region images through the raster device, with their base
// images kept in the page-image file cache, or through the canvas device; and single annotations.

#include <QPainter>
#include <functional>
#include <memory>
#include <new>

#include "book/core/cache/image_file_cache.h"
#include "book/core/document/my_pdf.h"
#include "book/core/document/raster_to_image.h"
#include "engine/canvas/device/canvas_output_dev.h"
#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/stream.h"
#include "engine/render/device/raster_output_dev.h"
#include "engine/render/imagecache/raster_image_cache.h"

namespace {

// The engine's abort test over a job's callback.
std::function<bool()> abortTest(AbortCallback abort, void* data) {
  if (!abort) return {};
  return [abort, data] { return abort(data) != 0; };
}

bool aborted(AbortCallback abort, void* data) { return abort && abort(data) != 0; }

// The job's callback in the form the raster device polls; lives as long as the render.
struct DeviceAbort {
  AbortCallback abort;
  void* data;
  static bool check(void* self) {
    const auto* that = static_cast<const DeviceAbort*>(self);
    return aborted(that->abort, that->data);
  }
  void attach(RasterOutputDev& dev) {
    if (abort) dev.setAbortCheck(&DeviceAbort::check, this);
  }
};

// A short-lived raster device for one render, sharing the persistent device's font engine and decoded images.
std::unique_ptr<RasterOutputDev> temporaryDevice(RasterOutputDev& persistent, XRef* xref) {
  auto dev = std::make_unique<RasterOutputDev>(rasterModeRGB8, RasterColor{255, 255, 255}, true, true);
  dev->startDoc(xref, persistent.getFontEngine());
  dev->setImageCache(persistent.getImageCache());
  return dev;
}

// Draws the page, or the region, through out.
void drawPage(Page& page, OutputDev& out, int rotation, const QRect* region, bool printing, bool content, int annotMode,
              const std::function<bool()>& abort, double dpi) {
  if (region) {
    page.displaySlice(&out, rotation, region->x(), region->y(), region->width(), region->height(), printing, content,
                      annotMode, 1, abort, dpi, dpi);
  } else {
    page.display(&out, rotation, printing, content, annotMode, 1, abort, dpi, dpi);
  }
}

// The bit depth a rendering is stored with in the file cache.
int storedDepth(const RasterBitmap& bitmap) {
  if (bitmap.getMode() == rasterModeMono1) return 1;
  if (bitmap.getMode() == rasterModeMono8) return 8;
  return 24;
}

}  // namespace

bool CMyPDF::IsPageLoaded(int page) const {
  return IsOk() && page >= 1 && page <= pageCount_ && doc_->getCatalog()->isPageLoaded(page);
}

bool CMyPDF::StreamFailed() const {
  BaseStream* stream = doc_ ? doc_->getBaseStream() : nullptr;
  return stream && stream->getErrorCode() != 0;
}

QImage CMyPDF::RenderPage(bool useCanvas, int page, float resolution, int rotation, int printMode, const QRect* region,
                          int annotMode, AbortCallback abort, void* abortData) {
  if (!rasterDev_ || !IsPageLoaded(page)) return {};
  if (resolution <= 0) resolution = resolution_;
  if (rotation < 0) rotation = viewRotation_;
  // The layers may show their print states only in print images: a screen image made now would keep them.
  const int layerState = layerStateId_;
  if (printMode == 0 && IsPrinting()) return {};
  // Memory running out while this page is drawn (its bitmap, its conversion) fails this page's image only.
  QImage image;
  try {
    const AllocationBoundary boundary;
    image = useCanvas ? RenderThroughCanvas(page, resolution, rotation, printMode, region, annotMode, abort, abortData)
                      : RenderThroughRaster(page, resolution, rotation, printMode, region, annotMode, abort, abortData);
  } catch (const std::bad_alloc&) {
    error(errInternal, -1, "Out of memory: page {0:d} is not drawn", page);
    return {};
  }
  if (printMode == 0 && (IsPrinting() || layerStateId_ != layerState)) return {};
  return image;
}

QImage CMyPDF::RenderThroughCanvas(int page, float resolution, int rotation, int printMode, const QRect* region,
                                   int annotMode, AbortCallback abort, void* abortData) {
  CanvasOutputDev* dev = GetCanvasDevice();
  Page* target = dev ? doc_->getCatalog()->getPage(page) : nullptr;
  if (!target) return {};
  dev->setTarget(nullptr, static_cast<CanvasTargetMode>(printMode));
  dev->setAbortCheck(abortTest(abort, abortData));
  drawPage(*target, *dev, rotation, region, printMode > 0, true, annotMode, abortTest(abort, abortData), resolution);
  dev->setAbortCheck({});
  const std::unique_ptr<CanvasImageHolder> holder = dev->takeBitmap();
  if (!holder || !holder->isValid() || aborted(abort, abortData) || StreamFailed()) return {};
  return canvasToImage(holder->bitmap);
}

QImage CMyPDF::RenderThroughRaster(int page, float resolution, int rotation, int printMode, const QRect* region,
                                   int annotMode, AbortCallback abort, void* abortData) {
  Page* target = doc_->getCatalog()->getPage(page);
  if (!target) return {};
  std::unique_ptr<RasterOutputDev> dev = temporaryDevice(*rasterDev_, doc_->getXRef());
  const std::function<bool()> test = abortTest(abort, abortData);
  std::unique_ptr<RasterBitmap> bitmap;
  DeviceAbort deviceAbort{abort, abortData};
  if (fileCache_ && printMode == 0) {
    // The base image, without annotations, comes from the file cache or goes into it; annotations are drawn over it
    // afresh, so a change of annotations costs only their pass.
    deviceAbort.attach(*dev);
    const std::string key =
        region ? RegionRenderKey(page, resolution, rotation, *region) : PageRenderKey(page, resolution, rotation);
    bitmap = fileCache_->Lookup(key);
    if (!bitmap) {
      drawPage(*target, *dev, rotation, region, false, true, 0, test, resolution);
      bitmap = dev->takeBitmap();
      if (StreamFailed()) bitmap.reset();
      if (aborted(abort, abortData)) return {};
      if (bitmap && bitmap->getWidth() > 1 && bitmap->getHeight() > 1) {
        const std::span<const std::uint8_t> rows(bitmap->getDataPtr(), bitmap->dataSize());
        (void)fileCache_->Insert(key, rows, bitmap->getWidth(), bitmap->getHeight(), bitmap->getRowSize(),
                                 storedDepth(*bitmap));
      }
    }
    if (annotMode > 0) {
      if (bitmap) dev->setBackdropBitmap(std::move(bitmap));
      drawPage(*target, *dev, rotation, region, false, false, annotMode, test, resolution);
      bitmap = dev->takeBitmap();
    }
  } else {
    deviceAbort.attach(*dev);
    drawPage(*target, *dev, rotation, region, printMode != 0, true, annotMode, test, resolution);
    bitmap = dev->takeBitmap();
  }
  dev->setAbortCheck(nullptr, nullptr);
  if (!bitmap || aborted(abort, abortData) || StreamFailed()) return {};
  return rasterToImage(*bitmap);
}

QImage CMyPDF::RenderAnnotationsImage(int page, int annotation, float resolution, bool scaleFixedSize, bool slice,
                                      AbortCallback abort, void* abortData) {
  // The engine draws one annotation the same way whether or not the caller names a slice of the page.
  (void)slice;
  if (!rasterDev_ || !IsPageLoaded(page)) return {};
  if (resolution <= 0) resolution = resolution_;
  Page* target = doc_->getCatalog()->getPage(page);
  if (!target) return {};
  std::unique_ptr<RasterOutputDev> dev = temporaryDevice(*rasterDev_, doc_->getXRef());
  DeviceAbort deviceAbort{abort, abortData};
  deviceAbort.attach(*dev);
  dev->setKeepTransparency(true);
  target->displayAnnot(dev.get(), annotation, scaleFixedSize, abortTest(abort, abortData), resolution, resolution);
  dev->setKeepTransparency(false);
  std::unique_ptr<RasterBitmap> bitmap = dev->takeBitmap();
  dev->setAbortCheck(nullptr, nullptr);
  if (!bitmap || aborted(abort, abortData) || StreamFailed()) return {};
  return rasterToImage(*bitmap, true);
}

QImage CMyPDF::RenderDetachedAnnotImage(int page, const Annot& annot, float resolution, bool scaleFixedSize) {
  if (!rasterDev_ || !IsPageLoaded(page)) return {};
  if (resolution <= 0) resolution = resolution_;
  Page* target = doc_->getCatalog()->getPage(page);
  if (!target) return {};
  std::unique_ptr<RasterOutputDev> dev = temporaryDevice(*rasterDev_, doc_->getXRef());
  dev->setKeepTransparency(true);
  target->displayDetachedAnnot(dev.get(), annot, scaleFixedSize, {}, resolution, resolution);
  dev->setKeepTransparency(false);
  std::unique_ptr<RasterBitmap> bitmap = dev->takeBitmap();
  if (!bitmap || StreamFailed()) return {};
  return rasterToImage(*bitmap, true);
}
