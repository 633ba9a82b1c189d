#include "engine/render/fontengine/cache/raster_glyph_cache.h"

#include <algorithm>
#include <mutex>

std::size_t RasterGlyphCache::hashOf(const RasterGlyphCacheKey& key) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::int32_t word : key) {
    h ^= static_cast<std::uint32_t>(word);
    h *= 1099511628211ull;
  }
  return static_cast<std::size_t>(h ^ (h >> 29));
}

RasterGlyphCache::RasterGlyphCache(std::int64_t budget) {
  const auto n = static_cast<int>(std::clamp<std::int64_t>(budget / kMinShardBudget, 1, kMaxShards));
  shardBudget_ = budget / n;
  for (int i = 0; i < n; ++i) shards_.push_back(std::make_unique<Shard>());
}

RasterGlyphCache::Shard& RasterGlyphCache::shardOf(std::size_t hash) const {
  // The high bits of the hash pick the shard; the table's buckets use the low ones.
  return *shards_[(hash >> 40) % shards_.size()];
}

std::shared_ptr<const RasterGlyphBitmap> RasterGlyphCache::lookup(const RasterGlyphCacheKey& key) const {
  const HashedKey hashed{key, hashOf(key)};
  const Shard& shard = shardOf(hashed.hash);
  std::shared_lock lock(shard.mutex);
  const auto it = shard.table.find(hashed);
  if (it == shard.table.end()) return nullptr;
  const Entry& entry = *it->second;
  // Only the first hit since the last trim writes, so popular glyphs do not bounce their line between threads.
  if (!entry.used.load(std::memory_order_relaxed)) entry.used.store(true, std::memory_order_relaxed);
  return entry.glyph;
}

void RasterGlyphCache::add(const RasterGlyphCacheKey& key, std::shared_ptr<const RasterGlyphBitmap> glyph) {
  if (!glyph) return;
  const HashedKey hashed{key, hashOf(key)};
  Shard& shard = shardOf(hashed.hash);
  std::unique_lock lock(shard.mutex);
  if (shard.table.contains(hashed)) return;
  shard.size += static_cast<std::int64_t>(glyph->pixelBytes()) + kEntryOverhead;
  shard.order.emplace_front(key, std::move(glyph));
  shard.table.emplace(key, shard.order.begin());
  shrink(shard);
}

void RasterGlyphCache::shrink(Shard& shard) const {
  // Passing over an entry clears its flag, so the loop ends: after one round every flag is clear. Used entries go
  // behind the newest, which is never the one removed.
  while (shard.table.size() > 1 && shard.size > shardBudget_) {
    const auto last = std::prev(shard.order.end());
    if (last->used.load(std::memory_order_relaxed)) {
      last->used.store(false, std::memory_order_relaxed);
      shard.order.splice(std::next(shard.order.begin()), shard.order, last);
      continue;
    }
    shard.size -= static_cast<std::int64_t>(last->glyph->pixelBytes()) + kEntryOverhead;
    shard.table.erase(last->key);
    shard.order.erase(last);
  }
}

std::int64_t RasterGlyphCache::getSize() const {
  std::int64_t total = 0;
  for (const auto& shard : shards_) {
    std::shared_lock lock(shard->mutex);
    total += shard->size;
  }
  return total;
}

int RasterGlyphCache::getCount() const {
  std::size_t total = 0;
  for (const auto& shard : shards_) {
    std::shared_lock lock(shard->mutex);
    total += shard->table.size();
  }
  return static_cast<int>(total);
}
