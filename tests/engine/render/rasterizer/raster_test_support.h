/*
 * Gives tests a bitmap to draw on and read back, plus a closed rectangle path. Tests change state
 * and draw through raster, then check pixels with grey and rgb or count ink, where a grey other
 * than 255 counts.
 */
#pragma once

#include <memory>

#include "engine/render/rasterizer/bitmap/raster_bitmap.h"
#include "engine/render/rasterizer/core/rasterizer.h"

// A bitmap filled with one colour and a rasterizer over it, for the rasterizer's tests.
struct RasterCanvas {
  RasterCanvas(int width, int height, RasterColorMode mode = rasterModeMono8, bool antialias = false,
               bool alpha = false, RasterColor paper = {255, 255, 255})
      : bitmap(RasterBitmap::create(width, height, 1, mode, alpha)),
        raster(std::make_unique<Rasterizer>(bitmap.get(), antialias)) {
    raster->fillBitmap(paper);
    // fillBitmap clears the alpha plane, so the opaque paper has to be set after it.
    if (alpha) std::fill(bitmap->alpha, bitmap->alpha + width * height, 255);
  }

  int grey(int x, int y) const {
    RasterColor c = {1, 2, 3};
    bitmap->getPixel(x, y, c);
    return c[0];
  }
  RasterColor rgb(int x, int y) const {
    RasterColor c = {0, 0, 0};
    bitmap->getPixel(x, y, c);
    return c;
  }
  // Pixels of row y (or column x) darker than white.
  int inkInRow(int y) const {
    int n = 0;
    for (int x = 0; x < bitmap->width; ++x) n += grey(x, y) != 255;
    return n;
  }
  int inkTotal() const {
    int n = 0;
    for (int y = 0; y < bitmap->height; ++y) n += inkInRow(y);
    return n;
  }

  // Declared before raster, which is built on a plain pointer to it: created first and destroyed
  // last.
  std::unique_ptr<RasterBitmap> bitmap;
  std::unique_ptr<Rasterizer> raster;
};

inline RasterPath rectPath(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1) {
  RasterPath p;
  p.moveTo(x0, y0);
  p.lineTo(x1, y0);
  p.lineTo(x1, y1);
  p.lineTo(x0, y1);
  p.close();
  return p;
}
