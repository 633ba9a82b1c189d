#pragma once

#include <algorithm>
#include <cmath>

// Device coordinates to whole pixels. Coordinates from a file can be anything: values beyond any surface are held at
// a bound that no sum of a few of them overflows, and a value that is not a number lands far off every surface.
inline constexpr double kCanvasPixelBound = 1 << 28;

inline int canvasPixel(double z) {
  if (std::isnan(z)) return -static_cast<int>(kCanvasPixelBound);
  return static_cast<int>(std::clamp(z, -kCanvasPixelBound, kCanvasPixelBound));
}
inline int canvasFloor(double z) { return canvasPixel(std::floor(z)); }
inline int canvasCeil(double z) { return canvasPixel(std::ceil(z)); }
inline int canvasRoundHalfUp(double z) { return canvasPixel(std::floor(z + 0.5)); }
