#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>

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

// The stored rows of one image. The rendering that holds the entry's lock (lockRows .. unlock) is the only one that
// fills or reads the rows; the reference count is atomic, so taking a reference never waits for that lock.
class RasterImageCacheEntry {
 public:
  RasterImageCacheEntry(int width, int height, int bitsPerPixel, std::shared_ptr<CFileBlockCache> store);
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

  void incRefCnt() { refCount_.fetch_add(1, std::memory_order_relaxed); }
  // Releases the holder's reference; the last one destroys the entry.
  void decRefCnt();
  int getRefCnt() const { return refCount_.load(); }

  bool streamOk() const;
  CachedBlockStream* getStream() const { return stream_.get(); }
  std::int64_t storedBytes() const { return static_cast<std::int64_t>(rowSize) * height; }
  // The bytes the rows hold in the store once filled; read by the cache without the entry's lock.
  std::int64_t bytesHeld() const { return bytesHeld_.load(std::memory_order_relaxed); }

  int width, height, bitsPerPixel, rowSize;
  bool filled = false;

 private:
  ~RasterImageCacheEntry() = default;
  std::unique_ptr<CachedBlockStream> stream_;
  std::atomic<int> refCount_{1};
  std::atomic<std::int64_t> bytesHeld_{0};
  std::mutex lock_;
};

// The decoded images of one document, shared by all its renderings. The cache's lock guards the recency list, the
// table and the cache's own reference count; it is never held while an entry is locked, filled or read.
class RasterImageCache {
 public:
  static constexpr int kMaxEntries = 50;
  static constexpr std::int64_t kDefaultByteLimit = 104857600;
  static constexpr int kBlocksInMemory = 2048;
  static constexpr int kBlockSize = 10240;

  RasterImageCache(const GString& folder, int cipherMode);
  virtual ~RasterImageCache();
  RasterImageCache(const RasterImageCache&) = delete;
  RasterImageCache& operator=(const RasterImageCache&) = delete;

  void incRefCnt();
  // Releases a holder's reference; the last one destroys the cache.
  void decRefCnt();

  // The entry for key with a reference added for the caller (release it with decRefCnt), created empty when
  // absent; null when no stream can be made.
  RasterImageCacheEntry* lookup(const RasterImageCacheKey& key, int width, int height, int bitsPerPixel);
  // Forgets every stored picture of an object, after its stream has been replaced. Renderings that hold one keep
  // reading it until they release it.
  void dropObject(int objNum);

  void setMaxEntries(int n) { maxEntries_ = n; }
  void setByteLimit(std::int64_t bytes) { byteLimit_ = bytes; }
  int getNumEntries();
  const std::shared_ptr<CFileBlockCache>& getStore() const { return store_; }

 private:
  std::int64_t bytesInUse() const;
  void evictLast();
  void trim();
  void makeRoom(std::int64_t bytes);

  int maxEntries_ = kMaxEntries;
  std::list<RasterImageCacheKey> mru_;  // most recently used first
  std::unordered_map<RasterImageCacheKey, RasterImageCacheEntry*, RasterImageCacheKeyHash> table_;
  GString folder_;
  std::int64_t byteLimit_ = kDefaultByteLimit;
  int cipherMode_;
  int refCount_ = 1;
  std::shared_ptr<CFileBlockCache> store_;
  std::mutex mutex_;
};
