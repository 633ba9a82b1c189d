/*
 * Allocates pixel buffers for four colour modes and fills them, in one pass or row by row.
 * Creation settles the stride and where row 0 lies, and later code reaches a row through that
 * signed stride. A deferred fill only stores its colour and alpha and marks the rows as waiting;
 * the row accessors then paint a marked row before handing it out. Marks and count must change
 * together, since a zero count lets the marks be dropped.
 */
#include "engine/render/rasterizer/bitmap/raster_bitmap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

int RasterBitmap::rowBytes(int width, RasterColorMode mode) {
  if (width <= 0) return -1;
  switch (mode) {
    case rasterModeMono1:
      // Widened first, because adding 7 to a width near the int limit would overflow. Nine pixels
      // give 16 >> 3 = 2 bytes.
      return static_cast<int>((static_cast<std::int64_t>(width) + 7) >> 3);
    case rasterModeMono8:
      return width;
    case rasterModeRGB8:
    case rasterModeBGR8:
      // 715827882 × 3 is 2147483646; one pixel more would not fit an int.
      return width > 715827882 ? -1 : width * 3;
  }
  return -1;
}

std::unique_ptr<RasterBitmap> RasterBitmap::create(int width, int height, int rowPad, RasterColorMode mode, bool alpha,
                                                   bool topDown) {
  std::int64_t rowSize = rowBytes(width, mode);
  if (rowSize < 0 || height <= 0) return nullptr;
  if (rowPad > 1) {
    // Rounds up to a multiple of rowPad: 15 bytes with a pad of 4 become 18, less 18 % 4, so 16.
    rowSize += rowPad - 1;
    rowSize -= rowSize % rowPad;
    if (rowSize > std::numeric_limits<int>::max()) return nullptr;
  }
  const auto bytes = static_cast<std::uint64_t>(rowSize) * static_cast<std::uint64_t>(height);
  const auto alphaBytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (bytes > std::numeric_limits<std::ptrdiff_t>::max() / 2) return nullptr;
  Pixels pixels = allocatePixels(static_cast<std::size_t>(bytes));
  AlphaPlane alphaPlane;
  if (alpha) {
    alphaPlane.reset(static_cast<std::uint8_t*>(std::calloc(alphaBytes, 1)));
    if (!alphaPlane) throw std::bad_alloc();
  }
  std::uint8_t* data = pixels.get();
  int signedRowSize = static_cast<int>(rowSize);
  if (!topDown) {
    // Bottom-up, row 0 is the last in the buffer. With 3 rows of 16 bytes, data starts at offset
    // 32 and the stride is -16, so row 2 lands at offset 0.
    data += static_cast<std::ptrdiff_t>(height - 1) * rowSize;
    signedRowSize = -signedRowSize;
  }
  return std::unique_ptr<RasterBitmap>(
      new RasterBitmap(width, height, signedRowSize, mode, std::move(pixels), data, std::move(alphaPlane)));
}

RasterBitmap::Pixels RasterBitmap::allocatePixels(std::size_t bytes) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  constexpr std::size_t kSmallPage = 4096;
  if (bytes < 2 * kHugePage) return Pixels(new std::uint8_t[bytes], ReleasePixels{});
  const std::size_t length = (bytes + kSmallPage - 1) / kSmallPage * kSmallPage;
  // The extra 2 MiB guarantee an aligned start with length bytes behind it. A mapping that begins
  // 1 MiB past a boundary loses 1 MiB at the front and 1 MiB at the end.
  void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  // The mapping is cut to start on a huge page; its end stays where the buffer ends, so that the last, partial huge
  // page is held in small pages and nothing beyond the buffer is ever touched.
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t end = start + length + kHugePage;
  if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  // The deleter needs the trimmed length, all that is still mapped; heap buffers carry 0 and go to
  // delete[].
  return Pixels(reinterpret_cast<std::uint8_t*>(aligned), ReleasePixels{length});
}

void RasterBitmap::ReleasePixels::operator()(std::uint8_t* p) const {
  if (mappedBytes) {
    ::munmap(p, mappedBytes);
  } else {
    delete[] p;
  }
}

// alpha copies the raw pointer before alpha_ takes the plane over, which depends on alpha being
// declared ahead of alpha_.
RasterBitmap::RasterBitmap(int width, int height, int rowSize, RasterColorMode mode, Pixels pixels, std::uint8_t* data,
                           AlphaPlane alphaPlane)
    : width(width),
      height(height),
      rowSize(rowSize),
      mode(mode),
      data(data),
      alpha(alphaPlane.get()),
      pixels_(std::move(pixels)),
      alpha_(std::move(alphaPlane)) {}

std::size_t RasterBitmap::dataSize() const {
  return static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(rowSize))) * static_cast<std::size_t>(height);
}

void RasterBitmap::fillRow(int y, const RasterColor& color, std::uint8_t alphaValue) const {
  std::uint8_t* p = data + static_cast<std::ptrdiff_t>(y) * rowSize;
  const auto rowBytes = static_cast<std::size_t>(std::abs(rowSize));
  const auto w = static_cast<std::size_t>(width);
  switch (mode) {
    case rasterModeMono1:
      std::memset(p, color[0] >= 128 ? 0xff : 0, rowBytes);
      break;
    case rasterModeMono8:
      std::memset(p, color[0], rowBytes);
      break;
    case rasterModeRGB8:
    case rasterModeBGR8: {
      if (color[0] == color[1] && color[1] == color[2]) {
        std::memset(p, color[0], rowBytes);
        break;
      }
      const bool rgb = mode == rasterModeRGB8;
      for (std::size_t x = 0; x < w; ++x) {
        p[3 * x] = rgb ? color[0] : color[2];
        p[3 * x + 1] = color[1];
        p[3 * x + 2] = rgb ? color[2] : color[0];
      }
      break;
    }
  }
  // A zero plane may skip only a zero fill; fillRowsLeft can have changed the pending alpha to a
  // value that has to be written.
  if (alpha && !(skipAlphaFill_ && alphaValue == 0)) {
    std::memset(alpha + static_cast<std::ptrdiff_t>(y) * width, alphaValue, w);
  }
}

void RasterBitmap::fill(const RasterColor& color, std::uint8_t alphaValue) {
  // Drops any deferred fill first, or a waiting row would later be painted over what is drawn
  // after this.
  rowsLeft_ = 0;
  unusedRows_.clear();
  alphaZero_ = skipAlphaFill_ = false;
  for (int y = 0; y < height; ++y) fillRow(y, color, alphaValue);
}

void RasterBitmap::fillOnFirstUse(const RasterColor& color, std::uint8_t alphaValue) {
  // Rows that nothing has written since the zeroed allocation keep their zero alpha without a write.
  skipAlphaFill_ = alphaZero_ && rowsLeft_ == 0;
  alphaZero_ = false;
  unusedRows_.assign(static_cast<std::size_t>(height), 1);
  rowsLeft_ = height;
  pendingColor_ = color;
  pendingAlpha_ = alphaValue;
}

// Call only for a row still marked, as fillIfUnused ensures; a second call would count it twice
// and erase its drawing.
void RasterBitmap::fillUnusedRow(int y) const {
  unusedRows_[static_cast<std::size_t>(y)] = 0;
  --rowsLeft_;
  fillRow(y, pendingColor_, pendingAlpha_);
}

// Changes the alpha of waiting rows only; rows already painted keep theirs.
void RasterBitmap::fillRowsLeft(std::uint8_t alphaValue) {
  pendingAlpha_ = alphaValue;
  fillRowsLeft();
}

void RasterBitmap::fillRowsLeft() const {
  // A filled bitmap is only read here, so that threads may share it.
  if (rowsLeft_ == 0) return;
  for (int y = 0; y < height && rowsLeft_ > 0; ++y) fillIfUnused(y);
  unusedRows_.clear();
}

// Going through row() paints a waiting row first, so this const call may write to the buffer. Mono
// modes set out[0] alone.
void RasterBitmap::getPixel(int x, int y, RasterColor& out) const {
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  const std::uint8_t* p = row(y);
  switch (mode) {
    case rasterModeMono1:
      // x = 10 reads byte 1 with mask 0x80 >> 2 = 0x20.
      out[0] = (p[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      break;
    case rasterModeMono8:
      out[0] = p[x];
      break;
    case rasterModeRGB8:
      p += 3 * static_cast<std::ptrdiff_t>(x);
      out = {p[0], p[1], p[2]};
      break;
    case rasterModeBGR8:
      p += 3 * static_cast<std::ptrdiff_t>(x);
      out = {p[2], p[1], p[0]};
      break;
  }
}
