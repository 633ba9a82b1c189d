/*
 * Opens one PDF document for a book, prepares the devices and caches that draw it, and answers for
 * page geometry, links, printing and permissions. Both opens take the same path: Close, a new
 * engine document, FinishOpenLocked and SetupDevices under docLock_, then CreateRenderCaches once
 * the lock is released. Methods reach the document through doc_, while ownedDoc_ holds the
 * ownership unless AttachWriter has lent it to a writer. A failed open leaves doc_ set but not ok,
 * so code that needs pages tests IsOk and not just the pointer. docLock_ is recursive, which lets
 * these methods lock again while a caller holds it.
 */
#include "book/core/document/my_pdf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "book/core/cache/image_file_cache.h"
#include "book/core/environment/text_helpers.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/strings/book_strings.h"
#include "engine/annot/link/links.h"
#include "engine/canvas/device/canvas_output_dev.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/file/directory_settings.h"
#include "engine/core/object/dict.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/security/security_handler.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/resources/gfx_doc_context.h"
#include "engine/render/device/raster_output_dev.h"
#include "engine/render/imagecache/raster_image_cache.h"

namespace {

// The user access permissions of an encrypted document's P entry (ISO 32000-1, 7.6.3.2, Table 22), which the
// standard security handler grants to whoever opened it with the user password.
constexpr int kPermitPrint = 0x04;
constexpr int kPermitModify = 0x08;
constexpr int kPermitCopy = 0x10;
constexpr int kPermitNotes = 0x20;

// Documents of more pages than this keep their recorded operator lists within kLargeDocumentOpListBytes.
constexpr int kSmallDocumentPages = 20;
// 128 MiB.
constexpr std::int64_t kLargeDocumentOpListBytes = 134217728;
// The folder text of a device holds this many bytes with its terminator.
constexpr std::size_t kDeviceFolderBytes = 256;
// The state number that marks layer states switched for printing; the book's numbers count up from 0.
constexpr int kPrintLayerStateId = -1;

std::optional<GString> utf8Folder(const QString& folder) {
  // No value lets the opens hand the engine a null folder pointer instead of a pointer to an empty
  // string.
  if (folder.isEmpty()) return std::nullopt;
  return GString(CStringToUtf8(folder));
}

// Where the render caches of a document spill: beside the document's own files, else in the engine's home folder
// (the data folder once the environment is up), never in whatever folder the process happens to run in.
QString renderCacheFolder(const QString& cacheFolder) {
  return cacheFolder.isEmpty() ? Utf8ToCString(getHomeDir().view()) : cacheFolder;
}

// "%d" and "%s" of a resource format, each replaced once, in either order.
QString formatCodeAndMessage(QString format, int code, const QString& message) {
  // The number goes in before "%s" is looked for, so a "%d" inside the message text stays as it
  // is. With "%s (%d)", code 5 and message "no key" the steps give "%s (5)" and then "no key (5)".
  const qsizetype d = format.indexOf(QLatin1String("%d"));
  if (d >= 0) format.replace(d, 2, QString::number(code));
  const qsizetype s = format.indexOf(QLatin1String("%s"));
  if (s >= 0) format.replace(s, 2, message);
  return format;
}

}  // namespace

CMyPDF::CMyPDF() = default;

// Close sets the order of release. Left to the members alone, ownedDoc_ would be destroyed before
// the link lists and the devices that were started on it, and a document lent to a writer would
// not be taken back.
CMyPDF::~CMyPDF() { Close(); }

bool CMyPDF::IsOk() const { return doc_ && doc_->isOk(); }

bool CMyPDF::Open(const QString& cacheFolder, const QString& path, bool encipher) {
  // Ends any earlier document first, which also takes it back from a writer that still holds it.
  Close();
  {
    std::lock_guard lock(docLock_);
    const GString name(CStringToUtf8(path));
    const std::optional<GString> folder = utf8Folder(cacheFolder);
    securityHandler_ = nullptr;
    ownedDoc_ = std::make_unique<PDFDoc>(name, nullptr, folder ? &*folder : nullptr);
    if (!FinishOpenLocked()) return false;
  }
  CreateRenderCaches(renderCacheFolder(cacheFolder), encipher);
  return true;
}

bool CMyPDF::OpenStream(const QString& cacheFolder, std::unique_ptr<BaseStream> stream) {
  Close();
  {
    std::lock_guard lock(docLock_);
    const std::optional<GString> folder = utf8Folder(cacheFolder);
    securityHandler_ = nullptr;
    ownedDoc_ = std::make_unique<PDFDoc>(std::move(stream), nullptr, folder ? &*folder : nullptr);
    if (!FinishOpenLocked()) return false;
  }
  CreateRenderCaches(renderCacheFolder(cacheFolder), true);
  return true;
}

bool CMyPDF::FinishOpenLocked() {
  // Set before the ok test so that DescribeOpenFailure can still read the error code of a document
  // that did not open.
  doc_ = ownedDoc_.get();
  securityHandler_ = doc_->getSecurityHandler();
  printState_ = 0;
  if (!doc_->isOk()) {
    pageCount_ = 0;
    return false;
  }
  // Locks docLock_ a second time on this thread; a mutex that is not recursive would deadlock
  // here.
  return SetupDevices();
}

bool CMyPDF::SetupDevices() {
  std::lock_guard lock(docLock_);
  if (!IsOk()) return false;
  doc_->setLock(&docLock_);
  LimitOperatorListCache();
  if (OCGs* layers = doc_->getOptionalContent()) layers->setUsageState("View");
  pageCount_ = doc_->getCatalog()->getNumPages();
  rasterDev_ = std::make_unique<RasterOutputDev>(rasterModeRGB8, RasterColor{255, 255, 255}, true, true);
  rasterDev_->startDoc(doc_->getXRef());
  links_.clear();
  // The count is held at 0 or above because a negative one would turn into a huge size when cast
  // to size_t.
  links_.resize(static_cast<std::size_t>(std::max(0, pageCount_.load())));
  return true;
}

void CMyPDF::LimitOperatorListCache() {
  GfxDocCaches* caches = GfxDocCaches::of(doc_->getXRef());
  if (!caches) return;
  // A document of 20 pages still counts as small; one of 21 gets the byte limit.
  const bool large = doc_->getCatalog()->getNumPages() > kSmallDocumentPages;
  caches->opLists.setLimits(0, large ? kLargeDocumentOpListBytes : 0);
}

void CMyPDF::CreateRenderCaches(const QString& folder, bool encipher) {
  const std::string bytes = CStringToUtf8(folder);
  // Cuts the text to 255 bytes for the device label only; the caches below receive the whole
  // folder.
  deviceFolder_ = bytes.substr(0, kDeviceFolderBytes - 1);
  if (canvasDev_) canvasDev_->setLabel(deviceFolder_);
  // A raster device that already has an image cache keeps it, so calling this again does not throw
  // away decoded images. SetupDevices makes a new device at each open, and that one starts without
  // a cache here.
  if (rasterDev_ && !rasterDev_->getImageCache()) {
    // The per-cache random key only matters when the document itself is protected.
    const int cipher = encipher && securityHandler_ ? 1 : 0;
    rasterDev_->setImageCache(std::make_shared<RasterImageCache>(GString(bytes), cipher));
  }
  if (fileCacheEntries_ != 0 && IsOk()) {
    constexpr int kBytesPerMiB = 1048576;
    // The product is formed in 64 bits: 2048 MiB times 1048576 is 2147483648, one more than a
    // 32-bit int holds. The default of 4 MiB gives 4194304 bytes, which are then divided into
    // blocks.
    const int memoryBlocks =
        static_cast<int>(static_cast<std::int64_t>(fileCacheMemoryMiB_) * kBytesPerMiB / CImageFileCache::kBlockSize);
    fileCache_ = std::make_shared<CPageImageFileCache>(fileCacheByteLimitMiB_, GString(bytes), fileCacheEntries_,
                                                       memoryBlocks, encipher ? 1 : 0);
  }
}

CanvasOutputDev* CMyPDF::GetCanvasDevice() {
  std::lock_guard lock(docLock_);
  // Needs the raster device, whose font engine the new device borrows below. Without an open
  // document nothing is made and the result is null.
  if (!canvasDev_ && rasterDev_ && IsOk()) {
    canvasDev_ = std::make_unique<CanvasOutputDev>(std::array<std::uint8_t, 4>{255, 255, 255, 0});
    canvasDev_->setMaxBitmapGlyphSize(ViewPreferences::instance().maxBitmapGlyph);
    canvasDev_->startDoc(doc_->getXRef(), rasterDev_->getFontEngine());
    // CreateRenderCaches labels only a canvas device that exists at that time, so one made later
    // takes the stored text here.
    canvasDev_->setLabel(deviceFolder_);
  }
  return canvasDev_.get();
}

void CMyPDF::FreeLinkLists() {
  for (auto& list : links_) list.reset();
}

bool CMyPDF::Close() {
  std::lock_guard lock(docLock_);
  printState_ = 0;
  securityHandler_ = nullptr;
  links_.clear();
  // The canvas device goes before the raster device because it uses that device's font engine, and
  // both go before the document they were started on.
  canvasDev_.reset();
  rasterDev_.reset();
  fileCache_.reset();
  savedLayerStates_ = GString();
  if (lentTo_) {
    // Ownership has to come back from the writer before the reset below, which would otherwise
    // free nothing and leave the document with the writer.
    ownedDoc_ = lentTo_->detachDocument();
    lentTo_ = nullptr;
  }
  ownedDoc_.reset();
  doc_ = nullptr;
  return true;
}

bool CMyPDF::RebindToFile(const QString& path) {
  std::lock_guard lock(docLock_);
  if (!doc_) return false;
  const GString name(CStringToUtf8(path));
  return doc_->rebindToFile(&name) == 0;
}

bool CMyPDF::AttachWriter(XVeltoWriter& writer) {
  std::lock_guard lock(docLock_);
  // A document can be lent to one writer at a time; a second attach is refused until the first is
  // detached.
  if (!ownedDoc_ || lentTo_) return false;
  if (writer.attach(std::move(ownedDoc_)) != XVeltoWriter::kOk) {
    // The writer keeps a document it cannot take; ask for it back so that the book stays on it.
    ownedDoc_ = writer.detachDocument();
    return false;
  }
  // doc_ is left alone: it still points at the same document, now owned by the writer, so reading
  // and rendering go on through it.
  lentTo_ = &writer;
  doc_->getXRef()->setWriter(&writer);
  return true;
}

void CMyPDF::DetachWriter(XVeltoWriter& writer) {
  std::lock_guard lock(docLock_);
  // Ignores a writer that does not hold the document, such as one detached after Close has already
  // taken the document back.
  if (lentTo_ != &writer) return;
  if (doc_ && doc_->getXRef()) doc_->getXRef()->setWriter(nullptr);
  ownedDoc_ = writer.detachDocument();
  lentTo_ = nullptr;
  // Follows what the writer handed back, so doc_ becomes null if that was nothing.
  doc_ = ownedDoc_.get();
}

std::array<int, 2> CMyPDF::GetPageSizePixels(int page, double resolution, int rotation) const {
  if (!IsOk() || page < 1 || page > pageCount_) return {0, 0};
  if (rotation < 0) rotation = viewRotation_;
  if (resolution <= 0) resolution = resolution_;
  Catalog* catalog = doc_->getCatalog();
  const PDFRectangle* box = catalog->getPageBox(page);
  if (!box) return {0, 0};
  double width = box->x2 - box->x1, height = box->y2 - box->y1;
  // Only an odd number of quarter turns swaps the sides. A view rotation of 270 on a page turned
  // by 180 gives 450, and 450 % 180 is 90, so they swap; 90 plus 90 gives 180 and they stay.
  if ((rotation + catalog->getPageRotate(page)) % 180 != 0) std::swap(width, height);
  // A point is 1/72 inch. A box of 612 by 792 points at 144 dpi gives 1224 by 1584 pixels, each
  // side rounded to the nearest whole pixel.
  return {static_cast<int>(std::lround(width * resolution / 72)),
          static_cast<int>(std::lround(height * resolution / 72))};
}

// Takes the rotation first and the page second, the reverse of GetPageSizePixels; both are ints,
// so the compiler does not catch a swapped call.
int CMyPDF::GetPageRotation(int rotation, int page) const {
  if (!IsOk() || page < 1 || page > pageCount_) return 0;
  if (rotation < 0) rotation = viewRotation_;
  return rotation + doc_->getCatalog()->getPageRotate(page);
}

std::optional<PDFRectangle> CMyPDF::GetPageBox(int page) const {
  if (!IsOk() || page < 1 || page > pageCount_) return std::nullopt;
  const PDFRectangle* box = doc_->getCatalog()->getPageBox(page);
  if (!box) return std::nullopt;
  // Answers a copy, so the caller keeps no pointer into the catalog.
  return *box;
}

Links* CMyPDF::GetPageLinks(int page) {
  // Only the GUI thread changes the list array, so a list made before is answered without waiting for a worker
  // that holds the document lock while it sets a page up.
  if (page <= 0 || static_cast<std::size_t>(page) > links_.size() || !IsOk()) return nullptr;
  // Links are offered only for pages the layout or a render has loaded already.
  Catalog* catalog = doc_->getCatalog();
  // Without this test getPage below could load the page on the GUI thread just to look for links.
  if (!catalog->isPageLoaded(page)) return nullptr;
  std::unique_ptr<Links>& slot = links_[static_cast<std::size_t>(page - 1)];
  if (slot) return slot.get();
  std::lock_guard lock(docLock_);
  if (Page* p = catalog->getPage(page)) slot = p->getLinks();
  // The list stays owned by its slot: the pointer is good until ResetPageLinks, ResetPageLinkCache
  // or Close drops it. A slot left null is tried again at the next call.
  return slot.get();
}

int CMyPDF::ResetPageLinks(int page) {
  std::lock_guard lock(docLock_);
  if (!IsOk()) return 0;
  pageCount_ = doc_->getCatalog()->getNumPages();
  int freed = 0;
  if (page <= 0) {
    // Counts the lists that were really built, not the pages: with 10 pages and links asked for on
    // 3 of them, the answer is 3.
    freed = static_cast<int>(std::count_if(links_.begin(), links_.end(), [](const auto& l) { return l != nullptr; }));
    links_.clear();
    links_.resize(static_cast<std::size_t>(pageCount_.load()));
  } else if (page <= pageCount_ && static_cast<std::size_t>(page) <= links_.size()) {
    std::unique_ptr<Links>& slot = links_[static_cast<std::size_t>(page - 1)];
    freed = slot ? 1 : 0;
    slot.reset();
  }
  return freed;
}

void CMyPDF::ResetPageLinkCache() {
  std::lock_guard lock(docLock_);
  if (!IsOk()) return;
  pageCount_ = doc_->getCatalog()->getNumPages();
  links_.clear();
  links_.resize(static_cast<std::size_t>(pageCount_.load()));
  // The cache keys are made from page numbers, so after an insertion or a move an old image could
  // be found under the number of a different page.
  if (fileCache_) fileCache_->RemoveAll();
}

Object CMyPDF::GetInfoDict() const {
  std::lock_guard lock(docLock_);
  if (!doc_ || !doc_->getXRef()) return Object::null();
  const Object& trailer = doc_->getXRef()->getTrailerDict();
  if (!trailer.isDict()) return Object::null();
  return trailer.dictLookup("Info");
}

void CMyPDF::SetFileCacheLimits(int entries, int memoryMiB, int byteLimitMiB) {
  fileCacheEntries_ = entries;
  fileCacheMemoryMiB_ = memoryMiB;
  fileCacheByteLimitMiB_ = byteLimitMiB;
}

SecurityHandler* CMyPDF::Handler() const {
  // Permission questions use the handler stored at open and turn to the document's own when none
  // is stored; null means the document has no handler and its permission flags decide.
  if (securityHandler_) return securityHandler_;
  return doc_ ? doc_->getSecurityHandler() : nullptr;
}

bool CMyPDF::BeginPrint(const PrintJobInfo& job) {
  if (!CanPrint()) return false;
  std::lock_guard lock(docLock_);
  const SecurityHandler* handler = Handler();
  // A handler is asked about this very job and printer; without one the general print permission
  // decides again. The result is stored because IsPrinting and EndPrint rely on it.
  printState_ = (handler ? handler->canPrintJob(doc_, job.printerName) : CanPrint()) ? 1 : 0;
  if (printState_ == 0) return false;
  if (OCGs* layers = doc_->getOptionalContent()) {
    // The reader's own layer choices come back when the job ends; images made meanwhile carry a number of their
    // own, so none of them is taken for a screen image.
    savedLayerStates_ = layers->getStateBits();
    savedLayerStateId_ = layerStateId_;
    // RenderPage compares this number before and after drawing, so a screen image that was under
    // way when the job began is dropped.
    layerStateId_ = kPrintLayerStateId;
    layers->setUsageState("Print");
  }
  return true;
}

bool CMyPDF::EndPrint(const PrintJobInfo& job) {
  std::lock_guard lock(docLock_);
  if (!doc_) return false;
  // Restores only after a BeginPrint that succeeded; otherwise the saved states would not belong
  // to a running job and would overwrite the reader's choices.
  if (OCGs* layers = doc_->getOptionalContent(); layers && printState_ != 0) {
    layers->setStateBits(savedLayerStates_);
    layerStateId_ = savedLayerStateId_;
  }
  const SecurityHandler* handler = Handler();
  // The result is the handler's answer for this job and does not tell whether layer states were
  // put back.
  const bool allowed = handler && handler->canPrintJob(doc_, job.printerName);
  printState_ = 0;
  return allowed;
}

bool CMyPDF::DescribeOpenFailure(QString& text, int& code) const {
  if (!doc_) return false;
  if (doc_->getErrorCode() != PDFDoc::kErrEncrypted) {
    text = BookString(book_string::kDamagedDocument);
    // Engine error codes are passed on negated: error 3 becomes -3.
    code = -doc_->getErrorCode();
    return true;
  }
  GetOpenErrorText(text, code);
  return true;
}

int CMyPDF::GetOpenErrorText(QString& text, int& code) const {
  const int docError = doc_ ? doc_->getErrorCode() : 0;
  const SecurityHandler* handler = doc_ ? doc_->getSecurityHandler() : nullptr;
  QString message;
  int handlerCode = 0;
  if (handler) {
    if (const GString* status = handler->getStatusText()) {
      const std::string_view bytes = status->view();
      message = DecodeTextBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    handlerCode = handler->getStatusCode();
  }
  // The handler's own words are used only when it gives both a text and a non-zero code; with
  // either one missing, the general message for encrypted documents and the negated engine code
  // are used.
  if (!message.isEmpty() && handlerCode != 0) {
    // A status text may spell a line break as a backslash followed by the letter n; it becomes a
    // real one here.
    message.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text = formatCodeAndMessage(BookString(book_string::kSecurityFailure), handlerCode, message);
    code = handlerCode;
  } else {
    text = BookString(book_string::kEncryptedDocument);
    code = -docError;
  }
  return code;
}

bool CMyPDF::CanPrint() const {
  if (!IsOk()) return false;
  // A handler's answer is final, and the flags are read only without one. Flags of 0x14, for
  // example, allow printing (0x04) and copying (0x10) but not modifying (0x08), unless the owner
  // password was accepted.
  if (const SecurityHandler* handler = Handler()) return handler->canPrint();
  return doc_->isOwnerPasswordOk() || (doc_->getPermFlags() & kPermitPrint);
}

bool CMyPDF::CanModify() const {
  if (!IsOk()) return false;
  if (const SecurityHandler* handler = Handler()) return handler->canModify();
  return doc_->isOwnerPasswordOk() || (doc_->getPermFlags() & kPermitModify);
}

bool CMyPDF::CanCopy() const {
  if (!IsOk()) return false;
  if (const SecurityHandler* handler = Handler()) return handler->canCopy();
  return doc_->isOwnerPasswordOk() || (doc_->getPermFlags() & kPermitCopy);
}

bool CMyPDF::CanAddNotes() const {
  if (!IsOk()) return false;
  if (const SecurityHandler* handler = Handler()) return handler->canAddNotes();
  return doc_->isOwnerPasswordOk() || (doc_->getPermFlags() & kPermitNotes);
}

bool CMyPDF::CanSave() const {
  if (!IsOk()) return false;
  if (const SecurityHandler* handler = Handler()) return handler->canSave();
  // No permission flag is consulted for saving, so without a handler every document that opened
  // can be saved.
  return true;
}

bool CMyPDF::CanAnnotate() const {
  // Asked also while no document is open: the annotation tools are offered then.
  if (const SecurityHandler* handler = doc_ ? Handler() : nullptr) return handler->canAnnotate();
  return true;
}
