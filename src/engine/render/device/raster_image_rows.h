#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/stream/image_stream.h"
#include "engine/render/rasterizer/bitmap/raster_bitmap.h"
#include "engine/render/rasterizer/bitmap/raster_types.h"

class GfxImageColorMap;

// The gray (one byte) or R, G, B (three bytes) of every sample value of a one-component image of at most 8 bits,
// through its colour map; empty for other images.
std::vector<std::uint8_t> rasterImageLookup(const GfxImageColorMap& colorMap, bool mono);

// The rows of an image mask for the rasterizer's mask filling: 1 where the mask paints, 0 where it leaves.
class RasterOutImageMaskData {
 public:
  RasterOutImageMaskData(Stream& stream, int width, int height, bool invert);

  // A RasterMaskRowSource over a RasterOutImageMaskData.
  static bool next(void* self, std::uint8_t* row);
  // Reads and drops the rows not yet read, so that an inline image's content goes on behind it.
  void skipRest();

 private:
  ImageStream reader_;
  int width_, height_;
  int row_ = 0;
  std::uint8_t invert_;
};

// The rows of an image in the device's colour mode (gray, or R, G, B also for BGR8 devices) for the rasterizer's
// image drawing, with alpha from colour-key ranges or from a mask bitmap of the image's size when one is set. A
// masked image's rows are these with the mask set.
class RasterOutImageData {
 public:
  // mono: rows of gray bytes, else of R, G, B. The stream is read from where it stands.
  RasterOutImageData(Stream& stream, int width, int height, const GfxImageColorMap& colorMap, bool mono);

  // Pixels whose every sample lies within its [min, max] pair are transparent.
  void setColorKey(std::span<const int> ranges);
  // Alpha from a mono1 (bit set: opaque) or mono8 mask of width x height pixels.
  void setMask(const RasterBitmap* mask);
  // Colours that were blended with matte by the mono8 alpha of width x height pixels are un-blended: for alpha m
  // above 0 each component c becomes matte + (c - matte) x 255 / m.
  void setMatte(const RasterBitmap* alpha, const RasterColor& matte);

  // A RasterImageSource over a RasterOutImageData.
  static bool next(void* self, std::uint8_t* colorLine, std::uint8_t* alphaLine);
  void skipRest();
  bool isOk() const { return reader_.isOk(); }

 private:
  enum class Conversion { lookup, colorMap, rgb, rgbInverted, cmyk, cmykInverted };
  static Conversion chooseConversion(const GfxImageColorMap& colorMap, bool haveLookup);
  void convert(const std::uint8_t* samples, std::uint8_t* out);
  void alphaRow(const std::uint8_t* samples, std::uint8_t* out) const;
  void unblendMatte(std::uint8_t* out) const;

  ImageStream reader_;
  const GfxImageColorMap& colorMap_;
  int width_, height_, nComps_;
  bool mono_;
  int row_ = 0;
  std::vector<std::uint8_t> lookup_;
  Conversion conversion_;
  std::vector<int> colorKey_;
  const RasterBitmap* mask_ = nullptr;
  const RasterBitmap* matteAlpha_ = nullptr;
  RasterColor matte_ = {0, 0, 0};
  std::vector<std::uint8_t> scratch_;
};
