#include "probe_render.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/base/checked_size.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/render/device/raster_output_dev.h"
#include "engine/render/imagecache/raster_image_cache.h"
#include "probe_canvas.h"
#include "probe_startup.h"

#ifndef VELTO_PROBE_CANVAS
// Built without the canvas layer: the device is not there to choose.
bool canvasDeviceAvailable() { return false; }
bool renderCanvasPage(Page&, XRef*, const std::shared_ptr<RasterFontEngine>&, double, const std::filesystem::path*) {
  return false;
}
#endif

namespace {

constexpr std::int64_t kMaxBitmapBytes = std::int64_t{256} << 20;
constexpr int kMaxThreads = 64;

// The bytes of the page's bitmap at dpi, with its alpha plane; -1 when the box is absurd.
std::int64_t bitmapBytes(const Page& page, double dpi) {
  const PDFRectangle& crop = page.getCropBox();
  const double w = std::fabs(crop.x2 - crop.x1) * dpi / 72 + 0.5, h = std::fabs(crop.y2 - crop.y1) * dpi / 72 + 0.5;
  if (!(w < 1e9) || !(h < 1e9)) return -1;
  return static_cast<std::int64_t>(std::max(w, 1.0)) * static_cast<std::int64_t>(std::max(h, 1.0)) * 4;
}

bool writePPM(const RasterBitmap& bitmap, const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", bitmap.getWidth(), bitmap.getHeight());
  const auto rowBytes = static_cast<std::size_t>(bitmap.getWidth()) * 3;
  bool ok = true;
  for (int y = 0; y < bitmap.getHeight() && ok; ++y) ok = std::fwrite(bitmap.row(y), 1, rowBytes, f) == rowBytes;
  return std::fclose(f) == 0 && ok;
}

// Everything the workers share: the document, the font engine and image cache that its renderings share, the
// next page to take and the first failure.
struct RenderJob {
  PDFDoc& doc;
  std::shared_ptr<RasterFontEngine> fontEngine;
  std::shared_ptr<RasterImageCache> imageCache;
  double dpi;
  const std::string* outDir;
  bool canvas;
  std::atomic<int> next;
  int last;
  std::mutex failureLock;
  std::string failure;

  void fail(std::string message) {
    std::lock_guard lock(failureLock);
    if (failure.empty()) failure = std::move(message);
  }
  bool failed() {
    std::lock_guard lock(failureLock);
    return !failure.empty();
  }
};

// One worker's raster device, made at its first page and kept for the rest: a page of the same size as the one
// before draws into the same bitmap, so the worker does not map, fault in and clear fresh memory for every page.
std::unique_ptr<RasterOutputDev> makeDevice(RenderJob& job) {
  auto dev = std::make_unique<RasterOutputDev>(rasterModeRGB8, RasterColor{255, 255, 255}, true, true);
  dev->startDoc(job.doc.getXRef(), job.fontEngine);
  dev->setImageCache(job.imageCache);
  return dev;
}

void renderPage(RenderJob& job, std::unique_ptr<RasterOutputDev>& dev, int num) {
  Page* page = job.doc.getCatalog()->getPage(num);
  if (!page) return;
  const std::int64_t bytes = bitmapBytes(*page, job.dpi);
  if (bytes < 0 || bytes > kMaxBitmapBytes) {
    job.fail("page " + std::to_string(num) + ": the bitmap would exceed 256 MiB");
    return;
  }
  const std::filesystem::path path =
      job.outDir ? std::filesystem::path(*job.outDir) / (std::to_string(num) + ".ppm") : std::filesystem::path();
  if (job.canvas) {
    if (!renderCanvasPage(*page, job.doc.getXRef(), job.fontEngine, job.dpi, job.outDir ? &path : nullptr)) {
      job.fail(path.string() + ": cannot be written");
    }
    return;
  }
  if (!dev) dev = makeDevice(job);
  page->display(dev.get(), 0, false, true, 1, -1, nullptr, job.dpi, job.dpi);
  if (!job.outDir) return;
  if (!writePPM(*dev->getBitmap(), path)) job.fail(path.string() + ": cannot be written");
}

void work(RenderJob& job) {
  std::unique_ptr<RasterOutputDev> dev;
  for (int num; (num = job.next.fetch_add(1)) <= job.last && !job.failed();) {
    // A page that runs out of memory is reported and skipped; the next page gets a fresh device.
    try {
      const AllocationBoundary boundary;
      renderPage(job, dev, num);
    } catch (const std::bad_alloc&) {
      dev.reset();
      std::fprintf(stderr, "page %d: out of memory\n", num);
    }
  }
}

// A dictionary of its own with the same entries, so what a generator writes back (a grown Rect) stays in memory.
Object shallowCopy(const Dict& dict) {
  Object copy = Object::dict(dict.getXRef());
  for (const auto& [key, value] : dict) copy.dictAdd(key, value);
  return copy;
}

// Whether the annotation draws from an appearance that the generators must make first. Links keep drawing their
// borders.
bool needsAppearance(Annot& annot) {
  const Object& appearance = annot.getAppearance();
  return !appearance.isIndirect() && !appearance.isStream() && !annot.isType("Link") && annot.getRef().num > 0;
}

bool anyNeedsAppearance(PDFDoc& doc, int first, int last) {
  for (int num = first; num <= last; ++num) {
    Page* page = doc.getCatalog()->getPage(num);
    Annots* annots = page ? page->getAnnots(true) : nullptr;
    for (int i = 0; annots && i < annots->getNumAnnots(); ++i) {
      if (needsAppearance(*annots->getAnnot(i))) return true;
    }
  }
  return false;
}

// What the generators write new appearances into, as the program's book gives them: an update of the document that
// stays in memory, whose font writer lays out the text of fields and free text. The file is never written. The
// document goes to the update's writer for the context's life and comes back at its end.
class AppearanceContext {
 public:
  explicit AppearanceContext(std::unique_ptr<PDFDoc>& doc) : doc_(doc) {
    PDFDoc* raw = doc.get();
    auto writer = std::make_unique<XVeltoIncrementalWriter>(raw->getBaseStream()->getLength());
    if (writer->attach(std::move(doc)) != XVeltoWriter::kOk) {
      // A document that cannot be edited (an encrypted one opened without the owner's password) is drawn as the
      // program draws it: its fields without their text.
      doc = writer->detachDocument();
      return;
    }
    raw->getXRef()->setWriter(writer.get());
    edit_.attachWriter(writer.get(), raw, raw->getSecurityHandler() ? 1 : 0);
    writer_ = std::move(writer);
  }
  ~AppearanceContext() {
    if (!writer_) return;
    edit_.attachWriter(nullptr, nullptr, 0);
    writer_->getDoc()->getXRef()->setWriter(nullptr);
    doc_ = writer_->detachDocument();
  }
  AppearanceContext(const AppearanceContext&) = delete;
  AppearanceContext& operator=(const AppearanceContext&) = delete;

  // Null when the document could not be taken for editing.
  XDocEdit* edit() { return writer_ ? &edit_ : nullptr; }

 private:
  std::unique_ptr<PDFDoc>& doc_;
  std::unique_ptr<XVeltoWriter> writer_;
  XDocEdit edit_;
};

// Gives each annotation of the pages that has no normal appearance one made by the engine's generators, held by
// the page's annotation list and the update in memory only.
void generateMissingAppearances(PDFDoc& doc, int first, int last, XDocEdit* edit) {
  XRef* xref = doc.getXRef();
  const Object form = doc.getCatalog()->getAcroForm().fetch(xref);
  const Dict* acroForm = form.isDict() ? form.getDict() : nullptr;
  for (int num = first; num <= last; ++num) {
    Page* page = doc.getCatalog()->getPage(num);
    Annots* annots = page ? page->getAnnots(true) : nullptr;
    if (!annots) continue;
    const int rotation = doc.getCatalog()->getPageRotate(num);
    for (int i = 0; i < annots->getNumAnnots(); ++i) {
      Annot* annot = annots->getAnnot(i);
      if (!needsAppearance(*annot)) continue;
      const Object original = xref->fetch(annot->getRef().num, annot->getRef().gen);
      if (!original.isDict()) continue;
      Object dict = shallowCopy(*original.getDict());
      if (annot->isType("Widget")) {
        annot->generateFieldAppearance(edit, *dict.getDict(), *dict.getDict(), acroForm);
      } else {
        annot->generateAppearance(*dict.getDict(), acroForm, false, edit, rotation);
      }
    }
  }
}

bool readNumber(const ProbeCommand& command, const char* name, double low, double high, double& value) {
  const std::string* text = command.option(name);
  if (!text) return true;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  return ec == std::errc() && end == text->data() + text->size() && value >= low && value <= high;
}

}  // namespace

int runRender(const ProbeCommand& command, std::unique_ptr<PDFDoc>& owned) {
  PDFDoc& doc = *owned;
  int first = 1, last = 0;
  double dpi = 96, threads = 1;
  const std::string* device = command.option("device");
  if (!probePageRange(command, doc.getNumPages(), first, last)) return probeFailure("bad page range");
  if (!readNumber(command, "dpi", 1, 10000, dpi)) return probeFailure("bad resolution");
  if (!readNumber(command, "threads", 1, kMaxThreads, threads)) return probeFailure("bad thread count");
  const bool canvas = device && *device == "canvas";
  if (canvas && !canvasDeviceAvailable()) return probeFailure("the canvas device is not available");
  if (device && !canvas && *device != "raster") return probeFailure("unknown device: " + *device);
  const std::string* outDir = command.option("out");
  if (outDir) {
    std::error_code error;
    std::filesystem::create_directories(*outDir, error);
  }

  ProbeSettings settings;
  std::optional<AppearanceContext> appearances;
  {
    XRef* xref = doc.getXRef();
    xref->lock();
    if (anyNeedsAppearance(doc, first, last)) {
      appearances.emplace(owned);
      generateMissingAppearances(doc, first, last, appearances->edit());
    }
    xref->unlock();
  }
  RasterOutputDev owner(rasterModeRGB8, {255, 255, 255}, true, true);
  owner.startDoc(doc.getXRef());
  std::error_code error;
  auto cache = std::make_shared<RasterImageCache>(GString(std::filesystem::temp_directory_path(error).string()), 0);
  RenderJob job{doc, owner.getFontEngine(), cache, dpi, outDir, canvas, {first}, last, {}, {}};
  std::vector<std::thread> workers;
  for (int i = 1; i < static_cast<int>(threads); ++i) workers.emplace_back(work, std::ref(job));
  work(job);
  for (std::thread& t : workers) t.join();
  if (!job.failure.empty()) return probeFailure(job.failure);
  return 0;
}
