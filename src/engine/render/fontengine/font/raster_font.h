#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/render/fontengine/cache/raster_glyph_cache.h"
#include "engine/render/fontengine/font/raster_font_file.h"
#include "engine/render/fontengine/glyph/raster_glyph_bitmap.h"
#include "engine/render/rasterizer/path/raster_path.h"

// A font file at one transformation: hands out glyph bitmaps (through the engine's glyph cache) and outlines.
// Fixed after construction; the back end serialises its own rendering, so threads share a font freely.
class RasterFont {
 public:
  // Where a glyph drawn at a device position goes: the whole pixel of its origin and the quarter-pixel offset.
  struct Placement {
    int x, y;
    int xFrac, yFrac;
  };

  // Fonts whose glyph box exceeds these are drawn without caching.
  static constexpr int kMaxCachedGlyphBytes = 0x20000;
  static constexpr int kMaxCachedGlyphSide = 4096;
  // Above this glyph height sub-pixel positions are not rendered apart.
  static constexpr int kMaxSubpixelGlyphHeight = 50;

  virtual ~RasterFont() = default;
  RasterFont(const RasterFont&) = delete;
  RasterFont& operator=(const RasterFont&) = delete;

  // The glyph of code at quarter-pixel position (xFrac, yFrac), 0 to 3; null when the font has none.
  std::shared_ptr<const RasterGlyphBitmap> getGlyph(int code, int xFrac, int yFrac);
  // The glyph's outline in text space, or null.
  virtual std::unique_ptr<RasterPath> getGlyphPath(int code) = 0;
  // The quarter-pixel positions that the font renders apart; the others become 0. Both 0 for bitmaps without
  // antialiasing or tall glyphs.
  virtual void normalisePosition(int& xFrac, int& yFrac) const;
  virtual bool hasGlyph(int /*code*/) const { return false; }
  // The placement of a glyph whose origin falls at device (x, y); both devices draw text through it.
  Placement place(double x, double y) const;

  // Called once by the engine when it caches the font: null cache for fonts too large to cache.
  void attachGlyphCache(std::shared_ptr<RasterGlyphCache> cache);
  bool hasGlyphCache() const { return glyphCache_ != nullptr; }

  const std::shared_ptr<RasterFontFile>& getFontFile() const { return fontFile_; }
  bool matches(const RasterFontFile& file, const std::array<double, 4>& mat,
               const std::array<double, 4>& textMat) const {
    return fontFile_.get() == &file && mat_ == mat && textMat_ == textMat;
  }
  const std::array<double, 4>& getMatrix() const { return mat_; }
  const std::array<double, 4>& getTextMatrix() const { return textMat_; }
  bool isAntialiased() const { return aa_; }
  // Unique to this font among every font of the process, and never reused.
  std::uint64_t getId() const { return id_; }
  // The box, in device pixels relative to the glyph origin, that every glyph fits in.
  int getXMin() const { return xMin_; }
  int getYMin() const { return yMin_; }
  int getXMax() const { return xMax_; }
  int getYMax() const { return yMax_; }
  int getGlyphW() const { return glyphW_; }
  int getGlyphH() const { return glyphH_; }

 protected:
  RasterFont(std::shared_ptr<RasterFontFile> fontFile, const std::array<double, 4>& mat,
             const std::array<double, 4>& textMat, bool aa)
      : fontFile_(std::move(fontFile)), mat_(mat), textMat_(textMat), aa_(aa) {}

  virtual RasterGlyphCacheKey getGlyphKey(int code, int xFrac, int yFrac) const = 0;
  virtual std::shared_ptr<const RasterGlyphBitmap> makeGlyph(int code, int xFrac, int yFrac) = 0;

  std::shared_ptr<RasterFontFile> fontFile_;
  std::array<double, 4> mat_;
  std::array<double, 4> textMat_;
  bool aa_;
  int xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;

 private:
  static std::uint64_t nextId() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  const std::uint64_t id_ = nextId();
  std::shared_ptr<RasterGlyphCache> glyphCache_;
  int glyphW_ = 0, glyphH_ = 0;
};
