#pragma once

#include <memory>
#include <vector>

#include "engine/render/rasterizer/bitmap/raster_bitmap.h"

class PDFDoc;
class RasterOutputDev;

// Draws a page as the program's page window does: whole, or as tiles of a fixed size on the raster device, each
// tile cut to the page's edge, with an image cache of its own. Shared by the tile tests and the tile benchmark.
class PageTiles {
 public:
  static constexpr int kTileWidth = 600;
  static constexpr int kTileHeight = 400;
  // The page's content is recorded once and replayed for every drawing after the first, as in the page window.
  static constexpr int kRecordingLevel = 1;

  PageTiles(PDFDoc& doc, int pageNum, double dpi);
  ~PageTiles();

  // The page's size in device pixels.
  int width() const { return width_; }
  int height() const { return height_; }

  // The whole page; the bitmap belongs to the device and lives until the next drawing.
  const RasterBitmap& drawWhole();
  // Each tile in turn, left to right, then top to bottom; visit sees the tile's bitmap and its place on the page.
  template <typename Visit>
  void drawTiles(Visit visit) {
    for (int y = 0; y < height_; y += kTileHeight) {
      for (int x = 0; x < width_; x += kTileWidth) visit(drawTile(x, y), x, y);
    }
  }
  const RasterBitmap& drawTile(int x, int y);

 private:
  PDFDoc& doc_;
  int pageNum_;
  double dpi_;
  int width_ = 0, height_ = 0;
  std::unique_ptr<RasterOutputDev> dev_;
};
