#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "book/core/jobs/book_job.h"
#include "engine/core/base/gstring.h"
#include "engine/core/document/page/pdf_rectangle.h"
#include "engine/core/object/object.h"

class Annot;
class BaseStream;
class CanvasOutputDev;
class CPageImageFileCache;
class Links;
class PDFDoc;
class QPainter;
class RasterOutputDev;
class SecurityHandler;
class XVeltoWriter;

// What a print job tells the document when it starts and ends: the security handler's print query reads it.
struct PrintJobInfo {
  std::string printerName;
  int firstPage = 0;
  int lastPage = 0;
  std::vector<std::pair<int, int>> pageRanges;
  int copies = 1;
};

// One engine document for one book: it opens the document from a path or a prepared stream, owns the document lock
// and installs it into the engine, keeps the persistent output devices that share one font engine, answers page
// geometry and permission questions and keeps one link list per page.
//
// Threads: the GUI thread opens, closes and sets the document up; render workers call the geometry queries and the
// render entry points. docLock_ guards the engine document and is taken before the catalog's page lock.
class CMyPDF {
 public:
  CMyPDF();
  virtual ~CMyPDF();
  CMyPDF(const CMyPDF&) = delete;
  CMyPDF& operator=(const CMyPDF&) = delete;

  // Opening and closing. Both opens close first; a failed open keeps the document object, so that its error can be
  // described, with a page count of 0. cacheFolder may be empty: the render caches then spill into the engine's home
  // folder.
  bool Open(const QString& cacheFolder, const QString& path, bool encipher);
  bool OpenStream(const QString& cacheFolder, std::unique_ptr<BaseStream> stream);
  // The two steps of a successful open: devices and link lists (under the document lock), then the image caches.
  bool SetupDevices();
  void CreateRenderCaches(const QString& folder, bool encipher);
  bool Close();
  // After the document was saved under a new name: it reads that file from now on.
  bool RebindToFile(const QString& path);

  // The writer of the open document takes the engine document for as long as it is attached; the document stays
  // reachable here. DetachWriter gives it back; so does Close, so the writer must outlive the attachment.
  bool AttachWriter(XVeltoWriter& writer);
  void DetachWriter(XVeltoWriter& writer);

  // The engine document, ok or failed; null when closed.
  PDFDoc* GetDoc() const { return doc_; }
  bool IsOk() const;
  std::recursive_mutex& DocLock() const { return docLock_; }
  SecurityHandler* GetSecurityHandler() const { return securityHandler_; }

  // Geometry. Pages count from 1; a resolution of 0 or less means the member resolution, a rotation below 0 the
  // view rotation.
  int GetPageCount() const { return pageCount_; }
  // Width and height in pixels of the page's crop box as turned by rotation plus its own; (0, 0) outside the pages.
  std::array<int, 2> GetPageSizePixels(int page, double resolution = 0, int rotation = -1) const;
  // rotation plus the page's own rotation, not reduced: 270 on a page turned by 180 gives 450.
  int GetPageRotation(int rotation, int page) const;
  std::optional<PDFRectangle> GetPageBox(int page) const;
  // The page's links, built on first request, only for a page the engine has already loaded; owned here. GUI thread.
  Links* GetPageLinks(int page);
  // Frees one page's list (page 0 or less: all); how many were freed.
  int ResetPageLinks(int page);
  // After pages were inserted, deleted or moved: every list goes, the page count is read again and the file cache
  // emptied.
  void ResetPageLinkCache();
  // The trailer's Info value, fetched; the null object when there is none or no document.
  Object GetInfoDict() const;

  // The view settings the geometry and the renders default to.
  void SetViewRotation(int degrees) { viewRotation_ = degrees; }
  int GetViewRotation() const { return viewRotation_; }
  void SetResolution(float dpi) { resolution_ = dpi; }
  float GetResolution() const { return resolution_; }
  // The number of the current layer choice, which keys the page-image file cache.
  void SetLayerStateId(int id) { layerStateId_ = id; }
  int GetLayerStateId() const { return layerStateId_; }

  // The page-image file cache: entry limit (0 turns the cache off), memory budget and byte limit in MiB (-1: none).
  // They take effect at the next open.
  void SetFileCacheLimits(int entries, int memoryMiB, int byteLimitMiB);
  int GetFileCacheEntryLimit() const { return fileCacheEntries_; }
  int GetFileCacheMemoryMiB() const { return fileCacheMemoryMiB_; }
  int GetFileCacheByteLimitMiB() const { return fileCacheByteLimitMiB_; }
  CPageImageFileCache* GetFileCache() const { return fileCache_.get(); }

  // The persistent devices. The raster device exists while a document is open; the canvas device is made on first
  // use and shares the raster device's font engine. Both null without an open document.
  RasterOutputDev* GetRasterDevice() const { return rasterDev_.get(); }
  CanvasOutputDev* GetCanvasDevice();
  // The folder text that printing devices carry; set by CreateRenderCaches.
  const std::string& GetDeviceFolder() const { return deviceFolder_; }

  // Printing. BeginPrint switches the layers to their print states and remembers the reader's; EndPrint puts the
  // reader's states back. While printing, the layer-state number is one that no screen image carries.
  bool BeginPrint(const PrintJobInfo& job);
  bool EndPrint(const PrintJobInfo& job);
  bool IsPrinting() const { return printState_ != 0; }

  // The text and the negative code of a failed open; false without a document object.
  bool DescribeOpenFailure(QString& text, int& code) const;
  // The reason a security handler gave for refusing the document or its printing; answers the code.
  int GetOpenErrorText(QString& text, int& code) const;

  // Permissions from the document's P value; an unencrypted document allows everything. The owner password does
  // not widen them.
  virtual bool CanPrint() const;
  virtual bool CanModify() const;
  virtual bool CanCopy() const;
  virtual bool CanAddNotes() const;
  virtual bool CanSave() const;
  virtual bool CanAnnotate() const;

  // Page rendering: the entry points of the screen, thumbnail and print renders (my_pdf_render*.cpp).
  // Each answers a new image (RGB32, or ARGB32 premultiplied where it keeps transparency), null when there is no
  // document, the engine has not loaded the page, the render was cancelled or the document's stream failed; nothing
  // half-drawn reaches the file cache. A resolution of 0 or less means the member resolution, a rotation below 0
  // the view rotation. region: pixels of the whole page image at that resolution (right and bottom outside), null
  // for the whole page. annotMode: below 0 no annotations, 0 the interactive kinds, above 0 all.

  // A page or region image. useCanvas draws through the canvas device, which the caller's render lock serialises;
  // printMode is that device's target mode, and for the raster device the printing switch when non-zero. A screen
  // image (printMode 0) is refused while a print job has the layers in their print states.
  QImage RenderPage(bool useCanvas, int page, float resolution, int rotation, int printMode, const QRect* region,
                    int annotMode, AbortCallback abort, void* abortData);
  // One annotation alone, with transparency around it. scaleFixedSize draws a NoZoom annotation at resolution too.
  QImage RenderAnnotationsImage(int page, int annotation, float resolution, bool scaleFixedSize, bool slice,
                                AbortCallback abort, void* abortData);
  // An annotation that is in no list of the page (made from an object's own dictionary) alone, as
  // RenderAnnotationsImage draws a listed one.
  QImage RenderDetachedAnnotImage(int page, const Annot& annot, float resolution, bool scaleFixedSize);
  // An image XObject drawn at width x height pixels; with 32 bits per pixel and more it keeps its transparency.
  // Uses the persistent raster device: the caller's render lock serialises it.
  QImage RenderImageXObject(int objNum, int width, int height, int bitsPerPixel);
  // A page or a band of it for the printer, between BeginPrint and EndPrint: onto target, or, with extra mode 1 and
  // no target, into *bitmap. 1 when it drew, else 0.
  int RenderPrintPage(const QRect* band, QPainter* target, int page, float resolution, int rotation, int extraMode,
                      int annotMode, std::vector<QRect>* clipBounds, QImage* bitmap);
  // Forgets the file cache's renderings of a page (0 or less: all) that meet the changed area in page space; an
  // empty area takes every rendering of the page.
  bool PurgeRenderFileCache(int page, double x1, double y1, double x2, double y2);
  // A rectangle of pixels of the page image at scale (pixels per point) as a rectangle of the page's space.
  static bool PixelRectToPageRect(PDFDoc* doc, int page, const QRect& pixels, double scale, PDFRectangle& out);
  // The file cache's keys of a region and of a whole page at that resolution and rotation (defaults applied).
  std::string RegionRenderKey(int page, float resolution, int rotation, const QRect& region) const;
  std::string PageRenderKey(int page, float resolution, int rotation) const;

 private:
  // The shared end of both opens, under the document lock.
  bool FinishOpenLocked();
  void LimitOperatorListCache();
  void FreeLinkLists();
  SecurityHandler* Handler() const;
  // The render steps of my_pdf_render*.cpp.
  QImage RenderThroughCanvas(int page, float resolution, int rotation, int printMode, const QRect* region,
                             int annotMode, AbortCallback abort, void* abortData);
  QImage RenderThroughRaster(int page, float resolution, int rotation, int printMode, const QRect* region,
                             int annotMode, AbortCallback abort, void* abortData);
  bool IsPageLoaded(int page) const;
  bool StreamFailed() const;

  std::unique_ptr<CanvasOutputDev> canvasDev_;
  std::unique_ptr<RasterOutputDev> rasterDev_;
  mutable std::recursive_mutex docLock_;
  std::shared_ptr<CPageImageFileCache> fileCache_;
  std::vector<std::unique_ptr<Links>> links_;
  // The document, owned by ownedDoc_ unless a writer holds it (between AttachWriter and DetachWriter).
  PDFDoc* doc_ = nullptr;
  std::unique_ptr<PDFDoc> ownedDoc_;
  XVeltoWriter* lentTo_ = nullptr;
  std::atomic<int> pageCount_{0};
  int fileCacheEntries_ = 40;
  int fileCacheMemoryMiB_ = 4;
  int fileCacheByteLimitMiB_ = -1;
  std::atomic<int> layerStateId_{0};
  SecurityHandler* securityHandler_ = nullptr;
  std::atomic<int> printState_{0};
  std::atomic<int> viewRotation_{0};
  std::atomic<float> resolution_{72.0f};
  std::string deviceFolder_;
  // The reader's layer states and state number while a print job runs.
  GString savedLayerStates_;
  int savedLayerStateId_ = 0;
};
