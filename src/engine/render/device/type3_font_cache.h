#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/object/ref.h"
#include "engine/render/fontengine/glyph/raster_glyph_bitmap.h"

// One rendered Type 3 glyph: its coverage bitmap, placed relative to the glyph origin as the font engine's glyphs
// are (the top-left pixel at origin - (glyph.x, glyph.y)).
struct T3FontCacheTag {
  static constexpr std::uint16_t kValid = 0x8000;
  static constexpr std::uint16_t kAgeMask = 0x7fff;

  std::uint16_t code = 0;
  std::uint16_t mru = 0;  // kValid, and the age within the set
  RasterGlyphBitmap glyph;

  bool isValid() const { return mru & kValid; }
  int age() const { return mru & kAgeMask; }
};

// The glyphs of one Type 3 font at one transformation: 8 sets of 8 glyphs, a set chosen by the code's low bits, the
// oldest glyph of a set replaced first. Belongs to one device.
class T3FontCache {
 public:
  static constexpr int kSets = 8;
  static constexpr int kWays = 8;
  static constexpr int kMaxGlyphBytes = 102400;

  T3FontCache(Ref fontID, const std::array<double, 4>& matrix, int glyphX, int glyphY, int glyphW, int glyphH,
              bool validBBox);

  bool matches(Ref fontID, const std::array<double, 4>& matrix) const { return fontID == fontID_ && matrix == matrix_; }
  // The filled glyph of code, or null.
  const T3FontCacheTag* find(std::uint32_t code) const;
  // Stores a filled glyph over the oldest of its set; every other glyph of the set ages by one.
  void insert(T3FontCacheTag tag);

  int glyphX() const { return glyphX_; }
  int glyphY() const { return glyphY_; }
  int glyphW() const { return glyphW_; }
  int glyphH() const { return glyphH_; }
  bool validBBox() const { return validBBox_; }

 private:
  Ref fontID_;
  std::array<double, 4> matrix_;
  int glyphX_, glyphY_, glyphW_, glyphH_;
  bool validBBox_;
  std::array<T3FontCacheTag, kSets * kWays> tags_;
};
