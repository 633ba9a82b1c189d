#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"
#include "engine/core/security/crypt_algorithm.h"
#include "engine/core/xref/object_stream_cache.h"
#include "engine/core/xref/xref_entry.h"
#include "engine/core/xref/xref_writer_view.h"

class BaseStream;
class CFileBlockCache;
class FileDecrypter;
class OCGs;
class Lexer;
class Parser;

// The document's cross-reference table (ISO 32000-1, 7.5.4 to 7.5.8): for every object number where the object
// lives and with which generation, read from the chain of sections at the end of the file or rebuilt by scanning the
// file. It fetches objects (deciphering them in encrypted documents) and owns what lives as long as the document:
// the decryption parameters and the parsed object streams.
//
// Threads: the table is built by the thread that opens the document. Afterwards any number of threads fetch at once:
// uncompressed objects need no lock (each fetch parses from its own sub-stream), packed objects are taken under the
// object-stream lock. The entries change only through editing and saving, which run under the document lock.
// Per-document state of a higher layer that the table owns, so that it ends with the document (the graphics
// resource caches).
class XRefAttachment {
 public:
  virtual ~XRefAttachment() = default;
};

class XRef;

// Told of every object that a table parses from the file or out of an object stream: the benchmarks count how often
// work parses each object.
class XRefParseListener {
 public:
  virtual ~XRefParseListener() = default;
  virtual void parsed(int num) = 0;
};

// Holds the document lock of a table, when there is a table, for a scope, so that an exception leaves it free.
class XRefLock {
 public:
  explicit XRefLock(XRef* xref);
  ~XRefLock();
  XRefLock(const XRefLock&) = delete;
  XRefLock& operator=(const XRefLock&) = delete;

 private:
  XRef* xref_;
};

class XRef : public RefResolver {
 public:
  // The table's outcome when it cannot be read.
  static constexpr int kErrDamaged = 3;
  // Object numbers stay below this (the implementation limit of ISO 32000-1, Annex C). Entries are made only for
  // the numbers that a section or the scan fills, never for a declared Size, so the table costs memory by the
  // objects a file really lists.
  static constexpr std::int64_t kMaxEntries = std::int64_t{1} << 23;

  // Reads the table of str (not owned), or rebuilds it by scanning when reconstruct is set. cacheDir: the folder
  // for the decoded object streams' block file; null for the engine's temporary folder. previous: a table of the same
  // file that failed (read for the whole constructor only): a rebuild takes over the object streams it decoded that
  // lie where the scan finds them, so that a damaged file's large stream is decoded once.
  XRef(BaseStream* str, bool reconstruct, const GString* cacheDir = nullptr, XRef* previous = nullptr);
  ~XRef();
  XRef(const XRef&) = delete;
  XRef& operator=(const XRef&) = delete;

  bool isOk() const { return ok_; }
  int getErrorCode() const { return errCode_; }
  const Object& getTrailerDict() const { return trailerDict_; }
  bool isTrailerFromStream() const { return trailerFromStream_; }
  int getRootNum() const { return rootNum_; }
  int getRootGen() const { return rootGen_; }
  int getNumObjects() const { return static_cast<int>(entries_.size()); }
  // The highest object number that a section or the scan filled; -1 when none.
  int getLast() const { return last_; }
  std::int64_t getLastXRefPos() const { return lastXRefPos_; }
  // Whether the table was rebuilt by scanning the file, so that no section of the file describes it.
  bool wasReconstructed() const { return reconstructed_; }
  // Entry i, or null out of range. The writers and the editor change entries through it.
  XRefEntry* getEntry(int i);
  // Whether the head of a document read over the network describes a sorted layout.
  bool isSortedLayout() const { return sortedLayout_; }

  BaseStream* getBaseStream() const { return str_; }
  // Reads another stream from now on (after the document was saved under another name); offsets still count from
  // start.
  void setBaseStream(BaseStream* str) { str_ = str; }
  std::int64_t getStart() const { return start_; }

  // The object, or null when it is missing, free, of another generation or damaged. A negative generation names an
  // object that only the attached writer holds.
  Object fetch(int num, int gen, int recursionDepth = 0);
  Object fetch(Ref ref, int recursionDepth) override { return fetch(ref.num, ref.gen, recursionDepth); }
  // A full save walks the document for what it reaches and then writes it: while keeping is on, what the walk
  // fetched through fetchKept is held, and the writing takes each object over once through takeKept instead of
  // parsing it again. Turning keeping off drops what is held.
  void keepParsed(bool keep);
  Object fetchKept(int num, int gen);
  Object takeKept(int num, int gen);
  // Parses "num gen obj" and the value after it at offset (counted from start); null when the header is missing.
  Object fetchAtOffset(std::int64_t offset);
  // A reference to the object, with the generation the table knows, or the writer's value for an object it holds.
  Object makeRef(int num, int gen);
  // Where the "endstream" line of a stream whose data starts at streamStart begins, as the scan of a damaged file
  // found it; none without a scan, or when the next object header comes first (the stream lacks its own).
  std::optional<std::int64_t> streamEnd(std::int64_t streamStart) const override;

  // A rebuilt table of an encrypted file gives the objects packed in its object streams their entries once the
  // document has set up its decryption (or found that it needs none); nothing otherwise. The rebuild itself passes
  // the table that failed, whose decoded streams it may take over.
  void indexObjectStreams(XRef* previous = nullptr);

  // Called once, right after an encrypted document was authorised.
  void setEncryption(int keyLength, int permFlags, bool ownerPasswordOk, std::span<const std::uint8_t> fileKey,
                     int encVersion, CryptAlgorithm algorithm, bool encryptMetadata);
  bool isEncrypted() const { return encrypted_; }
  int getPermFlags() const { return permFlags_; }
  bool isOwnerPasswordOk() const { return ownerPasswordOk_; }
  int getEncVersion() const { return encVersion_; }
  // Copies the key into out (room for 32 bytes), sets the algorithm and answers the key length.
  int getFileKey(std::span<std::uint8_t, 32> out, CryptAlgorithm& algorithm) const;

  // The folder given to the constructor, else the engine's temporary folder (empty when unset).
  GString getCacheDir() const;

  // The document lock, owned by the book; the renderers enter it around resource loading and recording.
  void setDocLock(std::recursive_mutex* docLock) { docLock_ = docLock; }
  void lock();
  void unlock();

  // The writer whose edited objects fetch answers from now on, or null.
  void setWriter(XRefWriterView* writer) { writer_ = writer; }
  XRefWriterView* getWriter() const { return writer_; }

  // The document's optional content, where the content parsers find it; owned by the document, null until set.
  void setOCGs(OCGs* ocgs) { ocgs_ = ocgs; }
  OCGs* getOCGs() const { return ocgs_; }

  // The graphics layer's caches, made by make at the first call; the table owns them.
  template <typename Make>
  XRefAttachment* graphicsCaches(Make make) {
    std::lock_guard lock(attachmentLock_);
    if (!graphicsCaches_) graphicsCaches_ = make();
    return graphicsCaches_.get();
  }

  // How many object streams are parsed and kept.
  std::size_t getCachedObjectStreamCount() const { return objectStreams_.size(); }

  // The listener of every table from now on, or null; set while no document is read.
  static void setParseListener(XRefParseListener* listener);
  static void noteParsed(int num) {
    if (XRefParseListener* listener = parseListener_.load(std::memory_order_relaxed)) listener->parsed(num);
  }

 private:
  friend class ObjectStream;

  // Building the table.
  void readChain();
  std::int64_t getStartXref();
  // Reads the section at pos; the position of the previous section when one follows.
  std::optional<std::int64_t> readXRef(std::int64_t pos);
  std::optional<std::int64_t> readXRefTable(std::int64_t pos);
  std::optional<std::int64_t> readXRefStream(const Object& stream);
  bool readXRefStreamSection(Stream& data, std::span<const int, 3> widths, std::int64_t first, std::int64_t count);
  bool readTableEntries(Stream& data, std::int64_t first, std::int64_t count);
  std::optional<std::int64_t> readTrailer(std::int64_t pos, std::int64_t sectionPos);
  bool constructXRef(XRef* previous);
  // The object stream streamNum of previous, moved to this table, when it lies where this table puts it and this
  // table would decode the same bytes.
  std::shared_ptr<ObjectStream> takeOverObjectStream(XRef* previous, int streamNum);
  std::optional<int> scanLine(std::string_view line, std::int64_t linePos);
  void readScannedStreams(const std::vector<int>& candidates, std::int64_t trailerPos);
  // Grows the entries to hold count; false beyond kMaxEntries.
  bool growEntries(std::int64_t count);
  void setEntry(std::int64_t num, std::int64_t offset, int gen, XRefEntryType type);
  std::unique_ptr<Lexer> lexerAt(std::int64_t pos) const;

  // Fetching.
  Object fetchUncompressed(const XRefEntry& entry, int num, int gen, int recursionDepth);
  Object fetchCompressed(const XRefEntry& entry, int num, int recursionDepth);

  BaseStream* str_;
  std::int64_t start_;
  std::vector<XRefEntry> entries_;
  int last_ = -1;
  int rootNum_ = -1, rootGen_ = -1;
  bool ok_ = true;
  int errCode_ = 0;
  Object trailerDict_;
  bool trailerFromStream_ = false;
  bool reconstructed_ = false;
  std::int64_t lastXRefPos_ = 0;
  bool sortedLayout_ = false;
  std::set<std::int64_t> sectionsRead_;     // every section position, so that a chain of sections ends on a repeat
  std::vector<std::int64_t> streamEnds_;    // where lines starting with "endstream" begin; filled by the scan
  std::vector<std::int64_t> objectStarts_;  // where the scan found object headers, in file order
  std::vector<int> objectStreamsToIndex_;   // object streams found by the scan, waiting for the file's key

  bool encrypted_ = false;
  int permFlags_ = 0xFFFC;
  bool ownerPasswordOk_ = false;
  std::array<std::uint8_t, 32> fileKey_{};
  int keyLength_ = 0;
  int encVersion_ = 0;
  CryptAlgorithm encAlgorithm_ = cryptRC4;
  std::unique_ptr<FileDecrypter> decrypter_;

  std::optional<GString> cacheDir_;
  // Serialises taking objects out of object streams; re-entered when a stream's own entries are packed objects.
  std::recursive_mutex objStrLock_;
  std::set<int> objectStreamsBuilding_;                  // guarded by objStrLock_
  std::shared_ptr<CFileBlockCache> objectStreamBlocks_;  // the decoded object streams' bytes; null: kept in memory
  ObjectStreamCache objectStreams_;

  std::recursive_mutex* docLock_ = nullptr;
  std::mutex attachmentLock_;
  std::unique_ptr<XRefAttachment> graphicsCaches_;
  XRefWriterView* writer_ = nullptr;
  OCGs* ocgs_ = nullptr;

  std::mutex keptLock_;
  bool keeping_ = false;                                  // guarded by keptLock_
  std::unordered_map<int, std::pair<int, Object>> kept_;  // by number: generation and value; guarded by keptLock_

  static std::atomic<XRefParseListener*> parseListener_;
};

// Keeps what a table parses through fetchKept for a scope (a full save's walk and its writing), and drops it at the
// end, so that an early return or an exception leaves no parsed objects held.
class XRefKeptParses {
 public:
  explicit XRefKeptParses(XRef& xref) : xref_(xref) { xref_.keepParsed(true); }
  ~XRefKeptParses() { xref_.keepParsed(false); }
  XRefKeptParses(const XRefKeptParses&) = delete;
  XRefKeptParses& operator=(const XRefKeptParses&) = delete;

 private:
  XRef& xref_;
};
