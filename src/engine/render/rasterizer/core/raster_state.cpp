/*
 * Builds the first graphics state, whose clip covers the whole bitmap and is its own, and the
 * copies that a save pushes.
 */
#include "engine/render/rasterizer/core/raster_state.h"

RasterState::RasterState(int width, int height, bool vectorAntialias, std::shared_ptr<const RasterScreen> screen)
    : screen(std::move(screen)), clip(std::make_shared<RasterClip>(0, 0, width, height, vectorAntialias)) {}

// Every field is listed by hand, so a new one must be added here or copies fall back to its
// default. The next link is left null for saveState to set, and clipShared makes writableClip
// duplicate the clip before changing it.
RasterState::RasterState(const RasterState& o)
    : matrix(o.matrix),
      strokeColor(o.strokeColor),
      fillColor(o.fillColor),
      screen(o.screen),
      blendFunc(o.blendFunc),
      blendMode(o.blendMode),
      strokeAlpha(o.strokeAlpha),
      fillAlpha(o.fillAlpha),
      lineWidth(o.lineWidth),
      lineCap(o.lineCap),
      lineJoin(o.lineJoin),
      miterLimit(o.miterLimit),
      flatness(o.flatness),
      lineDash(o.lineDash),
      lineDashPhase(o.lineDashPhase),
      strokeAdjust(o.strokeAdjust),
      clip(o.clip),
      clipShared(true),
      softMask(o.softMask),
      softMaskX(o.softMaskX),
      softMaskY(o.softMaskY),
      softMaskOutside(o.softMaskOutside),
      matteColor(o.matteColor),
      hasMatte(o.hasMatte),
      inNonIsolatedGroup(o.inNonIsolatedGroup),
      inKnockoutGroup(o.inKnockoutGroup),
      rgbTransferR(o.rgbTransferR),
      rgbTransferG(o.rgbTransferG),
      rgbTransferB(o.rgbTransferB),
      grayTransfer(o.grayTransfer) {}
