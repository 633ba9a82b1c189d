#pragma once

#include <cstdint>

#include "engine/render/imagecache/raster_image_cache.h"
#include "engine/render/rasterizer/core/rasterizer.h"
#include "engine/render/rasterizer/image/image_resample.h"

// Bounds of every scaled copy of an image, for the whole process. The application raises them at start-up.
struct ImageScaleLimits {
  static inline std::uint32_t maxScaledWidth = 2048;
  static inline std::uint32_t maxScaledHeight = 2048;
  static inline std::uint32_t scaleBudgetMB = 12;
};

// Shrinks a copy size by fortieths while it exceeds a maximum dimension and the memory budget.
void rasterReduceToBudget(int& w, int& h, int bytesPerPixel);

// Draws an image through a copy scaled to at most its device size, of only the part the clip shows. With an entry
// (whose lock the caller holds), the copy is kept there for the next rendering, and the image is decoded only when
// the entry holds no copy large enough. source may be null to draw from a filled entry alone. Non-zero: the caller
// draws the image the plain way.
RasterError rasterDrawScaledImage(Rasterizer& r, const RasterMatrix& mat, RasterImageCacheEntry* entry,
                                  RasterImageSource source, void* sourceData, RasterColorMode srcMode, bool srcAlpha,
                                  int w, int h);
