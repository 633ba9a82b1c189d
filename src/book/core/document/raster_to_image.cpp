#include "book/core/document/raster_to_image.h"

#include <QPainter>

#include "engine/render/rasterizer/bitmap/raster_bitmap.h"

namespace {

// The grey value of pixel x of a row in the bitmap's mode; a set bit of a one-bit row is white.
int greyAt(const RasterBitmap& bitmap, const std::uint8_t* row, int x) {
  if (bitmap.getMode() == rasterModeMono1) return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
  return row[x];
}

}  // namespace

QImage rasterToImage(const RasterBitmap& bitmap, bool keepAlpha) {
  const int w = bitmap.getWidth(), h = bitmap.getHeight();
  const bool alpha = keepAlpha && bitmap.getAlphaPtr() != nullptr;
  QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  const RasterColorMode mode = bitmap.getMode();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = bitmap.row(y);
    const std::uint8_t* a = alpha ? bitmap.alphaRow(y) : nullptr;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    if (mode == rasterModeRGB8 || mode == rasterModeBGR8) {
      const int r = mode == rasterModeRGB8 ? 0 : 2, b = 2 - r;
      // Opaque rows, the common case, keep the alpha test out of the loop.
      if (a) {
        for (int x = 0; x < w; ++x, in += 3) out[x] = qRgba(in[r], in[1], in[b], a[x]);
      } else {
        for (int x = 0; x < w; ++x, in += 3) out[x] = qRgb(in[r], in[1], in[b]);
      }
    } else {
      for (int x = 0; x < w; ++x) {
        const int g = greyAt(bitmap, in, x);
        out[x] = qRgba(g, g, g, a ? a[x] : 255);
      }
    }
  }
  return alpha ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
}

QImage canvasToImage(const QImage& surface) {
  QImage image(surface.size(), QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawImage(0, 0, surface);
  painter.end();
  return image;
}
