/*
 * Declares the three spaces whose components are already device amounts, so they need no
 * parameters and add no fields to the base. GfxColorSpace::create makes them and can share one
 * instance through the document's caches. Each overrides just the row conversions it can do faster
 * than the base, which handles the others by calling the single-colour methods for each pixel.
 */
#pragma once

#include "engine/graphics/color/gfx_color_space.h"

/* CMYK rows use the base loop over getCMYK. */
class GfxDeviceGrayColorSpace : public GfxColorSpace {
 public:
  std::shared_ptr<GfxColorSpace> copy() const override;
  GfxColorSpaceMode getMode() const override { return GfxColorSpaceMode::DeviceGray; }
  void getGray(const GfxColor& color, GfxGray& gray) const override;
  void getRGB(const GfxColor& color, GfxRGB& rgb) const override;
  void getCMYK(const GfxColor& color, GfxCMYK& cmyk) const override;
  int getNComps() const override { return 1; }
  void getDefaultColor(GfxColor& color) const override;
  void getGrayLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const override;
  void getRGBLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const override;
};

/* Only RGB rows are direct; gray and CMYK rows go through the base loop. */
class GfxDeviceRGBColorSpace : public GfxColorSpace {
 public:
  std::shared_ptr<GfxColorSpace> copy() const override;
  GfxColorSpaceMode getMode() const override { return GfxColorSpaceMode::DeviceRGB; }
  void getGray(const GfxColor& color, GfxGray& gray) const override;
  void getRGB(const GfxColor& color, GfxRGB& rgb) const override;
  void getCMYK(const GfxColor& color, GfxCMYK& cmyk) const override;
  int getNComps() const override { return 3; }
  void getDefaultColor(GfxColor& color) const override;
  void getRGBLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const override;
};

/* Gray rows use the base loop. CMYK rows keep the four inks as given, without moving any common
   part into K. */
class GfxDeviceCMYKColorSpace : public GfxColorSpace {
 public:
  std::shared_ptr<GfxColorSpace> copy() const override;
  GfxColorSpaceMode getMode() const override { return GfxColorSpaceMode::DeviceCMYK; }
  void getGray(const GfxColor& color, GfxGray& gray) const override;
  void getRGB(const GfxColor& color, GfxRGB& rgb) const override;
  void getCMYK(const GfxColor& color, GfxCMYK& cmyk) const override;
  int getNComps() const override { return 4; }
  void getDefaultColor(GfxColor& color) const override;
  void getRGBLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const override;
  void getCMYKLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const override;
};
