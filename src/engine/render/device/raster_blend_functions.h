#pragma once

#include "engine/render/rasterizer/pipe/raster_blend.h"

// The separable and non-separable blend modes of the PDF imaging model (ISO 32000-1, 11.3.5) on bytes, as both
// output devices compute them. Null for Normal and for numbers outside 1 to 15.
RasterBlendFunc rasterBlendFunction(int mode);

// The luminosity of an RGB colour, and the two helpers of the non-separable modes.
int rasterLuminosity(int r, int g, int b);
void rasterSetLum(int r, int g, int b, int lum, RasterColor& out);
int rasterSaturation(int r, int g, int b);
void rasterSetSat(int r, int g, int b, int sat, int& outR, int& outG, int& outB);
