#pragma once

#include <QImage>
#include <QPainter>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/canvas/device/canvas_output_dev.h"
#include "engine/core/document/page/page.h"
#include "engine/graphics/gfx/gfx_fixture.h"
#include "engine/render/device/raster_output_dev.h"

using Rgb = std::array<int, 3>;

inline Rgb composite(QRgb p) {
  const int a = qAlpha(p);
  auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
  return {over(qRed(p)), over(qGreen(p)), over(qBlue(p))};
}

// One page of a GfxDoc (612 x 792 points at 72 dpi) drawn by the canvas device onto its own bitmap, and by the raster
// device for reference. Pixels are read at user coordinates, y upwards.
class TwoDevicePage {
 public:
  explicit TwoDevicePage(gfxtest::GfxDoc& doc, CanvasTargetMode mode = CanvasTargetMode::screen) {
    CanvasOutputDev canvas({255, 255, 255, 0});
    canvas.setTarget(nullptr, mode);
    canvas.startDoc(doc.doc().getXRef());
    doc.display(canvas);
    if (std::unique_ptr<CanvasImageHolder> holder = canvas.takeBitmap()) canvas_ = holder->bitmap;
    RasterOutputDev raster(rasterModeRGB8, {255, 255, 255}, true, true);
    raster.startDoc(doc.doc().getXRef());
    doc.display(raster);
    raster_ = raster.takeBitmap();
  }

  bool ok() const { return !canvas_.isNull() && raster_; }
  Rgb canvas(int x, int y) const { return composite(canvas_.pixel(x, canvas_.height() - 1 - y)); }
  Rgb raster(int x, int y) const {
    RasterColor c{};
    raster_->getPixel(x, raster_->getHeight() - 1 - y, c);
    return {c[0], c[1], c[2]};
  }
  const QImage& canvasImage() const { return canvas_; }

 private:
  QImage canvas_;
  std::unique_ptr<RasterBitmap> raster_;
};

inline bool near(const Rgb& a, const Rgb& b, int tolerance) {
  for (std::size_t i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

inline std::string text(const Rgb& c) {
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// The page drawn by the canvas device straight onto a caller's painter, as when printing.
inline QImage printPage(gfxtest::GfxDoc& doc, CanvasTargetMode mode, std::vector<QRect>* clipRects = nullptr) {
  QImage page(612, 792, QImage::Format_ARGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  CanvasOutputDev dev({255, 255, 255, 255});
  dev.setTarget(&painter, mode);
  if (clipRects) dev.setClipRects(clipRects);
  dev.startDoc(doc.doc().getXRef());
  doc.display(dev);
  (void)dev.takeBitmap();
  dev.setClipRects(nullptr);
  painter.end();
  return page;
}
