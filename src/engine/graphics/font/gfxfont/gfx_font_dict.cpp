/*
 * Loads the fonts of a resource dictionary and shares them between readings through a cache. The
 * constructor gives each entry an identity, asks the cache for it, and builds and adds the font
 * only on a miss. The cache pairs a list in order of use with an index of iterators into it, and
 * both change together under one mutex. Fonts pushed out are collected and released after the lock
 * is gone.
 */
#include "engine/graphics/font/gfxfont/gfx_font_dict.h"

#include "engine/core/base/error.h"
#include "engine/core/object/dict.h"

namespace {

constexpr int kDirectFontBase = 0x7FFFFF;
constexpr int kDirectInDictGeneration = 100000;
constexpr int kDirectCountedGeneration = 99999;

std::atomic<int> directFontCounter{0};

}  // namespace

// Example: in dictionary 12, a direct font read after two kept ones has position 2 and gets number
// 0x7FFFFF + 12, generation 100002. Without a reference, the counter makes each number new under
// generation 99999.
Ref GfxFontDict::directFontID(Ref fontDictRef, int position) {
  if (fontDictRef.num >= 0) return Ref{kDirectFontBase + fontDictRef.num, kDirectInDictGeneration + position};
  return Ref{kDirectFontBase + directFontCounter.fetch_add(1), kDirectCountedGeneration};
}

GfxFontDict::GfxFontDict(RefResolver* xref, GfxFontCache* cache, Ref fontDictRef, const Dict& fonts) {
  for (int i = 0; i < fonts.getLength(); ++i) {
    // The unresolved entry shows whether the font has a reference of its own; the resolved value
    // gives the dictionary.
    const Object entry = fonts.getValNF(i);
    const Object value = fonts.getVal(i);
    if (!value.isDict()) {
      error(errSyntaxError, -1, "font resource is not a dictionary");
      continue;
    }
    Ref id;
    if (entry.isRef()) {
      id = entry.getRef();
    } else {
      // The position counts the fonts kept so far, not the entries, so a skipped entry does not
      // use one up.
      id = directFontID(fontDictRef, static_cast<int>(fonts_.size()));
    }
    std::shared_ptr<GfxFont> font = cache ? cache->lookup(id) : nullptr;
    if (!font) {
      font = GfxFont::makeFont(xref, fonts.getKey(i), id, *value.getDict());
      if (!font || !font->isOk()) continue;
      // A counted identity is never asked for again: keeping its font would only grow the cache with every read.
      if (cache && id.gen != kDirectCountedGeneration) cache->add(font);
    }
    fonts_.push_back(std::move(font));
  }
}

std::shared_ptr<GfxFont> GfxFontDict::lookup(std::string_view tag) const {
  for (const auto& font : fonts_) {
    if (font->getTag() == tag) return font;
  }
  return nullptr;
}

std::shared_ptr<GfxFont> GfxFontCache::lookup(Ref id) {
  std::lock_guard lock(mutex_);
  auto it = index_.find(id);
  if (it == index_.end()) return nullptr;
  // splice moves the node without invalidating its iterator, so the index entry stays correct.
  fonts_.splice(fonts_.end(), fonts_, it->second);
  return fonts_.back();
}

void GfxFontCache::add(std::shared_ptr<GfxFont> font) {
  std::vector<std::shared_ptr<GfxFont>> evicted;
  {
    std::lock_guard lock(mutex_);
    const Ref id = font->getID();
    if (auto old = index_.find(id); old != index_.end()) {
      // The replaced font is held in evicted, so erasing its node cannot destroy it under the
      // lock.
      evicted.push_back(*old->second);
      fonts_.erase(old->second);
    }
    fonts_.push_back(std::move(font));
    index_[id] = std::prev(fonts_.end());
    evict(evicted);
  }
  // Fonts are released outside the lock.
}

void GfxFontCache::remove(Ref id) {
  std::shared_ptr<GfxFont> removed;
  {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(id);
    if (it == index_.end()) return;
    removed = std::move(*it->second);
    fonts_.erase(it->second);
    index_.erase(it);
  }
  // Released outside the lock.
}

void GfxFontCache::evict(std::vector<std::shared_ptr<GfxFont>>& evicted) {
  auto drop = [&] {
    // The index entry goes first, because the identity is read from the font that the next line
    // moves away.
    index_.erase(fonts_.front()->getID());
    evicted.push_back(std::move(fonts_.front()));
    fonts_.pop_front();
  };
  while (maxCount_ && fonts_.size() > maxCount_) drop();
  while (maxBytes_ && fonts_.size() >= 2 && fonts_.size() * kFontCost > maxBytes_) drop();
}

// evicted is declared before the lock and so destroyed after it, which releases the fonts with the
// mutex free. Example: a budget of 1000 bytes keeps 5 fonts (860), since 6 would cost 1032; the
// byte limit alone never drops the last font.
void GfxFontCache::setLimits(std::size_t maxCount, std::size_t maxBytes) {
  std::vector<std::shared_ptr<GfxFont>> evicted;
  std::lock_guard lock(mutex_);
  maxCount_ = maxCount;
  maxBytes_ = maxBytes;
  evict(evicted);
}

std::size_t GfxFontCache::size() {
  std::lock_guard lock(mutex_);
  return fonts_.size();
}
