#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/render/fontengine/font/raster_font.h"
#include "engine/render/fontengine/glyph/raster_glyph_bitmap.h"

// The glyphs one rasterizer drew last, by font, code and quarter-pixel position. A page shows the same few glyphs
// over and over; a hit here costs a few compares, where the engine's shared cache hashes a long key and takes a lock.
// Each slot holds the last glyph that fell into it. It belongs to its rasterizer's thread.
class GlyphMemo {
 public:
  // The glyph, from the memo or else from the font (which looks in the shared cache first); null when the font has
  // none. xFrac and yFrac are a placement's, already normalised by the font.
  std::shared_ptr<const RasterGlyphBitmap> glyph(RasterFont& font, int code, int xFrac, int yFrac) {
    Slot& slot = slots_[slotOf(font.getId(), code, xFrac, yFrac)];
    if (slot.glyph && slot.font == font.getId() && slot.code == code && slot.xFrac == xFrac && slot.yFrac == yFrac)
      return slot.glyph;
    std::shared_ptr<const RasterGlyphBitmap> made = font.getGlyph(code, xFrac, yFrac);
    if (made) slot = {font.getId(), code, xFrac, yFrac, made};
    return made;
  }

 private:
  static constexpr int kSlotBits = 8;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

  struct Slot {
    std::uint64_t font = 0;
    int code = 0;
    int xFrac = 0, yFrac = 0;
    std::shared_ptr<const RasterGlyphBitmap> glyph;
  };

  static std::size_t slotOf(std::uint64_t font, int code, int xFrac, int yFrac) {
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(code)) << 4 |
                               static_cast<std::uint64_t>(xFrac << 2 | yFrac)) ^
                              font << 40;
    // The top byte of a Fibonacci hash: every bit of the key moves it.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
  }

  std::array<Slot, kSlots> slots_;
};
