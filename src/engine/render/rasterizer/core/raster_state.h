#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/rasterizer/bitmap/raster_bitmap.h"
#include "engine/render/rasterizer/bitmap/raster_types.h"
#include "engine/render/rasterizer/clip/raster_clip.h"
#include "engine/render/rasterizer/pipe/raster_blend.h"
#include "engine/render/rasterizer/screen/raster_screen.h"

using RasterTransfer = std::array<std::uint8_t, 256>;

inline RasterTransfer rasterIdentityTransfer() {
  RasterTransfer t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  return t;
}

// One graphics state of the rasterizer. The output device writes its fields directly. A saved copy shares the
// screen, the clip and the soft mask with the state below it; the clip is copied before its first change.
struct RasterState {
  RasterState(int width, int height, bool vectorAntialias, std::shared_ptr<const RasterScreen> screen);
  // The copy pushed by a save: everything copied, the clip marked shared.
  RasterState(const RasterState& other);
  RasterState& operator=(const RasterState&) = delete;

  RasterMatrix matrix = {1, 0, 0, 1, 0, 0};
  RasterColor strokeColor = {0, 0, 0};
  RasterColor fillColor = {0, 0, 0};
  std::shared_ptr<const RasterScreen> screen;
  RasterBlendFunc blendFunc = nullptr;  // null is Normal
  RasterBlendMode blendMode = RasterBlendMode::normal;
  RasterCoord strokeAlpha = 1;
  RasterCoord fillAlpha = 1;
  RasterCoord lineWidth = 0;
  int lineCap = 0;   // 0 butt, 1 round, 2 projecting square
  int lineJoin = 0;  // 0 miter, 1 round, 2 bevel
  RasterCoord miterLimit = 10;
  RasterCoord flatness = 1;
  std::vector<RasterCoord> lineDash;
  RasterCoord lineDashPhase = 0;
  bool strokeAdjust = false;
  std::shared_ptr<RasterClip> clip;
  bool clipShared = false;
  // The soft mask in force: a mono8 bitmap of the box in use, whose top-left pixel lies at (softMaskX, softMaskY) of
  // the bitmap; every pixel outside that box takes softMaskOutside.
  std::shared_ptr<RasterBitmap> softMask;
  int softMaskX = 0, softMaskY = 0;
  std::uint8_t softMaskOutside = 0;
  RasterColor matteColor = {0, 0, 0};
  bool hasMatte = false;
  bool inNonIsolatedGroup = false;
  bool inKnockoutGroup = false;
  RasterTransfer rgbTransferR = rasterIdentityTransfer();
  RasterTransfer rgbTransferG = rasterIdentityTransfer();
  RasterTransfer rgbTransferB = rasterIdentityTransfer();
  RasterTransfer grayTransfer = rasterIdentityTransfer();
  std::unique_ptr<RasterState> next;
};
