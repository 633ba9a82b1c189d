/*
 * Keeps the glyph bitmaps of one font and matrix in a table where the low bits of the code choose
 * a set and the ages in its tags choose the slot to replace.
 */
#include "engine/render/device/type3_font_cache.h"

#include <utility>

T3FontCache::T3FontCache(Ref fontID, const std::array<double, 4>& matrix, int glyphX, int glyphY, int glyphW,
                         int glyphH, bool validBBox)
    : fontID_(fontID),
      matrix_(matrix),
      glyphX_(glyphX),
      glyphY_(glyphY),
      glyphW_(glyphW),
      glyphH_(glyphH),
      validBBox_(validBBox) {
  // Each way starts with a different age, so insert finds one oldest slot even in an empty set.
  for (int set = 0; set < kSets; ++set) {
    for (int way = 0; way < kWays; ++way) tags_[static_cast<std::size_t>(set * kWays + way)].mru = way;
  }
}

const T3FontCacheTag* T3FontCache::find(std::uint32_t code) const {
  const int set = static_cast<int>(code & (kSets - 1));
  for (int way = 0; way < kWays; ++way) {
    const T3FontCacheTag& tag = tags_[static_cast<std::size_t>(set * kWays + way)];
    if (tag.isValid() && tag.code == static_cast<std::uint16_t>(code)) return &tag;
  }
  return nullptr;
}

void T3FontCache::insert(T3FontCacheTag tag) {
  const int set = static_cast<int>(tag.code & (kSets - 1));
  T3FontCacheTag* oldest = nullptr;
  for (int way = 0; way < kWays; ++way) {
    T3FontCacheTag& slot = tags_[static_cast<std::size_t>(set * kWays + way)];
    if (slot.age() == kWays - 1) {
      oldest = &slot;
    } else {
      slot.mru = static_cast<std::uint16_t>((slot.mru & T3FontCacheTag::kValid) | (slot.age() + 1));
    }
  }
  if (!oldest) return;
  // The new tag has age 0 and the younger slots have just aged by one, so the ages stay distinct.
  tag.mru = T3FontCacheTag::kValid;
  *oldest = std::move(tag);
}
