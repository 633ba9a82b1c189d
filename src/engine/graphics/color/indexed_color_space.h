#pragma once

#include <vector>

#include "engine/graphics/color/gfx_color_space.h"

// A palette of up to 256 colours of a base space.
class GfxIndexedColorSpace : public GfxColorSpace {
 public:
  // arr is [/Indexed base hival lookup]; null after a report.
  static std::shared_ptr<GfxColorSpace> parse(const Array& arr, RefResolver* xref, GfxCaches* caches, int depth);

  // lookup holds (indexHigh + 1) entries of base->getNComps() bytes.
  GfxIndexedColorSpace(std::shared_ptr<GfxColorSpace> base, int indexHigh, std::vector<std::uint8_t> lookup);

  std::shared_ptr<GfxColorSpace> copy() const override;
  GfxColorSpaceMode getMode() const override { return GfxColorSpaceMode::Indexed; }
  void getGray(const GfxColor& color, GfxGray& gray) const override;
  void getRGB(const GfxColor& color, GfxRGB& rgb) const override;
  void getCMYK(const GfxColor& color, GfxCMYK& cmyk) const override;
  int getNComps() const override { return 1; }
  void getDefaultColor(GfxColor& color) const override { color.c[0] = 0; }
  void getDefaultRanges(double* decodeLow, double* decodeRange, int maxImgPixel) const override;

  const std::shared_ptr<GfxColorSpace>& getBase() const { return base_; }
  int getIndexHigh() const { return indexHigh_; }
  const std::vector<std::uint8_t>& getLookup() const { return lookup_; }
  // The base colour of palette entry index, clamped into the palette.
  void mapColorToBase(const GfxColor& color, GfxColor& baseColor) const;

 private:
  std::shared_ptr<GfxColorSpace> base_;
  int indexHigh_;
  std::vector<std::uint8_t> lookup_;
};
