#pragma once

#include <QRect>
#include <vector>

// How a page drawn in tiles is divided: equal divisions of the upright page image, each at most one tile in size,
// and where each tile lands on screen once the view rotation has turned the page.
struct PageTile {
  // In pixels of the upright page image; right and bottom exclusive.
  int x1, y1, x2, y2;
  // The tile turned by the view rotation and placed in the page's rectangle on screen.
  QRect device;
};

// rect: the page on screen (already turned); quarterTurns: the view rotation / 90. Row by row, top to bottom.
std::vector<PageTile> SplitPageIntoTiles(const QRect& rect, int quarterTurns, int tileWidth, int tileHeight);

// A tile (x1, y1, x2, y2, exclusive) of the upright image of a page, placed in that page's rectangle on screen when
// the view turns it by quarterTurns (0 to 3). The same placement decides which queued tiles are still on screen.
QRect PlaceUprightRect(const QRect& page, int quarterTurns, int x1, int y1, int x2, int y2);
