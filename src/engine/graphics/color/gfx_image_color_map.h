#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/graphics/color/gfx_color_space.h"

// How one image's samples become colours: the decode step of every possible sample value is precomputed, and for
// palettes, tints and other single-component spaces the whole conversion, so that rows convert by table lookups.
// Immutable after construction; threads share it through shared_ptr.
class GfxImageColorMap {
 public:
  // bits per component 1 to 16; decode is null or the image's Decode array. Check isOk() afterwards.
  GfxImageColorMap(int bits, const Object& decode, std::shared_ptr<GfxColorSpace> colorSpace);
  GfxImageColorMap(const GfxImageColorMap&) = delete;
  GfxImageColorMap& operator=(const GfxImageColorMap&) = delete;

  bool isOk() const { return ok_; }
  const std::shared_ptr<GfxColorSpace>& getColorSpace() const { return colorSpace_; }
  int getNumPixelComps() const { return nComps_; }
  int getBits() const { return bits_; }
  double getDecodeLow(int i) const { return decodeLow_[i]; }
  double getDecodeHigh(int i) const { return decodeLow_[i] + decodeRange_[i]; }

  // One pixel: getNumPixelComps() samples, each reduced to at most 8 bits.
  void getColor(std::span<const std::uint8_t> pixel, GfxColor& color) const;
  void getGray(std::span<const std::uint8_t> pixel, GfxGray& gray) const;
  void getRGB(std::span<const std::uint8_t> pixel, GfxRGB& rgb) const;
  void getCMYK(std::span<const std::uint8_t> pixel, GfxCMYK& cmyk) const;

  // A row of n pixels of getNumPixelComps() samples each, to 8-bit gray, RGB (3 bytes) or CMYK (4 bytes).
  void getGrayLine(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, int n) const;
  void getRGBLine(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, int n) const;
  void getCMYKLine(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, int n) const;

 private:
  // The space that converts the looked-up components: the base of a palette, the alternate of a tint, or the
  // image's own space.
  const GfxColorSpace& convertingSpace() const { return colorSpace2_ ? *colorSpace2_ : *colorSpace_; }
  int convertingComps() const { return colorSpace2_ ? nComps2_ : nComps_; }
  void lookupComponents(std::span<const std::uint8_t> pixel, GfxColor& color) const;
  void decodeRow(std::span<const std::uint8_t> in, int n, std::vector<GfxColorComp>& comps) const;
  void buildDirectTables();

  bool ok_ = true;
  int bits_;
  int maxPixel_;
  std::shared_ptr<GfxColorSpace> colorSpace_;
  int nComps_ = 0;
  std::array<double, 32> decodeLow_{}, decodeRange_{};
  // lookup_[i * (maxPixel_ + 1) + j]: component i of sample value j.
  std::vector<GfxColorComp> lookup_;
  const GfxColorSpace* colorSpace2_ = nullptr;
  int nComps2_ = 0;
  // lookup2_[k * (maxPixel_ + 1) + j]: component k in colorSpace2_ of sample value j.
  std::vector<GfxColorComp> lookup2_;
  // For single-sample pixels: the finished 8-bit gray, RGB and CMYK of every sample value.
  std::vector<std::uint8_t> grayTable_, rgbTable_, cmykTable_;
};
