#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The pixels of one rendered glyph. Immutable once made, so the glyph cache hands the same bitmap to every thread.
struct RasterGlyphBitmap {
  int x = 0, y = 0;  // the top-left pixel lies at origin x - x, origin y - y
  int w = 0, h = 0;
  bool aa = false;                 // 8-bit coverage per pixel, else 1 bit per pixel, most significant bit first
  std::vector<std::uint8_t> data;  // rows top to bottom, each rowBytes() long

  int rowBytes() const { return aa ? w : (w + 7) >> 3; }
  std::size_t pixelBytes() const { return data.size(); }
};
