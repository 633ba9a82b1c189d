#pragma once

#include <cstdint>

#include "engine/render/rasterizer/bitmap/raster_types.h"

// The blend modes, numbered as the graphics state numbers them.
enum class RasterBlendMode : std::uint8_t {
  normal = 0,
  multiply = 1,
  screen = 2,
  overlay = 3,
  darken = 4,
  lighten = 5,
  colorDodge = 6,
  colorBurn = 7,
  hardLight = 8,
  softLight = 9,
  difference = 10,
  exclusion = 11,
  hue = 12,
  saturation = 13,
  color = 14,
  luminosity = 15,
};

// The blend of one pixel: source and destination colours (R, G, B, or grey in element 0) to the blended colour. The
// output device owns the routines; a state names the mode it set together with its routine.
using RasterBlendFunc = void (*)(const RasterColor& src, const RasterColor& dest, RasterColor& blend,
                                 RasterColorMode mode);
