// Fonts and text of the raster device.
#include "engine/render/device/raster_output_dev.h"

void RasterOutputDev::drawChar(GfxState*, double, double, double, double, double, double, std::uint32_t, int,
                               std::span<const char32_t>) {}
void RasterOutputDev::endTextObject(GfxState*) {}
bool RasterOutputDev::beginType3Char(GfxState*, double, double, double, double, std::uint32_t,
                                     std::span<const char32_t>) {
  return false;
}
void RasterOutputDev::endType3Char(GfxState*) {}
void RasterOutputDev::type3D0(GfxState*, double, double) {}
void RasterOutputDev::type3D1(GfxState*, double, double, double, double, double, double) {}
