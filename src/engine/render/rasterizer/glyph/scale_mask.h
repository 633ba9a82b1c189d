#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/rasterizer/bitmap/raster_bitmap.h"
#include "engine/render/rasterizer/core/rasterizer.h"

// The window [wx0, wx1) x [wy0, wy1) of a w by h 1-bit-per-byte mask scaled to scaledWidth by scaledHeight, as a
// mono8 bitmap of coverage bytes. Each output pixel averages the box of source pixels it covers, so only the part
// that will be painted is ever made, whatever the scaled size. Null when the window is empty, or would take more than
// 256 MiB.
std::unique_ptr<RasterBitmap> rasterScaleMask(RasterMaskRowSource source, void* sourceData, int w, int h,
                                              std::int64_t scaledWidth, std::int64_t scaledHeight, std::int64_t wx0,
                                              std::int64_t wy0, std::int64_t wx1, std::int64_t wy1);

// Reverses the row order of width × components pixel rows, and of the alpha plane when there is one, in place.
void vertFlipImage(RasterBitmap& bitmap, int width, int height, int components);
