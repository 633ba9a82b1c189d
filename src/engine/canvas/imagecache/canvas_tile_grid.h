#pragma once

#include <QRect>
#include <cstdint>

// How a large cached picture is cut: rows x columns tiles, none above the byte budget of one bitmap.
struct CanvasTileGrid {
  static constexpr std::int64_t kMaxTileBytes = 8388608;
  int rows = 1;
  int columns = 1;
};

// The grid of a width x height picture at bytesPerPixel bytes a pixel (rounded up to whole bytes a row for 1- and
// 4-bit pictures, given as bitsPerPixel below 8): rows grow first, then columns, in turn, until each tile fits.
// Pictures of less than a byte a pixel keep byte-aligned columns and become a single column when a column would be
// a byte wide or less.
CanvasTileGrid canvasTileGrid(int width, int height, int bytesPerPixel, int bitsPerPixel = 0);

// The pixels of tile (row, column) of the grid over a width x height picture.
QRect canvasTileRect(const CanvasTileGrid& grid, int width, int height, int row, int column, int bitsPerPixel = 0);
