#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "engine/render/fontengine/glyph/raster_glyph_bitmap.h"

// Identifies one rendered glyph: the font file's three id integers, the font's size and two matrices as integers,
// its antialiasing flag, the code, and the sub-pixel position (x in the low 16 bits, y in the high 16 bits).
using RasterGlyphCacheKey = std::array<std::int32_t, 15>;

// The engine's cache of glyph bitmaps, shared by all fonts and rendering threads of a document. Entries are shared
// and immutable. Every character drawn looks a glyph up, from every rendering thread at once, so the cache is split
// by key into shards with a lock and a share of the budget each, and a hit takes its shard's lock only for
// reading, changing nothing but the entry's "used" flag. A shard brings its recency order up to date when an
// insertion trims it: a glyph used since it was last passed over gets another round (second chance), and the
// oldest glyph not used since goes. Locks are held only inside lookup and add.
class RasterGlyphCache {
 public:
  static constexpr std::int64_t kDefaultBudget = 4 * 1024 * 1024;
  static constexpr std::int64_t kEntryOverhead = 28;
  // A shard holds at least this much, so that a small budget is one shard and keeps an exact order.
  static constexpr std::int64_t kMinShardBudget = 256 * 1024;
  static constexpr int kMaxShards = 16;

  explicit RasterGlyphCache(std::int64_t budget = kDefaultBudget);

  std::shared_ptr<const RasterGlyphBitmap> lookup(const RasterGlyphCacheKey& key) const;
  // Keeps the first bitmap stored under a key; the newest entry of a shard survives its own trimming.
  void add(const RasterGlyphCacheKey& key, std::shared_ptr<const RasterGlyphBitmap> glyph);

  std::int64_t getSize() const;
  int getCount() const;

 private:
  static std::size_t hashOf(const RasterGlyphCacheKey& key);
  // A key with its hash, so that a lookup hashes once for the shard and the table.
  struct HashedKey {
    const RasterGlyphCacheKey& key;
    std::size_t hash;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const RasterGlyphCacheKey& key) const { return hashOf(key); }
    std::size_t operator()(const HashedKey& key) const { return key.hash; }
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(const RasterGlyphCacheKey& a, const RasterGlyphCacheKey& b) const { return a == b; }
    bool operator()(const HashedKey& a, const RasterGlyphCacheKey& b) const { return a.key == b; }
    bool operator()(const RasterGlyphCacheKey& a, const HashedKey& b) const { return a == b.key; }
  };
  struct Entry {
    Entry(const RasterGlyphCacheKey& k, std::shared_ptr<const RasterGlyphBitmap> g) : key(k), glyph(std::move(g)) {}
    RasterGlyphCacheKey key;
    std::shared_ptr<const RasterGlyphBitmap> glyph;
    mutable std::atomic<bool> used{false};  // looked up since the entry was added or last passed over
  };
  using Order = std::list<Entry>;  // newest first
  struct Shard {
    mutable std::shared_mutex mutex;
    Order order;
    std::unordered_map<RasterGlyphCacheKey, Order::iterator, KeyHash, KeyEqual> table;
    std::int64_t size = 0;
  };

  Shard& shardOf(std::size_t hash) const;
  void shrink(Shard& shard) const;

  std::int64_t shardBudget_;
  std::vector<std::unique_ptr<Shard>> shards_;
};
