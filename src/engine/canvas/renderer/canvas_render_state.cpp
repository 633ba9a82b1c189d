/*
 * Keeps a state's blend mode in step with its routine and makes the copies that the state stack is
 * built from.
 */
#include "engine/canvas/renderer/canvas_render_state.h"

#include "engine/render/device/raster_blend_functions.h"

void CanvasRenderState::setBlendMode(RasterBlendMode mode) {
  blendMode = mode;
  blendFunction = rasterBlendFunction(static_cast<int>(mode));
}

// Copied field by field, since the unique_ptr in next rules out copying the struct. A new field
// has to be added here, or saveState loses it. next stays null for saveState to fill.
std::unique_ptr<CanvasRenderState> CanvasRenderState::copy() const {
  auto out = std::make_unique<CanvasRenderState>();
  out->matrix = matrix;
  out->strokeColor = strokeColor;
  out->fillColor = fillColor;
  out->blendMode = blendMode;
  out->blendFunction = blendFunction;
  out->strokeOpacity = strokeOpacity;
  out->fillOpacity = fillOpacity;
  out->lineWidth = lineWidth;
  out->lineCap = lineCap;
  out->lineJoin = lineJoin;
  out->miterLimit = miterLimit;
  out->flatness = flatness;
  out->lineDash = lineDash;
  out->lineDashPhase = lineDashPhase;
  out->fillColorSpaceMode = fillColorSpaceMode;
  out->strokeColorSpaceMode = strokeColorSpaceMode;
  out->hasTransfer = hasTransfer;
  out->transferTable = transferTable;
  out->softMask = softMask;
  // Keeps restoreState from applying the shared layer when only the copy is dropped.
  out->ownsSoftMask = false;
  out->softMaskX = softMaskX;
  out->softMaskY = softMaskY;
  out->softMaskLayer = softMaskLayer;
  out->clip = clip;
  return out;
}
