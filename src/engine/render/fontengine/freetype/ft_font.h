#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/render/fontengine/font/raster_font.h"
#include "engine/render/fontengine/freetype/ft_font_file.h"

// A FreeType face at one transformation. Glyphs are produced at 1024 pixels per em with the scale carried by the
// 16.16 matrices, so fonts of one face never change its character size; each request sets its own transform on
// a face lent by the file (RasterFTFontFile::borrowFace).
//
// A glyph drawn at several quarter-pixel positions is loaded (and hinted) once: its outline at the font's
// transformation is kept until each position has been rendered from a shifted copy, which gives the pixels that
// loading it at that offset gives. Threads share the store under its own lock, never held while a face is.
class RasterFTFont : public RasterFont {
 public:
  // What the outlines of one font may hold before the store starts afresh.
  static constexpr std::size_t kOutlineBudget = 128 * 1024;

  RasterFTFont(std::shared_ptr<RasterFTFontFile> file, const std::array<double, 4>& mat,
               const std::array<double, 4>& textMat);
  ~RasterFTFont() override;

  std::unique_ptr<RasterPath> getGlyphPath(int code) override;
  bool hasGlyph(int code) const override;
  void normalisePosition(int& xFrac, int& yFrac) const override;

  int getSize() const { return size_; }
  double getTextScale() const { return textScale_; }

 protected:
  RasterGlyphCacheKey getGlyphKey(int code, int xFrac, int yFrac) const override;
  std::shared_ptr<const RasterGlyphBitmap> makeGlyph(int code, int xFrac, int yFrac) override;

 private:
  struct StoredOutline {
    FT_Glyph glyph;
    std::size_t bytes;
    std::uint8_t rendered;  // one bit for each quarter-pixel position made from it
  };

  void computeGlyphBox(FT_Face face);
  FT_Int32 loadFlags(FT_Face face) const;
  // The glyph's outline at the font's transformation, the caller's to free: a copy of the stored one, else loaded
  // through a face (and stored when other positions will want it). Null when the glyph cannot be loaded.
  FT_Glyph outlineFor(int code, int xFrac);
  FT_Glyph takeStored(int code, int xFrac);
  void store(int code, int xFrac, FT_Glyph glyph);
  void clearStore();

  RasterFTFontFile& file_;
  int size_ = 1;
  FT_Matrix matrix_{};
  FT_Matrix textMatrix_{};
  double textScale_ = 0;
  // A zero font size or a face without units per em scales everything to nothing: such a font draws nothing.
  bool degenerate_ = false;

  std::mutex outlinesMutex_;  // guards outlines_ and outlineBytes_
  std::unordered_map<int, StoredOutline> outlines_;
  std::size_t outlineBytes_ = 0;
};
