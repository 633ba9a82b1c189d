/*
 * Chooses how many rows and columns a large picture is cut into, and works out the pixels of each
 * tile. Both steps need the same picture size and bitsPerPixel, or the rectangles will not match
 * the grid.
 */
#include "engine/canvas/imagecache/canvas_tile_grid.h"

#include <algorithm>

namespace {

std::int64_t rowBytes(int width, int bytesPerPixel, int bitsPerPixel) {
  if (bitsPerPixel > 0 && bitsPerPixel < 8) return (static_cast<std::int64_t>(width) * bitsPerPixel + 7) / 8;
  return static_cast<std::int64_t>(width) * bytesPerPixel;
}

}  // namespace

CanvasTileGrid canvasTileGrid(int width, int height, int bytesPerPixel, int bitsPerPixel) {
  CanvasTileGrid grid;
  const std::int64_t budget = static_cast<std::int64_t>(std::max(width, 0)) * std::max(height, 0) * bytesPerPixel;
  auto tooLarge = [&] {
    return budget / (static_cast<std::int64_t>(grid.rows) * grid.columns) > CanvasTileGrid::kMaxTileBytes;
  };
  // 4000 x 3000 pixels at 4 bytes are 48000000 bytes: 2 rows, 2 columns, then 3 rows give 6 tiles
  // of 8000000, which fit. A side already at one pixel a tile skips its turn.
  for (bool growRows = true; tooLarge(); growRows = !growRows) {
    if (growRows ? grid.rows < height : grid.columns < width) {
      ++(growRows ? grid.rows : grid.columns);
    } else if (grid.rows >= height && grid.columns >= width) {
      break;
    }
  }
  // Pictures of less than a byte a pixel cut their columns on bytes: columns of a byte or less become one column,
  // and only the rows grow.
  const bool byteColumns = bitsPerPixel > 0 && bitsPerPixel < 8;
  if (byteColumns && grid.columns > 1 && rowBytes(width, bytesPerPixel, bitsPerPixel) / grid.columns <= 1) {
    grid.columns = 1;
    while (tooLarge() && grid.rows < height) ++grid.rows;
  }
  return grid;
}

QRect canvasTileRect(const CanvasTileGrid& grid, int width, int height, int row, int column, int bitsPerPixel) {
  // Neighbours get their shared edge from the same formula, so rounding leaves no gap or overlap:
  // 10 pixels in 3 rows split at 0, 3, 6 and 10.
  const int y0 = static_cast<int>(static_cast<std::int64_t>(row) * height / grid.rows);
  const int y1 = static_cast<int>(static_cast<std::int64_t>(row + 1) * height / grid.rows);
  int x0, x1;
  if (bitsPerPixel > 0 && bitsPerPixel < 8) {
    // Column bounds on bytes, turned back into pixels.
    const std::int64_t bytes = (static_cast<std::int64_t>(width) * bitsPerPixel + 7) / 8;
    const int perByte = 8 / bitsPerPixel;
    // The last byte may be partly padding, hence the limit to width: 10 pixels at 1 bit take 2
    // bytes, and two columns cover 0 to 8 and 8 to 10.
    x0 = static_cast<int>(std::min<std::int64_t>(column * bytes / grid.columns * perByte, width));
    x1 = static_cast<int>(std::min<std::int64_t>((column + 1) * bytes / grid.columns * perByte, width));
  } else {
    x0 = static_cast<int>(static_cast<std::int64_t>(column) * width / grid.columns);
    x1 = static_cast<int>(static_cast<std::int64_t>(column + 1) * width / grid.columns);
  }
  return QRect(x0, y0, x1 - x0, y1 - y0);
}
