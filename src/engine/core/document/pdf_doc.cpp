/*
 * Opens a PDF from a file or a stream, and writes it back whole or with an update appended.
 * Opening runs from the header through the cross-reference table, encryption and catalog to the
 * optional content and outline, with one second try on a rebuilt table when the first finds
 * damage. Saving to a file goes through a replacement that takes the target's place only at
 * commit. Two marks, one for the stored file and one for the bytes being read, let a save refuse a
 * file that changed meanwhile; they must be refreshed whenever the stream starts reading another
 * file.
 */
#include "engine/core/document/pdf_doc.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <new>
#include <string_view>

#include "engine/core/articles/articles.h"
#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/save/file_replacement.h"
#include "engine/core/document/save/private_copy.h"
#include "engine/core/edit/outline/outline.h"
#include "engine/core/file/file_open.h"
#include "engine/core/file/utf16_names.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/security/security_handler.h"
#include "engine/core/stream/file_stream.h"
#include "engine/core/xref/xref.h"

namespace {

// How far into the file the header is looked for.
constexpr int kHeaderSearchBytes = 1024;
constexpr std::string_view kHeader = "%PDF-";
// The newest version whose syntax the engine knows; later files are read anyway.
constexpr double kSupportedVersion = 1.7001;
constexpr std::size_t kCopyBlockBytes = 40960;

// Records the system error of a failed open for later reporting, and clears it on success so that
// no older error is mistaken for this one.
int openForReading(const GString& name) {
  const int fd = ::open(name.getCString(), O_RDONLY | O_CLOEXEC);
  setLastSystemError(fd < 0 ? errno : 0);
  return fd;
}

// Copies the stream into out: exactly length bytes when length is 1 or more, else all of it. False when the stream
// ends early or reports an error, or a write fails.
bool copyStream(Stream& from, std::int64_t length, FileReplacement& out, const GString& name) {
  // With length 100000 the blocks are 40960, 40960 and 18080 bytes; the last is cut so that
  // nothing past length is copied.
  std::array<std::uint8_t, kCopyBlockBytes> block{};
  for (std::int64_t done = 0; length < 1 || done < length;) {
    const std::size_t want =
        length < 1 ? block.size() : static_cast<std::size_t>(std::min<std::int64_t>(length - done, block.size()));
    const int got = from.getBlock(std::span(block).first(want));
    // Reaching the end is an error only when an exact length was asked for; otherwise it ends the
    // loop below.
    if (from.getErrorCode() != 0 || (got <= 0 && length >= 1)) {
      error(errIO, -1, "Couldn't read document stream");
      return false;
    }
    if (got <= 0) break;
    if (!out.write(std::span(block).first(static_cast<std::size_t>(got)))) {
      error(errIO, -1, "Couldn't write file '{0:t}'", name);
      return false;
    }
    done += got;
  }
  return true;
}

}  // namespace

PDFDoc::PDFDoc(const GString* cacheDir) {
  if (cacheDir) cacheDir_ = *cacheDir;
}

PDFDoc::PDFDoc(const GString& fileName, const GString* ownerPassword, const GString* cacheDir) : PDFDoc(cacheDir) {
  if (openFile(fileName)) setup(ownerPassword);
}

// A null handler counts as none given, so checkEncryption then makes one from the file.
PDFDoc::PDFDoc(const GString& fileName, std::unique_ptr<SecurityHandler> securityHandler, const GString* cacheDir)
    : PDFDoc(cacheDir) {
  secHdlr_ = std::move(securityHandler);
  handlerGiven_ = secHdlr_ != nullptr;
  if (openFile(fileName)) setup(nullptr);
}

PDFDoc::PDFDoc(std::unique_ptr<BaseStream> str, const GString* ownerPassword, const GString* cacheDir)
    : PDFDoc(cacheDir) {
  str_ = std::move(str);
  if (const GString* name = str_->getFileName()) fileName_ = *name;
  setup(ownerPassword);
}

// Defined here because the header only declares the classes that the unique pointers own. Members
// die in reverse order of declaration, so the outline, catalog and table go before the stream they
// were read from.
PDFDoc::~PDFDoc() = default;

bool PDFDoc::openFile(const GString& fileName) {
  fileName_ = fileName;
  const int fd = openForReading(fileName);
  if (fd < 0) {
    error(errIO, -1, "Couldn't open file '{0:t}'", fileName);
    errCode_ = kErrOpenFile;
    return false;
  }
  fromFile_ = true;
  // Taken from the descriptor and not from the name, so the marks describe the very file being
  // read even if the name is given to another file.
  storedMark_ = readMark_ = StoredFileMark::ofDescriptor(fd);
  str_ = std::make_unique<FileStream>(fd, Object());
  return true;
}

std::u16string PDFDoc::getFileNameU() const { return fileName_ ? utf8ToWide(fileName_->view()) : std::u16string(); }

void PDFDoc::setup(const GString* ownerPassword) {
  // Memory running out while the document is read fails this document only.
  try {
    const AllocationBoundary boundary;
    readDocument(ownerPassword);
  } catch (const std::bad_alloc&) {
    error(errInternal, -1, "Out of memory: the document cannot be opened");
    // The table goes before the optional content, because it holds a plain pointer to it.
    outline_.reset();
    catalog_.reset();
    xref_.reset();
    optContent_.reset();
    ok_ = false;
    errCode_ = kErrDamaged;
  }
}

// On failure xref_ and catalog_ end up null and errCode_ keeps the reason; on success the code
// that a failed first attempt left is cleared. The stream must be set before the call.
void PDFDoc::readDocument(const GString* ownerPassword) {
  str_->reset();
  checkHeader();
  if (!setupXRefAndCatalog(false, ownerPassword, nullptr)) {
    // The failed table lives until the rebuilt one has taken over the object streams it decoded.
    const std::unique_ptr<XRef> failed = std::move(xref_);
    // A download cannot be scanned without fetching all of it.
    if (str_->getKind() == StreamKind::Http || (errCode_ != kErrBadCatalog && errCode_ != kErrDamaged)) return;
    error(errSyntaxWarning, -1, "PDF file is damaged - attempting to reconstruct xref table...");
    if (!setupXRefAndCatalog(true, ownerPassword, failed.get())) {
      xref_.reset();
      return;
    }
  }
  // Needs both the catalog and the final table, so it waits until no further rebuild can replace
  // them.
  optContent_ = std::make_unique<OCGs>(catalog_->getOCProperties(), xref_.get());
  xref_->setOCGs(optContent_.get());
  outline_ = std::make_unique<Outline>(catalog_->getOutline(), xref_.get());
  errCode_ = kErrNone;
  ok_ = true;
}

void PDFDoc::checkHeader() {
  pdfVersion_ = 0;
  // Bytes past the end of a short file are filled with 0xff, so the search covers the same length
  // for every file.
  std::array<char, kHeaderSearchBytes + 1> head{};
  for (int i = 0; i < kHeaderSearchBytes; ++i) {
    const int c = str_->getChar();
    head[static_cast<std::size_t>(i)] = static_cast<char>(c == EOF ? 0xff : c);
  }
  const std::string_view text(head.data(), kHeaderSearchBytes);
  const std::size_t at = text.find(kHeader);
  // The last position allowed is 1018: the five header characters then fill 1018 to 1022 and leave
  // 1023 for at least one character of the version.
  if (at == std::string_view::npos || at > kHeaderSearchBytes - 6) {
    error(errSyntaxWarning, -1, "May not be a PDF file (continuing anyway)");
    return;
  }
  // Offsets in the file count from the header, so any bytes in front of it are skipped from here
  // on.
  str_->moveStart(static_cast<std::int64_t>(at));
  std::string_view version = text.substr(at + kHeader.size());
  version = version.substr(0, version.find_first_of(" \t\n\r"));
  if (version.empty()) {
    error(errSyntaxWarning, -1, "May not be a PDF file (continuing anyway)");
    return;
  }
  double value = 0;
  const bool digit = version[0] >= '0' && version[0] <= '9';
  // Parsing stops at the first character that is not part of the number. "1.7" stays below the
  // limit of 1.7001 and passes quietly, "2.0" is stored and warned about, and a version that
  // starts with no digit leaves 0.
  if (digit) std::from_chars(version.data(), version.data() + version.size(), value);
  pdfVersion_ = value;
  if (!digit || value > kSupportedVersion) {
    error(errSyntaxWarning, -1, "PDF version {0:s} -- tarn supports version {1:s} (continuing anyway)", version, "1.7");
  }
}

// The steps build on each other: the catalog is read through this document's table, and in an
// encrypted file its objects can be decoded only once checkEncryption has put the key there. The
// old catalog goes first, since it belongs to the table about to be replaced.
bool PDFDoc::setupXRefAndCatalog(bool reconstruct, const GString* ownerPassword, XRef* previous) {
  catalog_.reset();
  xref_ = std::make_unique<XRef>(str_.get(), reconstruct, cacheDir_ ? &*cacheDir_ : nullptr, previous);
  if (!xref_->isOk()) {
    error(errSyntaxError, -1, "Couldn't read xref table");
    errCode_ = xref_->getErrorCode();
  } else if (!checkEncryption(ownerPassword)) {
    errCode_ = kErrEncrypted;
  } else {
    catalog_ = std::make_unique<Catalog>(this);
    if (catalog_->isOk()) return true;
    error(errSyntaxError, -1, "Couldn't read page catalog");
    errCode_ = kErrBadCatalog;
    catalog_.reset();
  }
  return false;
}

// True when the document may be read: it has no Encrypt dictionary, a handler was given, or the
// new handler reports no encryption or accepts a password. The key goes into the table only when
// there is real encryption.
bool PDFDoc::checkEncryption(const GString* ownerPassword) {
  bool ok = true;
  const Object encrypt = xref_->getTrailerDict().dictLookup("Encrypt");
  if (encrypt.isDict()) {
    // A handler that is already authorised is used without another password check.
    if (!handlerGiven_) {
      secHdlr_ = SecurityHandler::make(this, encrypt, xref_->getTrailerDict().dictLookup("ID"));
      ok = secHdlr_ && (secHdlr_->isUnencrypted() || secHdlr_->checkEncryption(ownerPassword, nullptr));
      // A rebuilt table after a damaged catalog keeps this authorisation instead of asking again.
      handlerGiven_ = ok;
    }
    if (ok && secHdlr_ && !secHdlr_->isUnencrypted()) {
      // The span over the key is held to 0 to 32 bytes, whatever length the handler reports.
      const int keyLength = secHdlr_->getFileKeyLength();
      xref_->setEncryption(keyLength, secHdlr_->getPermissionFlags(), secHdlr_->getOwnerPasswordOk(),
                           std::span(secHdlr_->getFileKey(), static_cast<std::size_t>(std::clamp(keyLength, 0, 32))),
                           secHdlr_->getEncVersion(), secHdlr_->getEncAlgorithm(), secHdlr_->getEncryptMetadata());
    }
  }
  // Object streams can be encrypted themselves, so they are indexed after the key is set, and not
  // at all when access was refused.
  if (ok) xref_->indexObjectStreams();
  readFileId();
  return ok;
}

// Sets only the strings it finds, so those read through a first table remain when the rebuilt
// trailer has no ID.
void PDFDoc::readFileId() {
  const Object id = xref_->getTrailerDict().dictLookup("ID");
  if (!id.isArray()) return;
  if (const Object first = id.arrayGet(0); first.isString()) id1_ = first.getString();
  if (const Object second = id.arrayGet(1); second.isString()) id2_ = second.getString();
}

int PDFDoc::getNumPages() const { return catalog_ ? catalog_->getNumPages() : 0; }

// For the whole document, the catalog's page lookup is passed along to turn a bead's page
// reference into a page. For one page, only that page's own bead list is read.
std::unique_ptr<Articles> PDFDoc::makeArticles(int page) {
  if (!catalog_) return nullptr;
  if (page <= 0) {
    const Object& threads = catalog_->getThreads();
    if (!threads.isArray() || threads.arrayGetLength() == 0) return nullptr;
    return std::make_unique<Articles>(threads, xref_.get(),
                                      [this](Ref ref) { return catalog_->findPage(ref.num, ref.gen); });
  }
  const Page* onPage = catalog_->getPage(page);
  if (!onPage) return nullptr;
  const Object beads = onPage->getBeads().fetch(xref_.get());
  if (!beads.isArray() || beads.arrayGetLength() == 0) return nullptr;
  return std::make_unique<Articles>(Articles::fromPageBeads(beads, xref_.get(), page));
}

bool PDFDoc::isEncrypted() const { return xref_ && xref_->isEncrypted(); }
int PDFDoc::getPermFlags() const { return xref_ ? xref_->getPermFlags() : 0; }
bool PDFDoc::isOwnerPasswordOk() const { return xref_ && xref_->isOwnerPasswordOk(); }

// The table gets the same mutex, so that locking through it and locking through the document
// exclude each other.
void PDFDoc::setLock(std::recursive_mutex* lock) {
  lock_ = lock;
  if (xref_) xref_->setDocLock(lock);
}

void PDFDoc::replaceOutline(std::unique_ptr<Outline> outline) { outline_ = std::move(outline); }

// Does nothing until setLock has given a mutex, so the lock must not be set between a lock() and
// its unlock(). The pair also lets std::lock_guard take the document itself, as loadPageOverHttp
// does.
void PDFDoc::lock() {
  if (lock_) lock_->lock();
}

void PDFDoc::unlock() {
  if (lock_) lock_->unlock();
}

int PDFDoc::loadPageOverHttp(int page) {
  if (!catalog_ || str_->getKind() != StreamKind::Http || catalog_->isPageLoaded(page)) return 0;
  std::lock_guard<PDFDoc> guard(*this);
  // Clears an error left by an earlier download, so that the code read after getPage belongs to
  // this page.
  str_->setError(0, {});
  const Page* loaded = catalog_->getPage(page);
  // The result is negative whatever sign the code has: 404 and -404 both give -404. That keeps
  // errors apart from the answers 0 and 1.
  if (const int code = str_->getErrorCode(); code != 0) return code > 0 ? -code : code;
  return loaded ? 1 : 0;
}

bool PDFDoc::saveAs(const GString& name, std::int64_t length, Stream* update) {
  FileReplacement out(name);
  if (!out.isOpen()) {
    error(errIO, -1, "Couldn't open file '{0:t}'", name);
    return false;
  }
  // Offsets count from the header, but the copy starts at byte 0, so that bytes before the header stay with it.
  // An update after no stored bytes holds the whole file itself.
  bool copied = true;
  if (length > 0 || !update) {
    // A stream of its own from byte 0 without a length limit, as str_ itself starts at the header.
    const std::unique_ptr<BaseStream> whole = str_->makeSubStream(0, false, 0, Object());
    whole->reset();
    copied = copyStream(*whole, length, out, name);
    whole->close();
  }
  // The update goes into the same file, so that the target is never left holding the document without it.
  if (copied && update) {
    update->reset();
    copied = copyStream(*update, 0, out, name);
    update->close();
  }
  if (!copied) return false;
  // Until this point everything went into the file beside the target, so the earlier returns leave
  // the target as it was.
  if (!out.commit()) {
    error(errIO, -1, "Couldn't write file '{0:t}'", name);
    return false;
  }
  return true;
}

// With a name, that file is patched without comparing any marks. Otherwise the kind of stream
// decides: a file is replaced and read again, a block cache is written in place, and other kinds
// have no storage to extend and give kErrOpenFile.
int PDFDoc::saveUpdate(std::int64_t offset, Stream& update, const GString* fileName) {
  if (fileName) return patchFile(&update, *fileName, offset);
  switch (str_->getKind()) {
    case StreamKind::File: {
      if (!fileName_) return kErrOpenFile;
      // An update written for the bytes the document read would damage a file that another program rewrote.
      if (!storedMark_.stillHeldBy(*fileName_)) {
        error(errIO, -1, "File '{0:t}' was changed by another program", *fileName_);
        return kErrChanged;
      }
      // Checked again on the descriptor that is copied, for a rewrite between the check above and the copy.
      auto* file = static_cast<FileStream*>(str_.get());
      const StoredFileMark expected = storedMark_;
      // A private copy of what the file held goes on holding it with the update; not one of a file written anew.
      const bool copyOfFile = privateCopy_ == PrivateCopy::Held && storedMark_.sameBytesAs(readMark_);
      // Duplicated before the write, because afterwards the stream reads the file again and no
      // longer the copy. This function must close the descriptor on each path that does not hand
      // it to keepExtendedCopy.
      const int held = copyOfFile ? file->duplicateFile() : -1;
      // The stream calls back into patchFile for the actual writing, and is told which result
      // means that nothing was written.
      const int result = file->writeUpdateAndReopen(
          *fileName_, offset, update,
          [&expected](const GString& name, std::int64_t at, Stream& data) {
            return patchFile(&data, name, at, &expected);
          },
          kErrChanged);
      // Refused, the document goes on reading what it read; otherwise the stream reads the file again, whatever
      // the outcome.
      if (result == kErrChanged) {
        if (held >= 0) ::close(held);
        return result;
      }
      // The stream is back on the file, so an earlier refusal no longer counts either and
      // keepStoredBytes may try again.
      privateCopy_ = PrivateCopy::None;
      if (result != 0) {
        if (held >= 0) ::close(held);
        return result;
      }
      // Must come before keepExtendedCopy, which compares the extended copy with the new
      // readMark_.
      storedMark_ = readMark_ = StoredFileMark::ofFile(*fileName_);
      keepExtendedCopy(held, offset, update);
      return result;
    }
    case StreamKind::BlockCached:
    case StreamKind::Http: {
      auto* cached = static_cast<CachedBlockStream*>(str_.get());
      cached->setPos(offset);
      update.reset();
      std::array<std::uint8_t, kCopyBlockBytes> block{};
      std::int64_t copied = 0;
      for (int got; (got = update.getBlock(block)) > 0; copied += got) {
        // A short write leaves before setSize, so the recorded size is not moved to the end of an
        // incomplete update.
        if (cached->writeBytes(std::span(block).first(static_cast<std::size_t>(got))) != got) {
          update.close();
          return kErrWrite;
        }
      }
      update.close();
      // The update ends the document: at offset 50000 with 3000 bytes copied, the size becomes
      // 53000, even if it was larger before.
      cached->setSize(offset + copied);
      cached->setPos(offset + copied);
      return 0;
    }
    default:
      return kErrOpenFile;
  }
}

// Without an update this cuts the file to its first offset bytes. The old file is read through its
// own descriptor while the new one is written beside it.
int PDFDoc::patchFile(Stream* update, const GString& fileName, std::int64_t offset, const StoredFileMark* expected) {
  if (update) update->reset();
  const int fd = openForReading(fileName);
  if (fd < 0) {
    error(errIO, -1, "Couldn't open file '{0:t}'", fileName);
    return kErrOpenFile;
  }
  // Checks the open descriptor, so the file examined is the one copied below, even if the name
  // changes hands in between. No stream has the descriptor yet, so it is closed by hand.
  if (expected && !expected->stillHeldByDescriptor(fd)) {
    ::close(fd);
    error(errIO, -1, "File '{0:t}' was changed by another program", fileName);
    return kErrChanged;
  }
  FileStream old(fd, Object());
  FileReplacement out(fileName);
  if (!out.isOpen()) {
    error(errIO, -1, "Couldn't open file '{0:t}'", fileName);
    return kErrOpenFile;
  }
  old.reset();
  // An offset equal to the length is a plain append. For a file of 1000 bytes, 1200 is refused,
  // since the bytes between do not exist.
  if (offset < 0 || old.getLength() < offset) {
    error(errIO, -1, "Couldn't open file '{0:t}'", fileName);
    return kErrWrite;
  }
  // The test for offset 0 matters: copyStream takes a length below 1 as "everything" and would put
  // the whole old file before the update. For the update itself, 0 is passed for that very
  // meaning.
  if ((offset > 0 && !copyStream(old, offset, out, fileName)) || (update && !copyStream(*update, 0, out, fileName))) {
    return kErrWrite;
  }
  if (update) update->close();
  if (!out.commit()) {
    error(errIO, -1, "Couldn't write file '{0:t}'", fileName);
    return kErrWrite;
  }
  return 0;
}

// No name, an empty one or the current one changes nothing and gives 0. The new file is opened
// before any member is touched, so a failure leaves the document reading what it read.
int PDFDoc::rebindToFile(const GString* name) {
  if (!name || name->empty() || (fileName_ && *fileName_ == *name)) return 0;
  const int fd = openForReading(*name);
  if (fd < 0) return kErrOpenFile;
  fileName_ = *name;
  storedMark_ = readMark_ = StoredFileMark::ofDescriptor(fd);
  // The stream object stays and only its file is exchanged, so pointers to it, such as the
  // table's, remain valid.
  if (fromFile_ && str_->getKind() == StreamKind::File) {
    static_cast<FileStream*>(str_.get())->replaceFile(fd);
    privateCopy_ = PrivateCopy::None;
    return 0;
  }
  // The saved file holds the same bytes from byte 0, so offsets still count from the same header.
  const std::int64_t start = xref_ ? xref_->getStart() : str_->getStart();
  auto stream = std::make_unique<FileStream>(fd, Object());
  stream->moveStart(start);
  stream->reset();
  // Kept alive instead of destroyed, and the table is pointed at the new stream below, since it
  // holds a plain pointer.
  retiredStreams_.push_back(std::move(str_));
  str_ = std::move(stream);
  fromFile_ = true;
  if (xref_) xref_->setBaseStream(str_.get());
  return 0;
}

// Whenever the copy is dropped, the document simply goes on reading the file itself, with
// privateCopy_ left at None by the caller.
void PDFDoc::keepExtendedCopy(int copy, std::int64_t offset, Stream& update) {
  if (copy < 0) return;
  auto* file = static_cast<FileStream*>(str_.get());
  // Extending is not enough: the copy must also match the mark of the saved file, or the document
  // would read something other than what was stored.
  if (!extendPrivateCopy(copy, offset, update) || !StoredFileMark::ofDescriptor(copy).sameBytesAs(readMark_)) {
    ::close(copy);
    return;
  }
  file->replaceFile(copy);
  privateCopy_ = PrivateCopy::Held;
}

bool PDFDoc::keepStoredBytes() {
  // An earlier attempt settles the answer: true for Held, false for Refused, without copying
  // again.
  if (privateCopy_ != PrivateCopy::None || !fromFile_ || !cacheDir_ || !str_ || str_->getKind() != StreamKind::File) {
    return privateCopy_ == PrivateCopy::Held;
  }
  // Set before the attempt, so that each failing return below leaves it and the copy is not tried
  // again until a save or a rebind resets the state.
  privateCopy_ = PrivateCopy::Refused;
  auto* file = static_cast<FileStream*>(str_.get());
  // Copies from the file the stream has open and not from the name, which may by now stand for
  // another file.
  const int source = file->duplicateFile();
  const int copy = makePrivateCopy(source, *cacheDir_);
  if (source >= 0) ::close(source);
  if (copy < 0) {
    error(errIO, -1, "Couldn't copy file '{0:t}' aside", fileName_ ? *fileName_ : GString());
    return false;
  }
  // Rewritten before the copy: what the document read is gone already, and it goes on with what is there.
  if (!StoredFileMark::ofDescriptor(copy).sameBytesAs(readMark_)) {
    ::close(copy);
    error(errIO, -1, "File '{0:t}' was changed by another program", fileName_ ? *fileName_ : GString());
    return false;
  }
  // Reached only with a copy that matches readMark_, so the stream can change over without the
  // marks being renewed.
  file->replaceFile(copy);
  privateCopy_ = PrivateCopy::Held;
  return true;
}
