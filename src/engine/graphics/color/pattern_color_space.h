#pragma once

#include "engine/graphics/color/gfx_color_space.h"

// The Pattern space: colours are patterns; an uncoloured pattern takes its colour from the underlying space.
class GfxPatternColorSpace : public GfxColorSpace {
 public:
  // arr is [/Pattern underlying?]; null after a report.
  static std::shared_ptr<GfxColorSpace> parse(const Array& arr, RefResolver* xref, GfxCaches* caches, int depth);

  explicit GfxPatternColorSpace(std::shared_ptr<GfxColorSpace> under) : under_(std::move(under)) {}

  std::shared_ptr<GfxColorSpace> copy() const override;
  GfxColorSpaceMode getMode() const override { return GfxColorSpaceMode::Pattern; }
  void getGray(const GfxColor& color, GfxGray& gray) const override;
  void getRGB(const GfxColor& color, GfxRGB& rgb) const override;
  void getCMYK(const GfxColor& color, GfxCMYK& cmyk) const override;
  int getNComps() const override { return 0; }
  void getDefaultColor(GfxColor& color) const override { (void)color; }

  const std::shared_ptr<GfxColorSpace>& getUnder() const { return under_; }

 private:
  std::shared_ptr<GfxColorSpace> under_;
};
