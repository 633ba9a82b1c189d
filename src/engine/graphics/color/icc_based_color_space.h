#pragma once

#include <array>

#include "engine/graphics/color/gfx_color_space.h"

// A space with an ICC profile. Profiles are not applied: colours convert through the alternate space, which always
// has N components (the device space of N stands in for a missing or mismatched Alternate).
class GfxICCBasedColorSpace : public GfxColorSpace {
 public:
  // arr is [/ICCBased stream]; null after a report.
  static std::shared_ptr<GfxColorSpace> parse(const Array& arr, RefResolver* xref, GfxCaches* caches, int depth);

  GfxICCBasedColorSpace(int nComps, std::shared_ptr<GfxColorSpace> alt, Ref profileRef);

  std::shared_ptr<GfxColorSpace> copy() const override;
  GfxColorSpaceMode getMode() const override { return GfxColorSpaceMode::ICCBased; }
  void getGray(const GfxColor& color, GfxGray& gray) const override { alt_->getGray(color, gray); }
  void getRGB(const GfxColor& color, GfxRGB& rgb) const override { alt_->getRGB(color, rgb); }
  void getCMYK(const GfxColor& color, GfxCMYK& cmyk) const override { alt_->getCMYK(color, cmyk); }
  int getNComps() const override { return nComps_; }
  void getDefaultColor(GfxColor& color) const override;
  void getDefaultRanges(double* decodeLow, double* decodeRange, int maxImgPixel) const override;
  void getGrayLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const override;
  void getRGBLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const override;
  void getCMYKLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const override;

  const std::shared_ptr<GfxColorSpace>& getAlt() const { return alt_; }
  Ref getProfileRef() const { return profileRef_; }
  double getRangeMin(int i) const { return rangeMin_[i]; }
  double getRangeMax(int i) const { return rangeMax_[i]; }

 private:
  int nComps_;
  std::shared_ptr<GfxColorSpace> alt_;
  std::array<double, 4> rangeMin_{0, 0, 0, 0}, rangeMax_{1, 1, 1, 1};
  Ref profileRef_;
};
