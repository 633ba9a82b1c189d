/*
 * Stores raw pixel rows in one block file and hands them back as new bitmaps. Insert writes the
 * rows through the entry's own stream, records the key at the front of uses_ and then trims from
 * the back; Lookup moves the key to the front and reads the rows back. entries_, uses_ and
 * bytesHeld_ describe the same set and change together under mutex_. That mutex is not recursive,
 * so Trim, Reserve, evictOldest and eraseKey expect it held and must not call a public method that
 * locks.
 */
#include "book/core/cache/image_file_cache.h"

#include <algorithm>

#include "engine/core/cache/spill_cipher.h"
#include "engine/core/file/temp_file.h"

namespace {

constexpr std::int64_t kMiB = 1048576;

// Bytes in the whole blocks that rows of that many bytes occupy.
std::int64_t blockBytes(std::int64_t bytes) {
  // Rounds up to whole blocks: 30000 bytes give (30000 + 10239) / 10240 = 3 blocks, counted as
  // 30720.
  return (bytes + CImageFileCache::kBlockSize - 1) / CImageFileCache::kBlockSize * CImageFileCache::kBlockSize;
}

// The layout a stored rendering is read back into.
RasterColorMode modeFor(int bitsPerPixel) {
  if (bitsPerPixel == 1) return rasterModeMono1;
  if (bitsPerPixel == 8) return rasterModeMono8;
  return rasterModeRGB8;
}

}  // namespace

CImageFileCacheEntry::CImageFileCacheEntry(int w, int h, int bpp, int rows, std::shared_ptr<CFileBlockCache> store)
    : width(w), height(h), bitsPerPixel(bpp), rowSize(rows) {
  // Without a store the stream stays null, StreamOk answers false and Insert refuses the entry.
  if (store) stream = std::make_unique<CachedBlockStream>(Object(), std::move(store));
}

CImageFileCacheEntry::~CImageFileCacheEntry() = default;

bool CImageFileCacheEntry::StreamOk() const { return stream && stream->isOk() && stream->getErrorCode() == 0; }

bool CImageFileCacheEntry::WritePixels(std::span<const std::uint8_t> pixels) {
  // Surplus pixels are accepted and ignored; just the first StoredBytes() are written.
  if (!StreamOk() || static_cast<std::int64_t>(pixels.size()) < StoredBytes()) return false;
  stream->setPos(0);
  stream->writeBytes(pixels.first(static_cast<std::size_t>(StoredBytes())));
  // The write's own outcome is not looked at, so the stream's state afterwards decides.
  return StreamOk();
}

CImageFileCache::CImageFileCache(int byteLimitMiB, const GString& folder, int entryLimit, int memoryBlocks,
                                 int encipher)
    : entryLimit_(entryLimit),
      folder_(folder),
      byteLimit_(byteLimitMiB > 0 ? byteLimitMiB * kMiB : byteLimitMiB),
      memoryBlocks_(memoryBlocks),
      encipher_(encipher) {
  // The object's address in the name keeps two caches that live at once in one process and share a
  // folder apart.
  GString spill = makeTempFileName(folder_.view(), "_pg_", reinterpret_cast<std::uintptr_t>(this));
  const int cipher = static_cast<int>(encipher_ ? SpillCipherMode::Aes128 : SpillCipherMode::None);
  store_ =
      std::make_shared<CFileBlockCache>(std::optional<GString>(std::move(spill)), 0, memoryBlocks_, cipher, kBlockSize);
}

// Destroys the entries and their streams while store_ still holds its share; left to member order,
// store_ would let go first, being declared after entries_.
CImageFileCache::~CImageFileCache() { RemoveAll(); }

CPageImageFileCache::~CPageImageFileCache() = default;

bool CImageFileCache::Insert(std::string_view key, std::span<const std::uint8_t> pixels, int width, int height,
                             int rowSize, int bitsPerPixel) {
  if (width <= 0 || height <= 0 || rowSize <= 0) return false;
  const std::string name(key);
  std::lock_guard lock(mutex_);
  // A present key is refused, not replaced: new pixels under the same key need a Remove first.
  if (entries_.contains(name)) return false;
  const std::int64_t bytes = static_cast<std::int64_t>(rowSize) * height;
  if (byteLimit_ == 0) Reserve(bytes);
  auto entry = std::make_unique<CImageFileCacheEntry>(width, height, bitsPerPixel, rowSize, store_);
  // A failed write returns before the key is listed, so the local entry simply goes away and the
  // bookkeeping stays as it was.
  if (!pixels.empty() && !entry->WritePixels(pixels)) return false;
  if (!entry->StreamOk()) return false;
  // The list node comes first because the slot keeps an iterator to it.
  uses_.push_front(name);
  entries_.emplace(name, Slot{std::move(entry), uses_.begin()});
  bytesHeld_ += blockBytes(bytes);
  Trim();
  return true;
}

std::unique_ptr<RasterBitmap> CImageFileCache::Lookup(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(std::string(key));
  if (it == entries_.end()) return nullptr;
  // splice moves the node without invalidating the iterator that the slot holds.
  if (it->second.use != uses_.begin()) uses_.splice(uses_.begin(), uses_, it->second.use);
  const CImageFileCacheEntry& entry = *it->second.entry;
  std::unique_ptr<RasterBitmap> bitmap =
      RasterBitmap::create(entry.width, entry.height, 1, modeFor(entry.bitsPerPixel), false);
  // The rows are read straight into the bitmap's memory, so its row size must equal the stored
  // one; a mismatch counts as unreadable, like a failed read.
  bool sound = bitmap && entry.StreamOk() && bitmap->getRowSize() == entry.rowSize;
  if (sound) {
    entry.stream->setPos(0);
    const std::int64_t want = entry.StoredBytes();
    sound = entry.stream->readBytes(std::span<std::uint8_t>(bitmap->getDataPtr(), static_cast<std::size_t>(want))) ==
                want &&
            entry.StreamOk() && store_->getErrorCode() == 0;
  }
  if (sound) return bitmap;
  // A damaged block: forget the entry, so that the page is rendered again.
  eraseKey(it->first);
  return nullptr;
}

void CImageFileCache::Remove(std::string_view keyOrPrefix, bool exact) {
  std::lock_guard lock(mutex_);
  if (exact) {
    eraseKey(std::string(keyOrPrefix));
    return;
  }
  // Matching keys are copied first, since erasing during the walk would invalidate the loop's
  // iterator. An empty prefix matches every key.
  std::vector<std::string> doomed;
  for (const auto& [key, slot] : entries_) {
    if (key.starts_with(keyOrPrefix)) doomed.push_back(key);
  }
  for (const std::string& key : doomed) eraseKey(key);
}

bool CImageFileCache::RemoveAll() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  uses_.clear();
  bytesHeld_ = 0;
  return true;
}

int CImageFileCache::CollectKeys(std::vector<std::string>* list, std::string_view prefix) {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const std::string& key : uses_) {
    if (!key.starts_with(prefix)) continue;
    ++count;
    if (list) list->push_back(key);
  }
  return count;
}

int CImageFileCache::GetCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(entries_.size());
}

std::int64_t CImageFileCache::GetBytesHeld() const {
  std::lock_guard lock(mutex_);
  return bytesHeld_;
}

// The newest entry survives, as both conditions need at least two entries. With a limit of 1 MiB
// (1048576 bytes), two entries of 614400 bytes hold 1228800 and the older goes; a single entry of
// 2 MiB stays.
int CImageFileCache::Trim() {
  if (entryLimit_ <= 0) return 0;
  int evicted = 0;
  for (;;) {
    const bool tooMany = entries_.size() > static_cast<std::size_t>(entryLimit_);
    const bool tooBig = entries_.size() >= 2 && byteLimit_ > 0 && bytesHeld_ > byteLimit_;
    if (!tooMany && !tooBig) return evicted;
    evictOldest();
    ++evicted;
  }
}

// Insert calls this before writing when byteLimit_ is 0. With 10 blocks in memory (102400 bytes)
// and 204800 bytes wanted, all entries go, the room is still short, and 10 + 20 = 30 blocks are
// passed to growMemoryBudget.
void CImageFileCache::Reserve(std::int64_t bytes) {
  if (entryLimit_ <= 0) return;
  const auto room = [&] { return static_cast<std::int64_t>(store_->getMaxInMemory()) * kBlockSize - bytesHeld_; };
  while (!entries_.empty() && room() < bytes) evictOldest();
  if (room() < bytes) {
    const std::int64_t blocks = store_->getMaxInMemory() + (bytes + kBlockSize - 1) / kBlockSize;
    store_->growMemoryBudget(static_cast<int>(std::min<std::int64_t>(blocks, 0x7fffffff)));
  }
}

// uses_ must not be empty; both callers check that entries exist. The name is copied because
// eraseKey destroys the list node that holds it.
void CImageFileCache::evictOldest() { eraseKey(std::string(uses_.back())); }

// key may refer into the map node being erased, as when Lookup passes it->first, so it must not be
// read after the last statement. An absent key changes nothing.
void CImageFileCache::eraseKey(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  // Must round exactly as Insert does, or bytesHeld_ would drift with each removal.
  bytesHeld_ -= blockBytes(it->second.entry->StoredBytes());
  uses_.erase(it->second.use);
  entries_.erase(it);
}
