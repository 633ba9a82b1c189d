/*
 * Declares three spaces that turn CIE-based colours into gray, RGB and CMYK for the devices.
 * GfxColorSpace::parse picks one by family name and hands its array to the static parse here, and
 * callers then work through the base interface. None of the three overrides the row conversions,
 * so image rows take the base's pixel-by-pixel path, with getNComps() as the stride through the
 * samples. The dictionary values sit in private fields with neutral starting values and are read
 * through const getters.
 */
#pragma once

#include <array>

#include "engine/graphics/color/gfx_color_space.h"

// The CIE-based spaces. Calibration is not applied: CalGray and CalRGB convert as the device spaces do, and Lab
// goes to RGB through the standard XYZ matrix relative to its white point.
class GfxCalGrayColorSpace : public GfxColorSpace {
 public:
  // Null after a report when arr is not [/CalGray dict].
  static std::shared_ptr<GfxColorSpace> parse(const Array& arr);

  std::shared_ptr<GfxColorSpace> copy() const override;
  GfxColorSpaceMode getMode() const override { return GfxColorSpaceMode::CalGray; }
  void getGray(const GfxColor& color, GfxGray& gray) const override;
  void getRGB(const GfxColor& color, GfxRGB& rgb) const override;
  void getCMYK(const GfxColor& color, GfxCMYK& cmyk) const override;
  int getNComps() const override { return 1; }
  void getDefaultColor(GfxColor& color) const override;

  std::array<double, 3> getWhite() const { return white_; }
  std::array<double, 3> getBlack() const { return black_; }
  double getGamma() const { return gamma_; }

 private:
  std::array<double, 3> white_{1, 1, 1}, black_{0, 0, 0};
  double gamma_ = 1;
};

class GfxCalRGBColorSpace : public GfxColorSpace {
 public:
  // Takes neither resolver, caches nor depth, unlike the families that can contain another space.
  // GfxColorSpace::parse does the caching and keying of the result.
  static std::shared_ptr<GfxColorSpace> parse(const Array& arr);

  std::shared_ptr<GfxColorSpace> copy() const override;
  GfxColorSpaceMode getMode() const override { return GfxColorSpaceMode::CalRGB; }
  void getGray(const GfxColor& color, GfxGray& gray) const override;
  void getRGB(const GfxColor& color, GfxRGB& rgb) const override;
  void getCMYK(const GfxColor& color, GfxCMYK& cmyk) const override;
  int getNComps() const override { return 3; }
  void getDefaultColor(GfxColor& color) const override;

  std::array<double, 3> getWhite() const { return white_; }
  std::array<double, 3> getBlack() const { return black_; }
  std::array<double, 3> getGamma() const { return gamma_; }
  std::array<double, 9> getMatrix() const { return mat_; }

 private:
  // One gamma per component, where CalGray has a single number.
  std::array<double, 3> white_{1, 1, 1}, black_{0, 0, 0}, gamma_{1, 1, 1};
  // Starts as the 3x3 identity.
  std::array<double, 9> mat_{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

class GfxLabColorSpace : public GfxColorSpace {
 public:
  static std::shared_ptr<GfxColorSpace> parse(const Array& arr);

  std::shared_ptr<GfxColorSpace> copy() const override;
  GfxColorSpaceMode getMode() const override { return GfxColorSpaceMode::Lab; }
  void getGray(const GfxColor& color, GfxGray& gray) const override;
  void getRGB(const GfxColor& color, GfxRGB& rgb) const override;
  void getCMYK(const GfxColor& color, GfxCMYK& cmyk) const override;
  int getNComps() const override { return 3; }
  void getDefaultColor(GfxColor& color) const override;
  // The base would give 0 to 1 for each component, which does not suit Lab: L* runs from 0 to 100,
  // and a* and b* have ranges of their own that can go below zero.
  void getDefaultRanges(double* decodeLow, double* decodeRange, int maxImgPixel) const override;

  double getAMin() const { return aMin_; }
  double getAMax() const { return aMax_; }
  double getBMin() const { return bMin_; }
  double getBMax() const { return bMax_; }

 private:
  std::array<double, 3> white_{1, 1, 1}, black_{0, 0, 0};
  // -100 to 100 is also what PDF prescribes for a Lab dictionary without a Range entry.
  double aMin_ = -100, aMax_ = 100, bMin_ = -100, bMax_ = 100;
  std::array<double, 3> k_{1, 1, 1};
};
