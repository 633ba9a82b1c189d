#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/render/fontengine/glyph/raster_glyph_bitmap.h"

// Identifies one rendered glyph: the font file's three id integers, the font's size and two matrices as integers,
// its antialiasing flag, the code, and the sub-pixel position (x in the low 16 bits, y in the high 16 bits).
using RasterGlyphCacheKey = std::array<std::int32_t, 15>;

// The engine's least-recently-used cache of glyph bitmaps, shared by all fonts and rendering threads of a document.
// Entries are shared and immutable; the mutex is held only for one probe or insertion, never while a glyph renders.
class RasterGlyphCache {
 public:
  static constexpr std::int64_t kDefaultBudget = 4 * 1024 * 1024;
  static constexpr std::int64_t kEntryOverhead = 28;

  explicit RasterGlyphCache(std::int64_t budget = kDefaultBudget) : budget_(budget) {}

  std::shared_ptr<const RasterGlyphBitmap> lookup(const RasterGlyphCacheKey& key);
  // Keeps the first bitmap stored under a key; the newest entry survives its own trimming.
  void add(const RasterGlyphCacheKey& key, std::shared_ptr<const RasterGlyphBitmap> glyph);

  std::int64_t getSize() const;
  int getCount() const;

 private:
  struct KeyHash {
    std::size_t operator()(const RasterGlyphCacheKey& key) const;
  };
  struct Entry {
    RasterGlyphCacheKey key;
    std::shared_ptr<const RasterGlyphBitmap> glyph;
  };
  using Order = std::list<Entry>;  // most recently used first

  void shrink();

  const std::int64_t budget_;
  mutable std::mutex mutex_;
  Order order_;
  std::unordered_map<RasterGlyphCacheKey, Order::iterator, KeyHash> table_;
  std::int64_t size_ = 0;
};
