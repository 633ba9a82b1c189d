#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/document/save/stored_file_mark.h"
#include "engine/core/object/object.h"

class Articles;
class BaseStream;
class Catalog;
class OCGs;
class Outline;
class Page;
class SecurityHandler;
class Stream;
class XRef;

// One open PDF document: its bytes, its cross-reference table, its catalog and, when it is encrypted, its security
// handler. Made and set up in one step; ok and the error code tell the outcome.
//
// Threads: the book opens, saves and closes a document under its document lock and hands that lock in with setLock;
// readers on other threads enter it through lock() (or the table's) around the work that needs it.
class PDFDoc {
 public:
  // What getErrorCode answers.
  static constexpr int kErrNone = 0;
  static constexpr int kErrOpenFile = 1;
  static constexpr int kErrBadCatalog = 2;
  static constexpr int kErrDamaged = 3;
  static constexpr int kErrEncrypted = 4;

  // What saveUpdate and patchFile answer besides 0 and kErrOpenFile.
  static constexpr int kErrWrite = 10;
  // saveUpdate refused: the file no longer holds the bytes the document read from it or last wrote there.
  static constexpr int kErrChanged = 11;

  // Opens a file by its UTF-8 name. ownerPassword is tried as the owner password with the empty user password
  // before the user is asked. cacheDir: the folder for temporary files, null for the engine's.
  PDFDoc(const GString& fileName, const GString* ownerPassword = nullptr, const GString* cacheDir = nullptr);
  // Opens a file with a handler that is already authorised.
  PDFDoc(const GString& fileName, std::unique_ptr<SecurityHandler> securityHandler, const GString* cacheDir);
  // Reads a stream that the caller built (a download, bytes in memory).
  PDFDoc(std::unique_ptr<BaseStream> str, const GString* ownerPassword = nullptr, const GString* cacheDir = nullptr);
  ~PDFDoc();
  PDFDoc(const PDFDoc&) = delete;
  PDFDoc& operator=(const PDFDoc&) = delete;

  bool isOk() const { return ok_; }
  int getErrorCode() const { return errCode_; }
  const GString* getFileName() const { return fileName_ ? &*fileName_ : nullptr; }
  std::u16string getFileNameU() const;
  BaseStream* getBaseStream() const { return str_.get(); }
  // From the header; 0 when there is none.
  double getPDFVersion() const { return pdfVersion_; }
  XRef* getXRef() const { return xref_.get(); }
  Catalog* getCatalog() const { return catalog_.get(); }
  int getNumPages() const;
  SecurityHandler* getSecurityHandler() const { return secHdlr_.get(); }
  // The document's optional content, built after the catalog and installed in the table; null when not open.
  OCGs* getOptionalContent() const { return optContent_.get(); }
  // The document outline, read when the document opened; null when it is not open. The outline editor replaces it
  // when the last item goes.
  Outline* getOutline() const { return outline_.get(); }
  void replaceOutline(std::unique_ptr<Outline> outline);
  // The article threads of the document (page 0 or less) with all their beads, or those with beads on one page;
  // null when the catalog has no threads or the page no beads.
  std::unique_ptr<Articles> makeArticles(int page);
  // The first and second strings of the trailer's ID, or null.
  const GString* getID1() const { return id1_ ? &*id1_ : nullptr; }
  const GString* getID2() const { return id2_ ? &*id2_ : nullptr; }

  bool isEncrypted() const;
  int getPermFlags() const;
  bool isOwnerPasswordOk() const;

  // The book's document lock: set once after opening, also for the table.
  void setLock(std::recursive_mutex* lock);
  void lock();
  void unlock();

  // Loads one page of a document still arriving over the network: 1 when a page was made, 0 when there was nothing
  // to do or no page, the negated error code of the download when a block it needed was missing.
  int loadPageOverHttp(int page);

  // Writes the document's bytes (the first length bytes when length is 1 or more, none when it is 0 and an update
  // is given), then the update, into a file beside name and puts it in place of name; false, with name untouched,
  // when anything fails.
  bool saveAs(const GString& name, std::int64_t length = 0, Stream* update = nullptr);
  // Appends update at offset: into the named file, or, without a name, into the document's own storage so that
  // readers continue on the updated bytes. 0, kErrOpenFile, kErrWrite, or kErrChanged with nothing written when
  // another program changed the document's own file since it was read or last saved.
  int saveUpdate(std::int64_t offset, Stream& update, const GString* fileName);
  // Writes the first offset bytes of the named file and then update into a file beside it, and puts that in its
  // place; a failure leaves the old file whole. 0, kErrOpenFile or kErrWrite; kErrChanged, with nothing written,
  // when expected is given and the file opened for the copy no longer holds what it marks.
  static int patchFile(Stream* update, const GString& fileName, std::int64_t offset,
                       const StoredFileMark* expected = nullptr);
  // Whether the document's own file still holds what the document read from it or last saved there (true for a
  // document that was not read from a file).
  bool fileStillHoldsStoredBytes() const { return !fileName_ || storedMark_.stillHeldBy(*fileName_); }
  // Whether the document can still read the bytes it read from its file: false once another program rewrote that
  // file in place, when what it did not read yet is gone.
  bool storedBytesStillReadable() const { return !fromFile_ || !str_ || readMark_.stillReadThrough(*str_); }
  // The document's own file was written anew from the document, which goes on reading what it read before: the
  // next save checks the file against what it holds now.
  void fileRewritten() {
    if (fileName_) storedMark_ = StoredFileMark::ofFile(*fileName_);
  }
  // Before another program can rewrite the document's file in place: reads from now on from a private copy of the
  // bytes it read, taken in the cache folder (see makePrivateCopy), so that the document can still be written whole
  // once its file changed. Taken once for the file the document reads: an incremental save keeps the copy, with the
  // update appended; true when the document reads from such a copy, false when none could be taken (no cache
  // folder, not a file, or the file already changed).
  bool keepStoredBytes();
  // After the document was saved as name: reads that file from now on. 0, or kErrOpenFile.
  int rebindToFile(const GString* name);

 private:
  explicit PDFDoc(const GString* cacheDir);
  bool openFile(const GString& fileName);
  void setup(const GString* ownerPassword);
  void readDocument(const GString* ownerPassword);
  void checkHeader();
  // On failure the table is left in xref_ for the caller.
  bool setupXRefAndCatalog(bool reconstruct, const GString* ownerPassword, XRef* previous);
  bool checkEncryption(const GString* ownerPassword);
  void readFileId();
  // After update was appended to the file at offset: the private copy open as copy, which held what the document
  // read, made to hold what the file holds now and read from now on, so that the next change need not copy the
  // whole file again. Takes copy, closed when it cannot be kept.
  void keepExtendedCopy(int copy, std::int64_t offset, Stream& update);

  std::optional<GString> fileName_;
  bool fromFile_ = false;
  // What the document's own file held when it was opened or last saved, and what the document reads (the same file,
  // unless that was written anew while the document went on reading the old one).
  StoredFileMark storedMark_;
  StoredFileMark readMark_;
  std::unique_ptr<BaseStream> str_;
  // Whether the document reads a private copy of its bytes, or tried to take one since it last read its file.
  enum class PrivateCopy { None, Held, Refused };
  PrivateCopy privateCopy_ = PrivateCopy::None;
  // Streams the document read before it was rebound; sub-streams of them may still be in use.
  std::vector<std::unique_ptr<BaseStream>> retiredStreams_;
  double pdfVersion_ = 0;
  std::optional<GString> cacheDir_;
  std::unique_ptr<SecurityHandler> secHdlr_;
  bool handlerGiven_ = false;
  std::unique_ptr<XRef> xref_;
  std::unique_ptr<Catalog> catalog_;
  std::unique_ptr<OCGs> optContent_;
  std::unique_ptr<Outline> outline_;
  std::optional<GString> id1_, id2_;
  std::recursive_mutex* lock_ = nullptr;
  bool ok_ = false;
  int errCode_ = kErrNone;
};
