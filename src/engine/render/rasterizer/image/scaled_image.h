#pragma once

#include <cstdint>

#include "engine/render/imagecache/raster_image_cache.h"
#include "engine/render/rasterizer/core/rasterizer.h"
#include "engine/render/rasterizer/image/image_resample.h"

// Bounds of every scaled copy of an image, for the whole process. The program and the probe raise them at start-up.
struct ImageScaleLimits {
  static inline std::uint32_t maxScaledWidth = 2048;
  static inline std::uint32_t maxScaledHeight = 2048;
  static inline std::uint32_t scaleBudgetMB = 12;

  // The desktop's bounds, which let the rasterizer keep large scaled copies, as a desktop viewer can afford.
  static void raiseForDesktop();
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

// Where whole scaled copies of an image are kept, so that later draws at one size take the copy instead of scaling
// the image's samples again. The key is the image's; each copy's size and lookup table are folded into it.
struct RasterScaledCopies {
  RasterImageCache* cache = nullptr;
  RasterImageCacheKey key;
};

// Opaque images written straight into an RGB8 bitmap, without the pipe: a stream of 8-bit RGB or CMYK samples,
// with the transfer tables applied (and baked into the entry's copy). CMYK converts through cmykToRGB when given.
RasterError rasterBlitStreamImage(Rasterizer& r, const RasterMatrix& mat, Stream& stream, int w, int h, int nComps,
                                  const RasterTransferSet* transfer, RasterImageCacheEntry* entry,
                                  RasterCMYKToRGB cmykToRGB = nullptr);
// An opaque one-component image of 1, 4 or 8 bits per sample, through a lookup table of 1 (mono8) or 3 (RGB8) bytes
// per sample value. The entry keeps the raw packed samples; the transfer tables go into the lookup table. A whole
// device-size copy smaller than the packed samples is kept in copies, when given with an entry.
RasterError rasterBlitIndexedImage(Rasterizer& r, Stream& stream, int w, int h, const RasterMatrix& mat,
                                   RasterColorMode srcMode, const std::uint8_t* lookup, int bitsPerComp,
                                   const RasterTransferSet* transfer, RasterImageCacheEntry* entry,
                                   const RasterScaledCopies* copies = nullptr);
// An image mask in the fill colour; the entry keeps the packed mask, and copies as for indexed images. A mask beyond
// the memory budget is not kept: only the part that the clip shows is scaled from its rows. stream may be null when
// the entry is filled.
RasterError rasterFillScaledImageMask(Rasterizer& r, Stream* stream, const RasterMatrix& mat, int w, int h, bool invert,
                                      RasterImageCacheEntry* entry, const RasterScaledCopies* copies = nullptr);
