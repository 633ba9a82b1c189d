/*
 * Splits device positions into whole and quarter pixels and serves glyph bitmaps through the
 * shared cache. attachGlyphCache must run before glyphs are requested, as it sets the box size
 * that the other methods test. place and getGlyph both apply normalisePosition, so they agree on
 * which fractions exist.
 */
#include "engine/render/fontengine/font/raster_font.h"

#include <algorithm>
#include <cstdint>

#include "engine/render/rasterizer/bitmap/raster_types.h"

void RasterFont::attachGlyphCache(std::shared_ptr<RasterGlyphCache> cache) {
  const std::int64_t w = static_cast<std::int64_t>(xMax_) - xMin_ + 3;
  const std::int64_t h = static_cast<std::int64_t>(yMax_) - yMin_ + 3;
  // Without antialiasing a row is packed eight pixels to the byte and rounded up: 13 pixels take 2
  // bytes.
  const std::int64_t bytes = aa_ ? w * h : ((w + 7) >> 3) * h;
  // Clamping to one past the limit makes the value fit an int while an oversized box still
  // compares as too large.
  glyphW_ = static_cast<int>(std::clamp<std::int64_t>(w, -1, kMaxCachedGlyphSide + 1));
  glyphH_ = static_cast<int>(std::clamp<std::int64_t>(h, -1, kMaxCachedGlyphSide + 1));
  const bool cacheable = w > 0 && h > 0 && w <= kMaxCachedGlyphSide && h <= kMaxCachedGlyphSide && bytes > 0 &&
                         bytes <= kMaxCachedGlyphBytes;
  glyphCache_ = cacheable ? std::move(cache) : nullptr;
}

void RasterFont::normalisePosition(int& xFrac, int& yFrac) const {
  if (!aa_ || glyphH_ > kMaxSubpixelGlyphHeight) xFrac = yFrac = 0;
}

RasterFont::Placement RasterFont::place(double x, double y) const {
  Placement p{rasterFloor(x), rasterFloor(y), 0, 0};
  // For x = 10.6 this gives pixel 10 and fraction 2. The clamp matters for a tiny negative x,
  // where the subtraction can round to 1.0 and yield 4.
  p.xFrac = std::clamp(rasterFloor((x - p.x) * 4), 0, 3);
  p.yFrac = std::clamp(rasterFloor((y - p.y) * 4), 0, 3);
  // A position the font does not render apart goes to the nearest whole pixel, not the one below: taken down, a
  // baseline at y + 0.9 would be drawn almost a pixel high.
  const int xAsked = p.xFrac, yAsked = p.yFrac;
  normalisePosition(p.xFrac, p.yFrac);
  if (xAsked != 0 && p.xFrac == 0) p.x = rasterRound(x);
  if (yAsked != 0 && p.yFrac == 0) p.y = rasterRound(y);
  return p;
}

std::shared_ptr<const RasterGlyphBitmap> RasterFont::getGlyph(int code, int xFrac, int yFrac) {
  // Done before the key is built, so requests that render alike share one cache entry.
  normalisePosition(xFrac, yFrac);
  RasterGlyphCacheKey key{};
  if (glyphCache_) {
    key = getGlyphKey(code, xFrac, yFrac);
    if (auto hit = glyphCache_->lookup(key)) return hit;
  }
  std::shared_ptr<const RasterGlyphBitmap> glyph = makeGlyph(code, xFrac, yFrac);
  if (!glyph) return nullptr;
  // A bitmap larger than the font's box is still returned, just not cached.
  if (glyphCache_ && glyph->w <= glyphW_ && glyph->h <= glyphH_) glyphCache_->add(key, glyph);
  return glyph;
}
