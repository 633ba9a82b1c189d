#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

// The rasterizer's shared vocabulary: coordinates, colour modes, colour values, result codes and the small numeric
// functions whose exact rounding every drawing operation relies on.

// Device space has its origin at the top-left pixel corner, x to the right and y downwards.
using RasterCoord = double;

// x' = m[0]·x + m[2]·y + m[4], y' = m[1]·x + m[3]·y + m[5].
using RasterMatrix = std::array<RasterCoord, 6>;

enum RasterColorMode : int {
  rasterModeMono1 = 0,  // one bit per pixel, leftmost pixel in the high bit; a set bit is white
  rasterModeMono8 = 1,  // one grey byte per pixel
  rasterModeRGB8 = 2,   // R, G, B
  rasterModeBGR8 = 3,   // B, G, R in memory; a RasterColor still holds R, G, B
};

inline constexpr std::array<int, 4> rasterModeComps = {1, 1, 3, 3};

// One colour value. Mono modes use element 0 only; both three-component modes hold red, green, blue.
using RasterColor = std::array<std::uint8_t, 3>;

using RasterError = int;
inline constexpr RasterError rasterOk = 0;
inline constexpr RasterError rasterErrNoCurPt = 1;
inline constexpr RasterError rasterErrEmptyPath = 2;
inline constexpr RasterError rasterErrBogusPath = 3;
inline constexpr RasterError rasterErrNoSave = 4;
inline constexpr RasterError rasterErrCacheStream = 5;
inline constexpr RasterError rasterErrNoGlyph = 6;
inline constexpr RasterError rasterErrModeMismatch = 7;
inline constexpr RasterError rasterErrSingularMatrix = 8;

enum RasterClipResult : int {
  rasterClipAllInside = 0,
  rasterClipAllOutside = 1,
  rasterClipPartial = 2,
};

// Device coordinates saturate here when they become integers. Matrices reach 1e10, far beyond any bitmap; the bound
// leaves room for the small offsets and the factor of four that the scan converter adds without overflowing.
inline constexpr int rasterIntLimit = 1 << 28;

// Converts a real already rounded to an integer value, saturating; a NaN becomes 0.
inline int rasterSaturate(double v) {
  if (!(v == v)) return 0;
  if (v >= rasterIntLimit) return rasterIntLimit;
  if (v <= -rasterIntLimit) return -rasterIntLimit;
  return static_cast<int>(v);
}

// Without a library call: these run for every crossing of every row.
inline int rasterFloor(RasterCoord x) {
  if (x > -rasterIntLimit && x < rasterIntLimit) {
    const int i = static_cast<int>(x);
    return i - (x < i);
  }
  return rasterSaturate(x);
}
inline int rasterCeil(RasterCoord x) {
  if (x > -rasterIntLimit && x < rasterIntLimit) {
    const int i = static_cast<int>(x);
    return i + (x > i);
  }
  return rasterSaturate(x);
}
// Halves round upwards, also for negative values.
inline int rasterRound(RasterCoord x) { return rasterFloor(x + 0.5); }
inline int rasterFloorNext(RasterCoord x) { return rasterFloor(x) + 1; }

// Image and mask edges: with adjustment an edge goes to the nearest pixel boundary, a half rounding downwards.
inline int snapLowerEdge(bool adjust, RasterCoord x) { return adjust ? rasterCeil(x + 0.5) - 1 : rasterFloor(x); }
inline int snapUpperEdge(bool adjust, RasterCoord x) { return adjust ? rasterCeil(x + 0.5) - 1 : rasterFloor(x) + 1; }

inline RasterCoord rasterDist(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1) {
  const RasterCoord dx = x1 - x0;
  const RasterCoord dy = y1 - y0;
  if (dy == 0) return std::fabs(dx);
  if (dx == 0) return std::fabs(dy);
  return std::sqrt(dx * dx + dy * dy);
}

inline bool rasterCheckDet(RasterCoord m0, RasterCoord m1, RasterCoord m2, RasterCoord m3, RasterCoord epsilon) {
  return std::fabs(m0 * m3 - m1 * m2) >= epsilon;
}

inline constexpr int clip255(int x) { return x < 0 ? 0 : x > 255 ? 255 : x; }

// The rounded quotient of a product of two bytes by 255.
inline constexpr int div255(int x) { return (x + (x >> 8) + 128) >> 8; }

inline bool rasterIsFinite(RasterCoord x) { return std::isfinite(x); }
