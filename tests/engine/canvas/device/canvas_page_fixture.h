#pragma once

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The page drawn by the canvas device onto a PDF writer's painter, as a printer driver receives it: the PDF's bytes.
inline QByteArray printToPdf(gfxtest::GfxDoc& doc, CanvasTargetMode mode) {
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&pdf);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    CanvasOutputDev dev({255, 255, 255, 255});
    dev.setTarget(&painter, mode);
    dev.startDoc(doc.doc().getXRef());
    doc.display(dev);
    (void)dev.takeBitmap();
  }
  return pdf.data();
}

// Page 1 of a PDF at 72 dpi as mutool draws it; null when mutool is not installed.
inline QImage mutoolPage(const QByteArray& pdf, const std::string& name) {
  if (std::system("mutool -v >/dev/null 2>&1") != 0) return {};
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string in = (dir / (name + ".pdf")).string(), out = (dir / (name + ".png")).string();
  std::ofstream(in, std::ios::binary).write(pdf.constData(), pdf.size());
  if (std::system(("mutool draw -q -r 72 -o " + out + " " + in + " 2>/dev/null").c_str()) != 0) return {};
  QImage page(QString::fromStdString(out));
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  return page.convertToFormat(QImage::Format_RGB32);
}
