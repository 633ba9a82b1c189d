#pragma once

#include <QImage>

class RasterBitmap;

// A raster rendering as a QImage: ARGB32 premultiplied with the alpha plane when keepAlpha is set and the bitmap has
// one, else RGB32. One-bit and grey renderings become grey images.
QImage rasterToImage(const RasterBitmap& bitmap, bool keepAlpha = false);

// A canvas surface (ARGB32, unpremultiplied) as an opaque RGB32 image on white paper.
QImage canvasToImage(const QImage& surface);
