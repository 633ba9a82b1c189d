#pragma once

#include <QPainterPath>
#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/canvas/holder/canvas_image_holder.h"
#include "engine/render/rasterizer/pipe/raster_blend.h"

class CanvasSoftMaskLayer;

// Byte 0 grey, or bytes 0 to 2 red, green, blue.
using CanvasColor = std::array<std::uint8_t, 3>;

// One clip path of the clip stack, in the device pixels of the renderer's surface.
struct CanvasClipPath {
  QPainterPath path;  // carries its fill rule
};

// The clip of one state: the surface rectangle cut by paths. The renderer keeps it itself rather than in the
// painter, because a soft mask moves drawing to a painter of its own and the clip must follow.
struct CanvasClip {
  QRect bounds;  // integer box that holds every visible pixel; empty when nothing is visible
  std::vector<std::shared_ptr<const CanvasClipPath>> paths;

  bool isEmpty() const { return bounds.isEmpty(); }
};

// One entry of a renderer's state stack. The device writes the line parameters, blend mode, colour-space modes and
// transfer tables directly.
struct CanvasRenderState {
  std::array<double, 6> matrix{1, 0, 0, -1, 0, 0};  // the base matrix the device hands to the font engine
  CanvasColor strokeColor{};
  CanvasColor fillColor{};
  RasterBlendMode blendMode = RasterBlendMode::normal;
  RasterBlendFunc blendFunction = nullptr;  // null for Normal
  double strokeOpacity = 1;
  double fillOpacity = 1;
  double lineWidth = 0;  // device pixels
  int lineCap = 0;       // 0 butt, 1 round, 2 projecting square
  int lineJoin = 0;      // 0 miter, 1 round, 2 bevel
  double miterLimit = 10;
  double flatness = 1;
  std::vector<double> lineDash;  // device pixels
  double lineDashPhase = 0;
  int fillColorSpaceMode = 2;
  int strokeColorSpaceMode = 2;
  // Red, green, blue and grey transfer tables, applied to colours of RGB spaces while hasTransfer is set.
  bool hasTransfer = false;
  std::array<std::array<std::uint8_t, 256>, 4> transferTable{};

  // The soft mask in force, shared by saved copies; only the entry that set it owns it and applies its layer.
  std::shared_ptr<CanvasImageHolder> softMask;
  bool ownsSoftMask = false;
  int softMaskX = 0, softMaskY = 0;
  std::shared_ptr<CanvasSoftMaskLayer> softMaskLayer;

  CanvasClip clip;

  // Sets the mode and its blend routine, the one the raster device uses.
  void setBlendMode(RasterBlendMode mode);
  // A copy for saveState: shares the soft mask without owning it.
  std::unique_ptr<CanvasRenderState> copy() const;

  std::unique_ptr<CanvasRenderState> next;
};
