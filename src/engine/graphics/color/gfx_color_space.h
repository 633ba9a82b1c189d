#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/object/object.h"
#include "engine/core/object/ref.h"
#include "engine/graphics/color/gfx_color.h"

struct GfxCaches;

// The numbers are the engine's own and stay as they are.
enum class GfxColorSpaceMode : int {
  DeviceGray = 0,
  CalGray = 1,
  DeviceRGB = 2,
  CalRGB = 3,
  DeviceCMYK = 4,
  Lab = 5,
  ICCBased = 6,
  Indexed = 7,
  Separation = 8,
  DeviceN = 9,
  Pattern = 10,
};

// A colour space: turns colour operands and image samples into gray, RGB or CMYK for the devices. Immutable once
// parsed, so rendering threads share spaces freely through shared_ptr.
class GfxColorSpace {
 public:
  GfxColorSpace() = default;
  GfxColorSpace(const GfxColorSpace&) = default;
  GfxColorSpace& operator=(const GfxColorSpace&) = delete;
  virtual ~GfxColorSpace() = default;

  // The space named or described by obj, or null after a report. Indirect spaces come from and enter the caches
  // when they are given; depth counts the nesting so that a space that contains itself ends.
  static std::shared_ptr<GfxColorSpace> parse(const Object& obj, RefResolver* xref, GfxCaches* caches, int depth = 0);
  // One of the device spaces (DeviceGray, DeviceRGB, DeviceCMYK, or Pattern without an underlying space), shared
  // through the document's caches when they are given.
  static std::shared_ptr<GfxColorSpace> create(GfxColorSpaceMode mode, GfxCaches* caches);

  virtual std::shared_ptr<GfxColorSpace> copy() const = 0;
  virtual GfxColorSpaceMode getMode() const = 0;
  virtual void getGray(const GfxColor& color, GfxGray& gray) const = 0;
  virtual void getRGB(const GfxColor& color, GfxRGB& rgb) const = 0;
  virtual void getCMYK(const GfxColor& color, GfxCMYK& cmyk) const = 0;
  virtual int getNComps() const = 0;
  virtual void getDefaultColor(GfxColor& color) const = 0;
  // For images: component i of a sample s decodes to decodeLow[i] + s * decodeRange[i] / maxImgPixel.
  virtual void getDefaultRanges(double* decodeLow, double* decodeRange, int maxImgPixel) const;
  virtual bool isNonMarking() const { return false; }

  // Row conversions of n pixels packed as getNComps() components each, to 8-bit gray, RGB (3 bytes) or CMYK
  // (4 bytes) pixels. The base converts pixel by pixel; the device spaces convert whole rows.
  virtual void getGrayLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const;
  virtual void getRGBLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const;
  virtual void getCMYKLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const;

  // Bit i set: the space paints colorant i of CMYK (overprinting).
  int getOverprintMask() const { return overprintMask_; }
  // The object the space was cached under: (0, 0) when not cached, (0, mode) for a document's device spaces.
  Ref getKey() const { return key_; }
  void setKey(Ref key) { key_ = key; }

 protected:
  int overprintMask_ = 0x0f;

 private:
  Ref key_{0, 0};
};
