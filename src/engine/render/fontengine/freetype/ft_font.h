#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

#include "engine/render/fontengine/font/raster_font.h"
#include "engine/render/fontengine/freetype/ft_font_file.h"

// A FreeType face at one transformation. Glyphs are produced at 1024 pixels per em with the scale carried by the
// 16.16 matrices, so fonts of one face never change its character size; each request sets its own transform on
// a face lent by the file (RasterFTFontFile::borrowFace).
class RasterFTFont : public RasterFont {
 public:
  RasterFTFont(std::shared_ptr<RasterFTFontFile> file, const std::array<double, 4>& mat,
               const std::array<double, 4>& textMat);

  std::unique_ptr<RasterPath> getGlyphPath(int code) override;
  bool hasGlyph(int code) const override;
  void normalisePosition(int& xFrac, int& yFrac) const override;

  int getSize() const { return size_; }
  double getTextScale() const { return textScale_; }

 protected:
  RasterGlyphCacheKey getGlyphKey(int code, int xFrac, int yFrac) const override;
  std::shared_ptr<const RasterGlyphBitmap> makeGlyph(int code, int xFrac, int yFrac) override;

 private:
  void computeGlyphBox(FT_Face face);
  FT_Int32 loadFlags(FT_Face face) const;

  RasterFTFontFile& file_;
  int size_ = 1;
  FT_Matrix matrix_{};
  FT_Matrix textMatrix_{};
  double textScale_ = 0;
  // A zero font size or a face without units per em scales everything to nothing: such a font draws nothing.
  bool degenerate_ = false;
};
