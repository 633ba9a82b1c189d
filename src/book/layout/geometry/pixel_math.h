#pragma once

#include <cmath>
#include <limits>

// A coordinate truncated toward zero, as the window system's integers take it. Values beyond 32 bits, which only
// damaged page boxes produce, stop at the limits instead of overflowing.
inline int TruncatePixel(double v) {
  if (std::isnan(v)) return 0;
  constexpr double kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  if (v >= kMax) return std::numeric_limits<int>::max();
  if (v <= kMin) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// An angle in 0..359.
inline int ReduceAngle(int degrees) { return ((degrees % 360) + 360) % 360; }

// Lengths at a scale in pixels per inch; the points per pixel are taken at single precision first.
inline float PointsToPixelsAt(float scale, float points) {
  float pointsPerPixel = 72.0f / scale;
  return points / pointsPerPixel;
}
inline float PixelsToPointsAt(float scale, float pixels) {
  float pointsPerPixel = 72.0f / scale;
  return pointsPerPixel * pixels;
}
