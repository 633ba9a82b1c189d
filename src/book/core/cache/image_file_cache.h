#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/cache/file_block_cache.h"
#include "engine/render/rasterizer/bitmap/raster_bitmap.h"

// One stored rendering: its size, its pixel layout and the stream over the block file that holds its rows.
class CImageFileCacheEntry {
 public:
  CImageFileCacheEntry(int width, int height, int bitsPerPixel, int rowSize, std::shared_ptr<CFileBlockCache> store);
  virtual ~CImageFileCacheEntry();

  // Writes rowSize × height bytes from the start; false when the stream is missing or failed, before or after.
  bool WritePixels(std::span<const std::uint8_t> pixels);
  bool StreamOk() const;
  std::int64_t StoredBytes() const { return static_cast<std::int64_t>(rowSize) * height; }

  const int width, height, bitsPerPixel, rowSize;
  std::unique_ptr<CachedBlockStream> stream;
};

// Raw raster renderings (pixel rows) under ASCII keys, kept in one block file in the document's cache folder with a
// part of it in memory, most recently used first. A document's renderings store their base images here, so another
// zoom's pass or an annotation change need not draw the content again.
//
// Threads: filled by renderings on several threads at once; one mutex guards every member. It is taken after the
// document lock and never waits for it.
class CImageFileCache {
 public:
  static constexpr int kBlockSize = 10240;

  // byteLimitMiB: above 0 a limit in MiB; -1 none; 0 makes room in memory before each insert. entryLimit of 0 or
  // less disables all trimming. memoryBlocks: how many blocks stay in memory. encipher: the spill file is enciphered.
  CImageFileCache(int byteLimitMiB, const GString& folder, int entryLimit, int memoryBlocks, int encipher);
  virtual ~CImageFileCache();
  CImageFileCache(const CImageFileCache&) = delete;
  CImageFileCache& operator=(const CImageFileCache&) = delete;

  // Stores width × height pixels of rowSize bytes a row (pixels may be empty: the entry is then made unfilled);
  // false, storing nothing, when the key is present, the pixels are too few or the block file fails.
  [[nodiscard]] bool Insert(std::string_view key, std::span<const std::uint8_t> pixels, int width, int height,
                            int rowSize, int bitsPerPixel);
  // A new bitmap with the stored rows, the entry becoming the most recently used; null when absent or unreadable
  // (an unreadable entry is dropped).
  std::unique_ptr<RasterBitmap> Lookup(std::string_view key);
  // exact: the entry under key; otherwise every entry whose key begins with it.
  void Remove(std::string_view keyOrPrefix, bool exact);
  bool RemoveAll();
  // How many keys begin with prefix; with a list, copies of them are appended, most recently used first.
  int CollectKeys(std::vector<std::string>* list, std::string_view prefix);

  int GetCount() const;
  // The bytes the stored rows take in whole blocks of the block file.
  std::int64_t GetBytesHeld() const;
  int GetEntryLimit() const { return entryLimit_; }

 private:
  struct Slot {
    std::unique_ptr<CImageFileCacheEntry> entry;
    std::list<std::string>::iterator use;
  };

  // Evicts least recently used entries past the entry limit or the byte limit; the number evicted.
  int Trim();
  // Evicts until bytes more fit in the block file's memory, or grows its budget.
  void Reserve(std::int64_t bytes);
  void evictOldest();
  void eraseKey(const std::string& key);

  mutable std::mutex mutex_;
  const int entryLimit_;
  std::list<std::string> uses_;  // most recently used first
  std::unordered_map<std::string, Slot> entries_;
  GString folder_;
  std::int64_t byteLimit_;
  int memoryBlocks_;
  int encipher_;
  std::int64_t bytesHeld_ = 0;
  std::shared_ptr<CFileBlockCache> store_;
};

// The page-image file cache that a document wrapper owns.
class CPageImageFileCache : public CImageFileCache {
 public:
  using CImageFileCache::CImageFileCache;
  ~CPageImageFileCache() override;
};
