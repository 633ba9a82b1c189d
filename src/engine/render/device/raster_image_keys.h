#pragma once

#include <cstdint>

#include "engine/core/object/editable_value.h"
#include "engine/core/object/object.h"
#include "engine/render/imagecache/raster_image_cache.h"
#include "engine/render/rasterizer/bitmap/raster_types.h"
#include "engine/render/rasterizer/core/raster_state.h"

// What a decoded-image cache entry of the raster device holds. One image object may be stored in several of these
// at once, so each is part of the entry's identity: a picture is read back only in the layout it was written in.
enum class RasterImageLayout : int {
  mask = 1,           // a packed image mask, or its 8-bit coverage copy
  packedSamples = 2,  // the raw packed samples of a one-component image
  streamRGB = 3,      // opaque RGB rows scaled from 8-bit samples, transfer tables applied
  scaledRows = 4,     // scaled rows in a colour mode, with or without alpha
  maskAlpha = 5,      // the alpha bytes of a small image's soft mask, through the mask's colour map
  scaledCopy = 6,     // a whole copy of packed samples or a mask at one size, through one lookup table
};

// The object number that keys an image's entries: the reference's, or the editable object's; 0 for none.
inline int rasterImageObjectNumber(const Object& image) {
  if (image.isRef()) return image.getRefNum();
  if (image.isEditObj() && image.getEditObj()) return image.getEditObj()->getRef().num;
  return 0;
}

inline RasterImageCacheKey rasterImageKey(int objNum, RasterImageLayout layout, RasterColorMode mode = rasterModeMono8,
                                          bool alpha = false, bool aaClip = false, std::uint64_t bakedTransfer = 0) {
  int variant = static_cast<int>(layout);
  if (layout == RasterImageLayout::scaledRows) variant |= static_cast<int>(mode) << 4 | alpha << 6 | aaClip << 7;
  return {objNum, variant, bakedTransfer};
}

// A digest of transfer tables (FNV-1a over their bytes); 0 stands for tables that change nothing.
inline std::uint64_t rasterTransferDigest(const RasterState& st) {
  static const RasterTransfer identity = rasterIdentityTransfer();
  if (st.rgbTransferR == identity && st.rgbTransferG == identity && st.rgbTransferB == identity &&
      st.grayTransfer == identity)
    return 0;
  std::uint64_t h = 1469598103934665603ull;
  for (const RasterTransfer* t : {&st.rgbTransferR, &st.rgbTransferG, &st.rgbTransferB, &st.grayTransfer})
    for (const std::uint8_t b : *t) h = (h ^ b) * 1099511628211ull;
  return h ? h : 1;
}
