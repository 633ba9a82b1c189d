#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/render/rasterizer/bitmap/raster_types.h"

// A pixel buffer with an optional alpha plane: every renderer ends in one. Row y of the image starts at
// data + y × rowSize, so a bitmap stored bottom-up (the row order of device-independent bitmaps) has a negative
// rowSize and data at the last row of its buffer. The alpha plane is always top-down with stride width. A bitmap is
// used by one rendering at a time and has no lock.
//
// A bitmap may be filled row by row as its rows are first asked for (fillOnFirstUse): row() and alphaRow() fill the
// row they give, getDataPtr() and getAlphaPtr() every row left. Code that reads data or alpha itself sees those rows
// unfilled until then.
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
  std::uint8_t* getDataPtr() const {
    fillRowsLeft();
    return data;
  }
  std::uint8_t* getAlphaPtr() const {
    alphaZero_ = false;
    fillRowsLeft();
    return alpha;
  }
  std::uint8_t* row(int y) const {
    fillIfUnused(y);
    return data + static_cast<std::ptrdiff_t>(y) * rowSize;
  }
  std::uint8_t* alphaRow(int y) const {
    fillIfUnused(y);
    alphaZero_ = false;
    return alpha + static_cast<std::ptrdiff_t>(y) * width;
  }
  // The bytes of the pixel buffer, |rowSize| × height.
  std::size_t dataSize() const;

  // Fills every pixel with color and its alpha with alphaValue at once.
  void fill(const RasterColor& color, std::uint8_t alphaValue);
  // The same fill, of each row only once it is first asked for. A page fills its bitmap so: a row is then written
  // just before it is drawn on, while it is about to be in the cache anyway, instead of in one pass over the whole
  // page that leaves the first rows out of the cache by the time the page draws on them.
  void fillOnFirstUse(const RasterColor& color, std::uint8_t alphaValue);
  // True while row y waits for the fill asked for by fillOnFirstUse.
  bool isRowUnused(int y) const {
    return rowsLeft_ > 0 && static_cast<unsigned>(y) < static_cast<unsigned>(height) &&
           unusedRows_[static_cast<std::size_t>(y)] != 0;
  }
  // Fills the rows still waiting, with the colour asked for and alphaValue as their alpha.
  void fillRowsLeft(std::uint8_t alphaValue);
  void fillRowsLeft() const;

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
  struct FreeBytes {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  using AlphaPlane = std::unique_ptr<std::uint8_t, FreeBytes>;
  // A large pixel buffer is a mapping of its own, held in huge pages where the system has them: a page is first
  // touched in a few faults instead of one for every 4 KiB. Smaller ones come from the heap.
  struct ReleasePixels {
    std::size_t mappedBytes = 0;
    void operator()(std::uint8_t* p) const;
  };
  using Pixels = std::unique_ptr<std::uint8_t, ReleasePixels>;
  static Pixels allocatePixels(std::size_t bytes);

  RasterBitmap(int width, int height, int rowSize, RasterColorMode mode, Pixels pixels, std::uint8_t* data,
               AlphaPlane alphaPlane);

  void fillIfUnused(int y) const {
    if (isRowUnused(y)) fillUnusedRow(y);
  }
  void fillUnusedRow(int y) const;
  void fillRow(int y, const RasterColor& color, std::uint8_t alphaValue) const;

  Pixels pixels_;
  // Allocated zeroed (calloc, which a fresh mapping gives without writing), so that a fill with alpha 0 need not
  // touch it while nothing has written it since.
  AlphaPlane alpha_;
  mutable bool alphaZero_ = true;  // no byte of the alpha plane has been handed out or filled since it was made
  bool skipAlphaFill_ = false;     // the rows waiting for fillOnFirstUse have zero alpha already
  // The fill of fillOnFirstUse: one byte a row, set while the row waits for it, and how many still do. Filling a row
  // changes no pixel that the bitmap shows, so the accessors that do it stay const.
  mutable std::vector<std::uint8_t> unusedRows_;
  mutable int rowsLeft_ = 0;
  RasterColor pendingColor_{};
  std::uint8_t pendingAlpha_ = 0;
};
