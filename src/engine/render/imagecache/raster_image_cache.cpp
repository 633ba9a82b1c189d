/*
 * Keeps decoded image rows in a shared block store and finds them again by key. lookup returns an
 * existing entry or makes an empty one, which is then filled through store or the stream from
 * lockRows. table_ owns the entries and mru_ orders their keys with the latest use first; both
 * change together under mutex_. Eviction drops the cache's reference, so an entry still held
 * elsewhere lives on.
 */
#include "engine/render/imagecache/raster_image_cache.h"

#include <algorithm>

#include "engine/core/file/temp_file.h"

namespace {

int rowSizeFor(int width, int bitsPerPixel) {
  // Computed in 64 bits so a huge width saturates instead of wrapping. Bits round up to whole
  // bytes: 10 pixels of 1 bit give 17 / 8 = 2.
  const std::int64_t bytes = (static_cast<std::int64_t>(width) * bitsPerPixel + 7) / 8;
  return bytes > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes);
}

}  // namespace

RasterImageCacheEntry::RasterImageCacheEntry(int w, int h, int bpp, std::shared_ptr<CFileBlockCache> store)
    : width(w), height(h), bitsPerPixel(bpp), rowSize(rowSizeFor(w, bpp)) {
  if (store) stream_ = std::make_unique<CachedBlockStream>(Object(), std::move(store));
}

bool RasterImageCacheEntry::streamOk() const { return stream_ && stream_->isOk() && stream_->getErrorCode() == 0; }

// Returns with the entry locked, even when the result is null, so each call must be paired with
// unlock.
CachedBlockStream* RasterImageCacheEntry::lockRows() {
  lock_.lock();
  if (stream_) stream_->setPos(0);
  return stream_.get();
}

void RasterImageCacheEntry::unlock() { lock_.unlock(); }

bool RasterImageCacheEntry::store(int bpp, int w, const std::uint8_t* data, int h) {
  if (!streamOk()) return false;
  // With a non-positive argument the entry keeps its present geometry. This comes before
  // storedBytes, so the byte count follows the new values.
  if (w > 0 && h > 0 && bpp > 0) {
    width = w;
    height = h;
    bitsPerPixel = bpp;
    rowSize = rowSizeFor(w, bpp);
  }
  const std::int64_t bytes = storedBytes();
  if (data) {
    stream_->setPos(0);
    stream_->writeBytes(std::span<const std::uint8_t>(data, static_cast<std::size_t>(bytes)));
  }
  filled = true;
  stream_->setSize(bytes);
  // Atomic, so the count can be read without the entry's lock; relaxed order publishes just the
  // number, not the rows.
  bytesHeld_.store(bytes, std::memory_order_relaxed);
  return streamOk();
}

bool RasterImageCacheEntry::read(std::uint8_t* data) {
  if (!streamOk()) return false;
  stream_->setPos(0);
  stream_->readBytes(std::span<std::uint8_t>(data, static_cast<std::size_t>(storedBytes())));
  return streamOk();
}

RasterImageCache::RasterImageCache(const GString& folder, int cipherMode) : folder_(folder), cipherMode_(cipherMode) {
  GString spill = makeTempFileName(folder_.view(), "_im_", reinterpret_cast<std::uintptr_t>(this));
  store_ = std::make_shared<CFileBlockCache>(std::optional<GString>(std::move(spill)), 0, kBlocksInMemory, cipherMode_,
                                             kBlockSize);
}

RasterImageCache::~RasterImageCache() = default;

int RasterImageCache::getNumEntries() {
  std::lock_guard<std::mutex> guard(mutex_);
  return static_cast<int>(table_.size());
}

std::int64_t RasterImageCache::bytesInUse() const {
  // Whole blocks, as the store hands them out.
  std::int64_t total = 0;
  for (const auto& [key, entry] : table_) {
    total += (entry->bytesHeld() + kBlockSize - 1) / kBlockSize * kBlockSize;
  }
  return total;
}

// Needs a non-empty mru_ and mutex_ held. The entry is moved into evicted rather than destroyed,
// so its stream is torn down after the caller unlocks.
void RasterImageCache::evictLast(Evicted& evicted) {
  const RasterImageCacheKey key = mru_.back();
  mru_.pop_back();
  auto it = table_.find(key);
  if (it == table_.end()) return;
  evicted.push_back(std::move(it->second));
  table_.erase(it);
}

void RasterImageCache::trim(Evicted& evicted) {
  if (maxEntries_ <= 0) return;
  for (;;) {
    const std::size_t n = mru_.size();
    // The byte limit leaves at least one entry, so a single image larger than the limit stays
    // cached.
    if (n <= static_cast<std::size_t>(maxEntries_) &&
        (n < 2 || byteLimit_ <= 0 || !store_ || bytesInUse() <= byteLimit_))
      return;
    evictLast(evicted);
  }
}

void RasterImageCache::makeRoom(std::int64_t bytes, Evicted& evicted) {
  if (maxEntries_ <= 0 || !store_) return;
  const std::int64_t budget = static_cast<std::int64_t>(store_->getMaxInMemory()) * kBlockSize;
  while (!mru_.empty() && budget - bytesInUse() < bytes) evictLast(evicted);
  // Still true here only once mru_ is empty: the request alone exceeds the budget, which then
  // grows. A request of 10.5 blocks rounds up to 11.
  if (budget - bytesInUse() < bytes) {
    const std::int64_t blocks = (bytes + kBlockSize - 1) / kBlockSize + bytesInUse() / kBlockSize;
    store_->growMemoryBudget(static_cast<int>(std::min<std::int64_t>(blocks, 0x7fffffff)));
  }
}

std::shared_ptr<RasterImageCacheEntry> RasterImageCache::lookup(const RasterImageCacheKey& key, int width, int height,
                                                                int bitsPerPixel) {
  Evicted evicted;  // let go of after the lock
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = table_.find(key);
  if (it != table_.end()) {
    // A hit ignores the size arguments and returns the entry as it stands. Testing the front first
    // spares a search of the list on repeated use.
    if (!(mru_.front() == key)) {
      mru_.remove(key);
      mru_.push_front(key);
    }
    return it->second;
  }
  if (byteLimit_ == 0) {
    makeRoom(static_cast<std::int64_t>(rowSizeFor(width, bitsPerPixel)) * std::max(height, 0), evicted);
  }
  auto entry = std::make_shared<RasterImageCacheEntry>(width, height, bitsPerPixel, store_);
  // A failed entry is not inserted, but evictions made by makeRoom stand.
  if (!entry->streamOk()) return nullptr;
  table_.emplace(key, entry);
  mru_.push_front(key);
  trim(evicted);
  return entry;
}

void RasterImageCache::dropObject(int objNum) {
  Evicted dropped;  // let go of after the lock
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto it = table_.begin(); it != table_.end();) {
    if (it->first.objNum == objNum) {
      // The key is removed from mru_ first, because it->first ends with the erase.
      mru_.remove(it->first);
      dropped.push_back(std::move(it->second));
      it = table_.erase(it);
    } else {
      ++it;
    }
  }
}
