/*
 * Builds the cross-reference table in the constructor, from the chain of sections or by scanning,
 * and holds the entries, encryption settings and locks that later work uses. A failed read leaves
 * ok_ false with an error code, so the caller must test isOk before using the table. Entries are
 * filled in two steps: growEntries makes room, then setEntry writes.
 */
#include "engine/core/xref/xref.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/error.h"
#include "engine/core/cache/file_block_cache.h"
#include "engine/core/file/directory_settings.h"
#include "engine/core/file/temp_file.h"
#include "engine/core/parser/lexer.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/file_decrypter.h"

namespace {

// The decoded object streams' block file: blocks kept in memory and their size.
constexpr int kObjectStreamBlocksInMemory = 204;
// With 204 blocks in memory this comes to 2,088,960 bytes, about 2 MiB.
constexpr int kObjectStreamBlockSize = 10240;

}  // namespace

XRef::XRef(BaseStream* str, bool reconstruct, const GString* cacheDir, XRef* previous)
    : str_(str), start_(str->getStart()) {
  if (cacheDir) cacheDir_ = *cacheDir;
  // With no folder at all the block cache stays null, and decoded streams are kept in memory. The
  // table's address goes into the file name to tell apart tables alive at the same time.
  if (const GString dir = getCacheDir(); !dir.empty()) {
    objectStreamBlocks_ = std::make_shared<CFileBlockCache>(
        makeTempFileName(dir.view(), "_objstm_", reinterpret_cast<std::uintptr_t>(this)), 0,
        kObjectStreamBlocksInMemory, 0, kObjectStreamBlockSize);
  }

  if (reconstruct) {
    if (!constructXRef(previous)) {
      ok_ = false;
      errCode_ = kErrDamaged;
      return;
    }
  } else {
    readChain();
    if (!ok_) {
      errCode_ = kErrDamaged;
      return;
    }
  }

  // The unresolved value is wanted, as the root is remembered by number and generation. A trailer
  // without a reference here leads to a scan of the file.
  if (const Object root = trailerDict_.dictLookupNF("Root"); root.isRef()) {
    rootNum_ = root.getRefNum();
    rootGen_ = root.getRefGen();
  } else if (!constructXRef(previous)) {
    ok_ = false;
    errCode_ = kErrDamaged;
    return;
  }
  // Failed tables have returned by now, so their trailers are not given this pointer here.
  if (Dict* trailer = trailerDict_.getDict()) trailer->setXRef(this);
}

std::atomic<XRefParseListener*> XRef::parseListener_{nullptr};

void XRef::setParseListener(XRefParseListener* listener) { parseListener_.store(listener); }

XRef::~XRef() {
  // Object streams hold blocks of the block file: they go first.
  objectStreams_.clear();
}

void XRef::readChain() {
  std::int64_t pos = getStartXref();
  if (pos == 0) {
    ok_ = false;
    return;
  }
  for (;;) {
    // If the section at 900 leads to 400 and that one back to 900, the chain stops here. What was
    // read so far stays, and ok_ is not cleared.
    if (!sectionsRead_.insert(pos).second) {
      error(errSyntaxWarning, -1, "Infinite loop in xref table");
      return;
    }
    const std::optional<std::int64_t> prev = readXRef(pos);
    if (!ok_ || !prev) return;
    pos = *prev;
  }
}

// The pointer goes into entries_, so it does not outlast a growEntries call that moves the vector.
XRefEntry* XRef::getEntry(int i) {
  if (i < 0 || i >= getNumObjects()) return nullptr;
  return &entries_[static_cast<std::size_t>(i)];
}

bool XRef::growEntries(std::int64_t count) {
  if (count <= static_cast<std::int64_t>(entries_.size())) return true;
  // The count may equal the limit, which makes 8388607 the highest object number.
  if (count > kMaxEntries) return false;
  // The vector's own growth keeps repeated calls cheap; nothing is made for numbers no object uses.
  entries_.resize(static_cast<std::size_t>(count));
  return true;
}

// growEntries must have made room for num first, as the entry is indexed directly. The old entry
// is wiped so that none of its other fields survive.
void XRef::setEntry(std::int64_t num, std::int64_t offset, int gen, XRefEntryType type) {
  XRefEntry& entry = entries_[static_cast<std::size_t>(num)];
  entry = XRefEntry{};
  entry.offset = offset;
  entry.gen = gen;
  entry.type = type;
  last_ = std::max(last_, static_cast<int>(num));
}

std::unique_ptr<Lexer> XRef::lexerAt(std::int64_t pos) const {
  return std::make_unique<Lexer>(str_->makeSubStream(pos, false, 0, Object()));
}

// Both lists must be in ascending order for the binary searches. With data at 500 and an endstream
// at 900, the answer is 900 if the next object header is at 950, but none if it is at 700.
std::optional<std::int64_t> XRef::streamEnd(std::int64_t streamStart) const {
  const auto it = std::lower_bound(streamEnds_.begin(), streamEnds_.end(), streamStart);
  if (it == streamEnds_.end()) return std::nullopt;
  // Another object's endstream would swallow that object: the parser then looks for this stream's end itself.
  const auto next = std::upper_bound(objectStarts_.begin(), objectStarts_.end(), streamStart);
  if (next != objectStarts_.end() && *next < *it) return std::nullopt;
  return *it;
}

void XRef::setEncryption(int keyLength, int permFlags, bool ownerPasswordOk, std::span<const std::uint8_t> fileKey,
                         int encVersion, CryptAlgorithm algorithm, bool encryptMetadata) {
  encrypted_ = true;
  permFlags_ = permFlags;
  ownerPasswordOk_ = ownerPasswordOk;
  // The length ends as the smallest of the one asked for, 32 and the bytes given, so the copy
  // stays inside both arrays: 16 asked for with 5 given makes 5.
  keyLength_ = std::clamp(keyLength, 0, static_cast<int>(fileKey_.size()));
  keyLength_ = std::min(keyLength_, static_cast<int>(fileKey.size()));
  std::memcpy(fileKey_.data(), fileKey.data(), static_cast<std::size_t>(keyLength_));
  encVersion_ = encVersion;
  encAlgorithm_ = algorithm;
  // The decrypter copies the key, so a later change to fileKey_ would not reach it.
  decrypter_ = std::make_unique<FileDecrypter>(std::span(fileKey_).first(static_cast<std::size_t>(keyLength_)),
                                               algorithm, encryptMetadata);
}

// Bytes of out past the returned length are left as they were.
int XRef::getFileKey(std::span<std::uint8_t, 32> out, CryptAlgorithm& algorithm) const {
  std::memcpy(out.data(), fileKey_.data(), static_cast<std::size_t>(keyLength_));
  algorithm = encAlgorithm_;
  return keyLength_;
}

GString XRef::getCacheDir() const { return cacheDir_ ? *cacheDir_ : getTempDir(); }

XRefLock::XRefLock(XRef* xref) : xref_(xref) {
  if (xref_) xref_->lock();
}

XRefLock::~XRefLock() {
  if (xref_) xref_->unlock();
}

// Without a document lock, lock and unlock do nothing. setDocLock must not be called between the
// two, or unlock would act on a mutex that lock did not take.
void XRef::lock() {
  if (docLock_) docLock_->lock();
}

void XRef::unlock() {
  if (docLock_) docLock_->unlock();
}
