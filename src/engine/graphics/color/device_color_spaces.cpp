/*
 * Converts colours given directly as gray, RGB or CMYK amounts, in 16.16 fixed point, into each of
 * the three output forms. Single colours are clipped to 0..65536 on the way out, while the row
 * versions go straight to bytes and rely on the byte conversion to clamp. CMYK to RGB is the one
 * conversion not done by simple arithmetic: both its single and row forms reduce the inks to bytes
 * and pass them to convertCMYKRowToRGB, so they agree.
 */
#include "engine/graphics/color/device_color_spaces.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/color/cmyk_to_rgb.h"

namespace {

// Rounds to nearest for values from 0 up. Negative values may round differently, but the callers
// clip them to 0 afterwards.
GfxColorComp rnd(double x) { return static_cast<GfxColorComp>(x + 0.5); }

// Clips before multiplying, so the product stays within 32 bits, then rounds to nearest by adding
// half: 32768 gives 128 and 65536 gives 255.
std::uint8_t compToByteTrunc(GfxColorComp v) {
  return static_cast<std::uint8_t>((clipColorComp(v) * 255 + 0x8000) >> 16);
}

}  // namespace

//----- DeviceGray

std::shared_ptr<GfxColorSpace> GfxDeviceGrayColorSpace::copy() const {
  return std::make_shared<GfxDeviceGrayColorSpace>(*this);
}

void GfxDeviceGrayColorSpace::getGray(const GfxColor& color, GfxGray& gray) const { gray = clipColorComp(color.c[0]); }

void GfxDeviceGrayColorSpace::getRGB(const GfxColor& color, GfxRGB& rgb) const {
  rgb.r = rgb.g = rgb.b = clipColorComp(color.c[0]);
}

void GfxDeviceGrayColorSpace::getCMYK(const GfxColor& color, GfxCMYK& cmyk) const {
  // Gray is carried by K alone, so neutral tones use no coloured ink.
  cmyk = {0, 0, 0, clipColorComp(gfxColorComp1 - color.c[0])};
}

void GfxDeviceGrayColorSpace::getDefaultColor(GfxColor& color) const { color.c[0] = 0; }

void GfxDeviceGrayColorSpace::getGrayLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const {
  for (int i = 0; i < n; ++i) out[i] = colCompToByte(in[i]);
}

void GfxDeviceGrayColorSpace::getRGBLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const {
  for (int i = 0; i < n; ++i) out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = colCompToByte(in[i]);
}

//----- DeviceRGB

std::shared_ptr<GfxColorSpace> GfxDeviceRGBColorSpace::copy() const {
  return std::make_shared<GfxDeviceRGBColorSpace>(*this);
}

void GfxDeviceRGBColorSpace::getGray(const GfxColor& color, GfxGray& gray) const {
  // The weights add up to 1, so equal components keep their value as gray.
  gray = clipColorComp(rnd(0.3 * color.c[0] + 0.59 * color.c[1] + 0.11 * color.c[2]));
}

void GfxDeviceRGBColorSpace::getRGB(const GfxColor& color, GfxRGB& rgb) const {
  rgb = {clipColorComp(color.c[0]), clipColorComp(color.c[1]), clipColorComp(color.c[2])};
}

void GfxDeviceRGBColorSpace::getCMYK(const GfxColor& color, GfxCMYK& cmyk) const {
  GfxColorComp c = clipColorComp(gfxColorComp1 - color.c[0]);
  GfxColorComp m = clipColorComp(gfxColorComp1 - color.c[1]);
  GfxColorComp y = clipColorComp(gfxColorComp1 - color.c[2]);
  // The part common to all three inks moves into K. RGB (49152, 32768, 16384) gives inks 16384,
  // 32768 and 49152, so K is 16384 and the result is (0, 16384, 32768, 16384). Since the inks are
  // clipped first, no difference is negative.
  GfxColorComp k = std::min({c, m, y});
  cmyk = {c - k, m - k, y - k, k};
}

void GfxDeviceRGBColorSpace::getDefaultColor(GfxColor& color) const { color.c[0] = color.c[1] = color.c[2] = 0; }

void GfxDeviceRGBColorSpace::getRGBLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const {
  for (int i = 0; i < 3 * n; ++i) out[i] = colCompToByte(in[i]);
}

//----- DeviceCMYK

std::shared_ptr<GfxColorSpace> GfxDeviceCMYKColorSpace::copy() const {
  return std::make_shared<GfxDeviceCMYKColorSpace>(*this);
}

void GfxDeviceCMYKColorSpace::getGray(const GfxColor& color, GfxGray& gray) const {
  const auto& c = color.c;
  // Each ink takes its luminance share off white: C 65536 with K 16384 leaves 29491. Heavy mixes
  // fall below zero and clip to black.
  gray = clipColorComp(rnd(gfxColorComp1 - c[3] - 0.3 * c[0] - 0.59 * c[1] - 0.11 * c[2]));
}

void GfxDeviceCMYKColorSpace::getRGB(const GfxColor& color, GfxRGB& rgb) const {
  std::uint8_t in[4];
  for (int i = 0; i < 4; ++i) in[i] = compToByteTrunc(color.c[i]);
  std::uint8_t out[3];
  convertCMYKRowToRGB(in, out, 1);
  // The result has 8-bit precision; byteToColComp maps 255 back to exactly 65536.
  rgb = {byteToColComp(out[0]), byteToColComp(out[1]), byteToColComp(out[2])};
}

void GfxDeviceCMYKColorSpace::getCMYK(const GfxColor& color, GfxCMYK& cmyk) const {
  cmyk = {clipColorComp(color.c[0]), clipColorComp(color.c[1]), clipColorComp(color.c[2]), clipColorComp(color.c[3])};
}

void GfxDeviceCMYKColorSpace::getDefaultColor(GfxColor& color) const {
  color.c[0] = color.c[1] = color.c[2] = 0;
  // Black is full K here, since all zeros would mean no ink and so white.
  color.c[3] = gfxColorComp1;
}

void GfxDeviceCMYKColorSpace::getRGBLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const {
  // The converter wants bytes, so the row is reduced into a temporary of 4 * n entries; in must
  // hold at least as many components.
  std::vector<std::uint8_t> bytes(4 * static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = compToByteTrunc(in[i]);
  convertCMYKRowToRGB(bytes, out, n);
}

void GfxDeviceCMYKColorSpace::getCMYKLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const {
  for (int i = 0; i < 4 * n; ++i) out[i] = colCompToByte(in[i]);
}
