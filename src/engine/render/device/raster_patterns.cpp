// Tiling patterns and shaded fills of the raster device.
#include "engine/render/device/raster_output_dev.h"

void RasterOutputDev::tilingPatternFill(GfxState* state, Gfx* gfx, const Object& content, int paintType,
                                        const Object& resources, const Matrix& patternMatrix, const BBox& bbox, int x0,
                                        int y0, int x1, int y1, double xStep, double yStep) {
  OutputDev::tilingPatternFill(state, gfx, content, paintType, resources, patternMatrix, bbox, x0, y0, x1, y1, xStep,
                               yStep);
}

bool RasterOutputDev::functionShadedFill(GfxState* state, GfxFunctionShading* shading) {
  return OutputDev::functionShadedFill(state, shading);
}

bool RasterOutputDev::axialShadedFill(GfxState* state, GfxAxialShading* shading) {
  return OutputDev::axialShadedFill(state, shading);
}

bool RasterOutputDev::radialShadedFill(GfxState* state, GfxRadialShading* shading) {
  return OutputDev::radialShadedFill(state, shading);
}

bool RasterOutputDev::gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) {
  return OutputDev::gouraudTriangleShadedFill(state, shading);
}

bool RasterOutputDev::patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) {
  return OutputDev::patchMeshShadedFill(state, shading);
}
