#include "engine/render/fontengine/cache/raster_glyph_cache.h"

std::size_t RasterGlyphCache::KeyHash::operator()(const RasterGlyphCacheKey& key) const {
  std::uint64_t h = 1469598103934665603ull;
  for (std::int32_t word : key) {
    h ^= static_cast<std::uint32_t>(word);
    h *= 1099511628211ull;
  }
  return static_cast<std::size_t>(h ^ (h >> 29));
}

std::shared_ptr<const RasterGlyphBitmap> RasterGlyphCache::lookup(const RasterGlyphCacheKey& key) {
  std::lock_guard lock(mutex_);
  const auto it = table_.find(key);
  if (it == table_.end()) return nullptr;
  if (it->second != order_.begin()) order_.splice(order_.begin(), order_, it->second);
  return it->second->glyph;
}

void RasterGlyphCache::add(const RasterGlyphCacheKey& key, std::shared_ptr<const RasterGlyphBitmap> glyph) {
  if (!glyph) return;
  std::lock_guard lock(mutex_);
  if (table_.contains(key)) return;
  size_ += static_cast<std::int64_t>(glyph->pixelBytes()) + kEntryOverhead;
  order_.push_front(Entry{key, std::move(glyph)});
  table_.emplace(key, order_.begin());
  shrink();
}

void RasterGlyphCache::shrink() {
  while (table_.size() > 1 && size_ > budget_) {
    const Entry& last = order_.back();
    size_ -= static_cast<std::int64_t>(last.glyph->pixelBytes()) + kEntryOverhead;
    table_.erase(last.key);
    order_.pop_back();
  }
}

std::int64_t RasterGlyphCache::getSize() const {
  std::lock_guard lock(mutex_);
  return size_;
}

int RasterGlyphCache::getCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(table_.size());
}
