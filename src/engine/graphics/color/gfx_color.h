#pragma once

#include <array>
#include <cmath>
#include <cstdint>

// Colour components in 16.16 fixed point: 65536 is full intensity.
using GfxColorComp = std::int32_t;

inline constexpr GfxColorComp gfxColorComp1 = 0x10000;
// The most components a colour can have (a DeviceN space of 32 colorants).
inline constexpr int gfxColorMaxComps = 32;

// A double as a colour unit, truncated toward zero. Saturates instead of overflowing, and not-a-number gives 0,
// because tint and shading functions can answer anything.
inline GfxColorComp dblToColComp(double x) {
  double v = x * gfxColorComp1;
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<GfxColorComp>(v);
}
inline double colCompToDbl(GfxColorComp x) { return static_cast<double>(x) / gfxColorComp1; }
// A unit value as a byte, rounded: 65536 -> 255.
inline std::uint8_t colCompToByte(GfxColorComp x) {
  if (x <= 0) return 0;
  if (x >= gfxColorComp1) return 255;
  return static_cast<std::uint8_t>((x * 255 + 0x8000) >> 16);
}
inline GfxColorComp byteToColComp(std::uint8_t b) { return (b << 8) + b + (b >> 7); }
inline GfxColorComp clipColorComp(GfxColorComp x) { return x < 0 ? 0 : x > gfxColorComp1 ? gfxColorComp1 : x; }
inline double clip01(double x) { return x < 0 ? 0 : x > 1 ? 1 : x; }

struct GfxColor {
  std::array<GfxColorComp, gfxColorMaxComps> c{};
  friend bool operator==(const GfxColor&, const GfxColor&) = default;
};

using GfxGray = GfxColorComp;

struct GfxRGB {
  GfxColorComp r = 0, g = 0, b = 0;
  friend bool operator==(const GfxRGB&, const GfxRGB&) = default;
};

struct GfxCMYK {
  GfxColorComp c = 0, m = 0, y = 0, k = 0;
  friend bool operator==(const GfxCMYK&, const GfxCMYK&) = default;
};
