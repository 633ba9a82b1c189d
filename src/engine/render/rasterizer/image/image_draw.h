#pragma once

#include <cstdint>

#include "engine/render/rasterizer/bitmap/raster_bitmap.h"
#include "engine/render/rasterizer/core/rasterizer.h"
#include "engine/render/rasterizer/image/image_resample.h"

// Where an image matrix puts the image on the device.
struct RasterImageTransform {
  bool rot = false;  // the image's rows run vertically
  double xScale = 0, yScale = 0, xShear = 0, yShear = 0;
  int scaledWidth = 1, scaledHeight = 1;
  int xSign = 1, ySign = 1;
  int tx = 0, ty = 0;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // xMax, yMax one past the last covered column and row
  RasterClipResult clipRes = rasterClipAllInside;
};

// Colour images drawn through the pipe. Rows come from the source already in the bitmap's colour mode (mono8 for
// mono bitmaps); the unit square maps to the device by mat. Only the part of the image inside the clip is scaled.
RasterError rasterDrawImage(Rasterizer& r, RasterImageSource source, void* data, RasterColorMode srcMode, bool hasAlpha,
                            int w, int h, const RasterMatrix& mat);
bool rasterIsImageVisible(const Rasterizer& r, const RasterMatrix& mat);
RasterError rasterSetupImageTransform(const Rasterizer& r, const RasterMatrix& mat, RasterImageTransform& t);
// The rectangle of a bw × bh copy of the image that covers the device box xa..xb, ya..yb (relative to the origin),
// grown by 3 pixels; false when it is empty.
bool rasterGetImageSubRect(const RasterMatrix& mat, int xa, int xb, int ya, int yb, int sw, int sh, int bw, int bh,
                           int& x0, int& x1, int& y0, int& y1);

// Bitmap compositing.
RasterError rasterComposite(Rasterizer& r, const RasterBitmap& src, int xDest, int yDest, int w, int h,
                            bool nonIsolated);
void rasterCompositeBackground(RasterBitmap& bitmap, const RasterColor& color);
RasterError rasterBlitTransparent(RasterBitmap& dest, const RasterBitmap& src, int xSrc, int ySrc, int w, int h);

// A part of the image scaled to sw × sh: rows ry0..ry1−1 and columns rx0..rx1−1 of the whole scaled image, in the
// source mode (row pad 1, alpha plane when hasAlpha). Shrinking axes average whole boxes of source pixels; growing
// ones repeat them. Null when the part is empty.
std::unique_ptr<RasterBitmap> rasterScaleImagePart(RasterImageSource source, void* data, RasterColorMode srcMode,
                                                   bool hasAlpha, int w, int h, int sw, int sh, int rx0, int ry0,
                                                   int rx1, int ry1);
