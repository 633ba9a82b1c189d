/*
 * Draws one character by running the fill colour through its glyph bitmap, or by filling its
 * outline when the font has no glyph cache. fillChar() transforms the origin, has the font place
 * it as a whole pixel plus a fraction, and gets the bitmap for that fraction from glyphMemo_,
 * which is created on first use. fillGlyph() trims the bitmap to the clip and paints it row by
 * row, going through the shared scan buffer where a row must be unpacked or clipped.
 */
#include <algorithm>
#include <cstring>

#include "engine/render/fontengine/font/raster_font.h"
#include "engine/render/rasterizer/core/rasterizer.h"
#include "engine/render/rasterizer/glyph/glyph_memo.h"

namespace {

// Expands count bits of a 1-bit row, starting at bit `from`, into 255 and 0 bytes.
void unpackBits(const std::uint8_t* row, int from, int count, std::uint8_t* out) {
  for (int i = 0; i < count; ++i) {
    const int bit = from + i;
    // The highest bit of a byte is the leftmost pixel: bit 10 is tested in byte 1 with mask 0x20.
    out[i] = (row[bit >> 3] & (0x80 >> (bit & 7))) ? 255 : 0;
  }
}

}  // namespace

RasterError Rasterizer::fillChar(RasterCoord x, RasterCoord y, int code, RasterFont& font) {
  if (!font.hasGlyphCache()) {
    // Glyphs too large to cache are filled as outlines.
    std::unique_ptr<RasterPath> path = font.getGlyphPath(code);
    if (!path) return rasterErrNoGlyph;
    path->offset(x, y);
    fill(*path, false);
    return rasterOk;
  }
  RasterCoord xt, yt;
  transform(x, y, xt, yt);
  if (!rasterIsFinite(xt) || !rasterIsFinite(yt)) return rasterOk;
  const RasterFont::Placement at = font.place(xt, yt);
  if (!glyphMemo_) glyphMemo_ = std::make_unique<GlyphMemo>();
  const std::shared_ptr<const RasterGlyphBitmap> glyph = glyphMemo_->glyph(font, code, at.xFrac, at.yFrac);
  if (!glyph) return rasterErrNoGlyph;
  return fillGlyph(at.x, at.y, *glyph);
}

RasterError Rasterizer::fillGlyph(int x0, int y0, const RasterGlyphBitmap& glyph) {
  if (glyph.w < 1 || glyph.h < 1) return rasterOk;
  const RasterClip& clip = getClip();
  // 64 bits: an origin near the saturation bound plus a glyph offset must not wrap.
  const std::int64_t xStart = static_cast<std::int64_t>(x0) - glyph.x, yStart = static_cast<std::int64_t>(y0) - glyph.y;
  const std::int64_t xEnd = xStart + glyph.w - 1, yEnd = yStart + glyph.h - 1;
  // Rejecting boxes that miss the clip while still in 64 bits comes before the casts to int below.
  if (xEnd < clip.xMinI || xStart > clip.xMaxI || yEnd < clip.yMinI || yStart > clip.yMaxI) return rasterOk;
  const RasterClipResult clipRes =
      clip.testRect(static_cast<int>(xStart), static_cast<int>(yStart), static_cast<int>(xEnd), static_cast<int>(yEnd));
  if (clipRes == rasterClipAllOutside) return rasterOk;
  const int aInput = std::min(rasterRound(getState().fillAlpha * 255), 255);
  if (aInput <= 0) return rasterOk;
  RasterPipe pipe;
  const RasterColor color = getState().fillColor;
  pipeInit(pipe, &color, static_cast<std::uint8_t>(aInput), true, false);

  const int cx0 = static_cast<int>(std::max<std::int64_t>(xStart, clip.xMinI));
  const int cx1 = static_cast<int>(std::min<std::int64_t>(xEnd, clip.xMaxI));
  const int cy0 = static_cast<int>(std::max<std::int64_t>(yStart, clip.yMinI));
  const int cy1 = static_cast<int>(std::min<std::int64_t>(yEnd, clip.yMaxI));
  // A clip without paths needs no work per row, since the bounds cx0 to cy1 already cut the glyph
  // to its rectangle.
  const bool clipRows = clipRes != rasterClipAllInside && clip.getNumPaths() > 0;
  // Columns lost on the left: a glyph starting at -3 under a clip starting at 0 skips 3.
  const int skip = static_cast<int>(cx0 - xStart);
  const int count = cx1 - cx0 + 1;
  std::uint8_t* line = getScanBuf();
  const std::size_t rowBytes = static_cast<std::size_t>(glyph.rowBytes());
  for (int y = cy0; y <= cy1; ++y) {
    const std::uint8_t* src = glyph.data.data() + static_cast<std::size_t>(y - yStart) * rowBytes;
    const std::uint8_t* shape;
    // Byte coverage that needs no row clipping is read straight from the glyph. Otherwise it is
    // copied, because the clip calls work on a writable line and the glyph is const and shared.
    if (glyph.aa && !clipRows) {
      shape = src + skip;
    } else {
      if (glyph.aa) {
        std::memcpy(line + cx0, src + skip, static_cast<std::size_t>(count));
      } else {
        unpackBits(src, skip, count, line + cx0);
      }
      shape = line + cx0;
    }
    if (clipRows) {
      const bool any = glyph.aa ? clipAASpan(line, y, cx0, cx1) : clip.clipSpan(line, y, cx0, cx1);
      if (!any) continue;
    }
    pipe.run(cx0, cx1, y, shape);
  }
  return rasterOk;
}
