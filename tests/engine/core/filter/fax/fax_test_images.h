#pragma once

#include <cstdint>
#include <vector>

// Bi-level test images, and their coding by libtiff's fax encoders; the fax and JBIG2 tests share them.

using Bytes = std::vector<std::uint8_t>;

// A bi-level test image: packed rows, 1 bits black.
struct TestBitmap {
  int width;
  int height;
  Bytes bits;
  std::size_t rowBytes() const { return static_cast<std::size_t>((width + 7) / 8); }
};

// Rows of runs of every length, each row either new or the row above with its edges moved a little, so that the
// encoders use all run codes and all two-dimensional modes.
TestBitmap sampleBitmap(int width, int height, unsigned seed);

// Codes the image as a single-strip TIFF with the given compression and answers the strip's bytes.
Bytes encodeWithLibtiff(const TestBitmap& image, int compression, std::uint32_t group3Options);
