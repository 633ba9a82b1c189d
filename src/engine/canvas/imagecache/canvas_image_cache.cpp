/*
 * Keeps decoded images in a map by key, with a separate queue of keys that decides what is
 * evicted. Adding an entry queues its key at the back and trims from the front, while a lookup can
 * move a key to the back again.
 */
#include "engine/canvas/imagecache/canvas_image_cache.h"

#include <algorithm>

CanvasImageCacheEntry* CanvasImageCache::lookup(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  CanvasImageCacheEntry* entry = it->second.get();
  // A tiled entry has a null bitmap, so looking it up leaves its place in the queue unchanged.
  if (!entry->bitmap.isNull()) {
    auto pos = std::find(mru_.begin(), mru_.end(), key);
    if (pos != mru_.end()) {
      std::string name = std::move(*pos);
      mru_.erase(pos);
      mru_.push_back(std::move(name));
    }
  }
  return entry;
}

CanvasImageCacheEntry* CanvasImageCache::addBitmap(QImage bitmap, std::string_view key) {
  auto entry = std::make_unique<CanvasImageCacheEntry>();
  entry->width = bitmap.width();
  entry->height = bitmap.height();
  entry->bitsPerPixel = bitmap.depth();
  entry->bitmap = std::move(bitmap);
  return addEntry(std::move(entry), key);
}

CanvasImageCacheEntry* CanvasImageCache::addEntry(std::unique_ptr<CanvasImageCacheEntry> entry, std::string_view key) {
  entry->name = std::string(key);
  const bool listed = !entry->bitmap.isNull() || entry->isTiled();
  // Taken before the move; the map then owns the same heap object, so the pointer still refers to
  // it.
  CanvasImageCacheEntry* raw = entry.get();
  entries_[std::string(key)] = std::move(entry);
  if (listed) {
    mru_.emplace_back(key);
    evict();
  }
  return raw;
}

void CanvasImageCache::evict() {
  while (static_cast<int>(mru_.size()) > kMaxEntries) {
    auto it = entries_.find(mru_.front());
    if (it != entries_.end()) entries_.erase(it);
    mru_.pop_front();
  }
}
