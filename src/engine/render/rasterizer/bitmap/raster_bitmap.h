#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/render/rasterizer/bitmap/raster_types.h"

// A pixel buffer with an optional alpha plane: every renderer ends in one. Row y of the image starts at
// data + y × rowSize, so a bitmap stored bottom-up (the row order of device-independent bitmaps) has a negative
// rowSize and data at the last row of its buffer. The alpha plane is always top-down with stride width. A bitmap is
// used by one rendering at a time and has no lock.
class RasterBitmap {
 public:
  // Null when the size cannot be held: a width or height below 1, or a row that does not fit 32 bits.
  static std::unique_ptr<RasterBitmap> create(int width, int height, int rowPad, RasterColorMode mode, bool alpha,
                                              bool topDown = true);

  // The bytes one row of the mode needs for a width, before padding; -1 when the mode cannot hold the width.
  static int rowBytes(int width, RasterColorMode mode);

  RasterBitmap(const RasterBitmap&) = delete;
  RasterBitmap& operator=(const RasterBitmap&) = delete;

  int getWidth() const { return width; }
  int getHeight() const { return height; }
  int getRowSize() const { return rowSize; }
  RasterColorMode getMode() const { return mode; }
  std::uint8_t* getDataPtr() const { return data; }
  std::uint8_t* getAlphaPtr() const { return alpha; }
  std::uint8_t* row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * rowSize; }
  std::uint8_t* alphaRow(int y) const { return alpha + static_cast<std::ptrdiff_t>(y) * width; }
  // The bytes of the pixel buffer, |rowSize| × height.
  std::size_t dataSize() const;

  // Writes the colour of pixel (x, y), always as R, G, B; leaves out untouched outside the bitmap. The alpha plane
  // is not read.
  void getPixel(int x, int y, RasterColor& out) const;

  const int width;
  const int height;
  const int rowSize;
  const RasterColorMode mode;
  std::uint8_t* const data;
  std::uint8_t* const alpha;

 private:
  RasterBitmap(int width, int height, int rowSize, RasterColorMode mode, std::unique_ptr<std::uint8_t[]> pixels,
               std::uint8_t* data, std::unique_ptr<std::uint8_t[]> alphaPlane);

  std::unique_ptr<std::uint8_t[]> pixels_;
  std::unique_ptr<std::uint8_t[]> alpha_;
};
