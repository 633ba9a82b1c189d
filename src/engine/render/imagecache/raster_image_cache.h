#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/cache/file_block_cache.h"

// Which stored picture of an image an entry holds. One image object can be stored in several layouts (raw packed
// samples, scaled colour rows, rows with transfer functions baked in): the variant keeps them apart.
struct RasterImageCacheKey {
  int objNum = 0;
  int variant = 0;
  // A digest of the transfer tables baked into the rows; 0 when none are.
  std::uint64_t bakedTransfer = 0;
  bool operator==(const RasterImageCacheKey&) const = default;
};

struct RasterImageCacheKeyHash {
  std::size_t operator()(const RasterImageCacheKey& k) const {
    return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.objNum)) << 32) |
                                      static_cast<std::uint32_t>(k.variant)) ^
           std::hash<std::uint64_t>()(k.bakedTransfer);
  }
};

// The stored rows of one image, held by the cache and by each rendering that draws from it. The rendering that holds
// the entry's lock (lockRows .. unlock) is the only one that fills or reads the rows; taking a hold never waits for
// that lock, so an entry evicted while it is drawn stays readable until the drawing lets go.
class RasterImageCacheEntry {
 public:
  RasterImageCacheEntry(int width, int height, int bitsPerPixel, std::shared_ptr<CFileBlockCache> store);
  ~RasterImageCacheEntry() = default;
  RasterImageCacheEntry(const RasterImageCacheEntry&) = delete;
  RasterImageCacheEntry& operator=(const RasterImageCacheEntry&) = delete;

  // Enters the entry's lock and rewinds the rows.
  CachedBlockStream* lockRows();
  void unlock();

  // Finishes the entry: a non-zero size replaces the stored one; data, when given, is written from the start.
  // False, with nothing changed, when the stream is missing or in error.
  bool store(int bitsPerPixel, int width, const std::uint8_t* data, int height);
  // Reads rowSize × height bytes from the start into data.
  bool read(std::uint8_t* data);

  bool streamOk() const;
  CachedBlockStream* getStream() const { return stream_.get(); }
  std::int64_t storedBytes() const { return static_cast<std::int64_t>(rowSize) * height; }
  // The bytes the rows hold in the store once filled; read by the cache without the entry's lock.
  std::int64_t bytesHeld() const { return bytesHeld_.load(std::memory_order_relaxed); }

  int width, height, bitsPerPixel, rowSize;
  bool filled = false;

 private:
  std::unique_ptr<CachedBlockStream> stream_;
  std::atomic<std::int64_t> bytesHeld_{0};
  std::mutex lock_;
};

// The decoded images of one document, shared by all its renderings. The cache's lock guards the recency list and
// the table; it is never held while an entry is locked, filled or read, nor while an evicted entry is destroyed.
class RasterImageCache {
 public:
  static constexpr int kMaxEntries = 50;
  static constexpr std::int64_t kDefaultByteLimit = 104857600;
  static constexpr int kBlocksInMemory = 2048;
  static constexpr int kBlockSize = 10240;

  RasterImageCache(const GString& folder, int cipherMode);
  ~RasterImageCache();
  RasterImageCache(const RasterImageCache&) = delete;
  RasterImageCache& operator=(const RasterImageCache&) = delete;

  // The entry for key, created empty when absent; null when no stream can be made.
  std::shared_ptr<RasterImageCacheEntry> lookup(const RasterImageCacheKey& key, int width, int height,
                                                int bitsPerPixel);
  // Forgets every stored picture of an object, after its stream has been replaced. Renderings that hold one keep
  // reading it until they release it.
  void dropObject(int objNum);

  void setMaxEntries(int n) { maxEntries_ = n; }
  void setByteLimit(std::int64_t bytes) { byteLimit_ = bytes; }
  int getNumEntries();
  const std::shared_ptr<CFileBlockCache>& getStore() const { return store_; }

 private:
  using Evicted = std::vector<std::shared_ptr<RasterImageCacheEntry>>;

  std::int64_t bytesInUse() const;
  // Eviction hands the cache's hold on an entry to the caller, who lets go of it after leaving the lock.
  void evictLast(Evicted& evicted);
  void trim(Evicted& evicted);
  void makeRoom(std::int64_t bytes, Evicted& evicted);

  int maxEntries_ = kMaxEntries;
  std::list<RasterImageCacheKey> mru_;  // most recently used first
  std::unordered_map<RasterImageCacheKey, std::shared_ptr<RasterImageCacheEntry>, RasterImageCacheKeyHash> table_;
  GString folder_;
  std::int64_t byteLimit_ = kDefaultByteLimit;
  int cipherMode_;
  std::shared_ptr<CFileBlockCache> store_;
  std::mutex mutex_;
};
