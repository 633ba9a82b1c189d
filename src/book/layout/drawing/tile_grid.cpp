/*
 * Divides a page into tiles in upright image pixels and finds where each one lands on the turned
 * page. SplitPageIntoTiles gets each device rectangle from PlaceUprightRect, so both agree on the
 * placement.
 */
#include "book/layout/drawing/tile_grid.h"

#include <utility>

namespace {

// QRect keeps inclusive edges; the page drawing works with exclusive ones.
QRect FromEdges(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

QRect PlaceUprightRect(const QRect& page, int quarterTurns, int x1, int y1, int x2, int y2) {
  const int left = page.left(), top = page.top();
  const int right = page.left() + page.width(), bottom = page.top() + page.height();
  switch (quarterTurns & 3) {
    case 1:
      // On a 100 x 200 page at the origin, the upright tile (0, 0, 50, 40) covers x 60 to 100 and
      // y 0 to 50, the top right corner.
      return FromEdges(right - y2, top + x1, right - y1, top + x2);
    case 2:
      return FromEdges(right - x2, bottom - y2, right - x1, bottom - y1);
    case 3:
      return FromEdges(left + y1, bottom - x2, left + y2, bottom - x1);
    default:
      return FromEdges(left + x1, top + y1, left + x2, top + y2);
  }
}

std::vector<PageTile> SplitPageIntoTiles(const QRect& rect, int quarterTurns, int tileWidth, int tileHeight) {
  std::vector<PageTile> tiles;
  int width = rect.width(), height = rect.height();
  // The rectangle is already turned, so an odd number of quarter turns swaps its sides back to the
  // upright size.
  if (quarterTurns & 1) std::swap(width, height);
  if (width <= 0 || height <= 0 || tileWidth <= 0 || tileHeight <= 0) return tiles;
  const int cols = CeilDiv(width, tileWidth), rows = CeilDiv(height, tileHeight);
  tiles.reserve(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
  for (int j = 0; j < rows; ++j) {
    const int y1 = static_cast<int>(static_cast<long long>(j) * height / rows);
    const int y2 = static_cast<int>(static_cast<long long>(j + 1) * height / rows);
    for (int i = 0; i < cols; ++i) {
      // Each edge is computed from the full width, so neighbours share it without gaps: width 10
      // with tiles of 4 gives edges 0, 3, 6 and 10. The wider type keeps the product from
      // overflowing.
      const int x1 = static_cast<int>(static_cast<long long>(i) * width / cols);
      const int x2 = static_cast<int>(static_cast<long long>(i + 1) * width / cols);
      tiles.push_back({x1, y1, x2, y2, PlaceUprightRect(rect, quarterTurns, x1, y1, x2, y2)});
    }
  }
  return tiles;
}
