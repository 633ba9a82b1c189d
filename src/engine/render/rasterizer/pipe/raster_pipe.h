#pragma once

#include <cstdint>

#include "engine/render/rasterizer/bitmap/raster_bitmap.h"
#include "engine/render/rasterizer/bitmap/raster_types.h"
#include "engine/render/rasterizer/pipe/raster_blend.h"

class RasterScreen;
struct RasterState;

// One drawing operation's compositing set-up: the source colour and alpha, and the routine chosen once for the
// bitmap's mode and the situation. Every pixel the rasterizer writes passes through a pipe. It belongs to one
// operation on one rasterizer, and holds no lock.
struct RasterPipe {
  // Composites pixels x0 .. x1 of row y. shape, when given, holds one byte per pixel from x0 (else 255 everywhere);
  // colors, when given, hold one colour per pixel from x0 with the bitmap's number of components, in the order of a
  // RasterColor (grey, or R, G, B also for BGR8 bitmaps); else every pixel takes cSrcVal.
  using Run = void (*)(const RasterPipe& pipe, int x0, int x1, int y, const std::uint8_t* shape,
                       const std::uint8_t* colors);

  void run(int x0, int x1, int y, const std::uint8_t* shape = nullptr, const std::uint8_t* colors = nullptr) const {
    if (x0 <= x1) runner(*this, x0, x1, y, shape, colors);
  }

  std::uint8_t aInput = 255;
  RasterColor cSrcVal = {0, 0, 0};
  bool noTransparency = false;
  int resultColorCtrl = 0;
  bool nonIsolatedGroup = false;
  bool identityTransfer = true;  // the state's transfer tables change nothing
  // The bitmap shows its pixels already composited over opaque paper, and its alpha plane says only how much of
  // each was painted: colours mix as over an opaque pixel, alphas unite as usual.
  bool overPaper = false;
  Run runner = nullptr;

  // What the routines read, fixed when the pipe is set up.
  RasterBitmap* bitmap = nullptr;
  const RasterState* state = nullptr;
  const RasterScreen* screen = nullptr;
  const RasterBitmap* softMask = nullptr;  // covers its size from (softMaskX, softMaskY); softMaskOutside elsewhere
  int softMaskX = 0, softMaskY = 0;
  std::uint8_t softMaskOutside = 0;
  const RasterBitmap* groupBack = nullptr;  // backdrop of a non-isolated or knockout group
  int groupBackX = 0, groupBackY = 0;
};

// Fills in the pipe's routine and flags for the state and bitmap; the pipe's colour, aInput and nonIsolatedGroup
// are set by the caller first.
void rasterPipeSelect(RasterPipe& pipe, bool usesShape);
