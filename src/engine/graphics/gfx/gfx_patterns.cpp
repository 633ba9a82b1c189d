// Shadings and pattern fills.

#include "engine/core/base/error.h"
#include "engine/graphics/gfx/gfx.h"

void Gfx::opShFill(std::span<Object> args) {
  (void)args;
  error(errUnimplemented, contentPosition(), "Shading not yet drawn");
}

void Gfx::paintShading(const std::shared_ptr<GfxShading>& shading) { (void)shading; }

void Gfx::fillTilingPattern(const GfxTilingPattern& pattern, bool stroke, bool evenOdd, bool text) {
  (void)pattern, (void)stroke, (void)evenOdd, (void)text;
  error(errUnimplemented, contentPosition(), "Tiling pattern not yet drawn");
}

void Gfx::fillShadingPattern(const GfxShadingPattern& pattern, bool stroke, bool evenOdd, bool text) {
  (void)pattern, (void)stroke, (void)evenOdd, (void)text;
  error(errUnimplemented, contentPosition(), "Shading pattern not yet drawn");
}

void Gfx::fillFunctionShading(GfxFunctionShading& shading) { (void)shading; }
void Gfx::fillAxialShading(GfxAxialShading& shading) { (void)shading; }
void Gfx::fillRadialShading(GfxRadialShading& shading) { (void)shading; }
void Gfx::fillGouraudShading(GfxGouraudTriangleShading& shading) { (void)shading; }
void Gfx::fillPatchMeshShading(GfxPatchMeshShading& shading) { (void)shading; }
