/*
 * Draws one page through a canvas device made for that call and can store the result as a binary
 * PPM. renderCanvasPage takes the finished bitmap from the device and passes it to writePPM, which
 * flattens it onto white. Without an output path the page is still drawn, but the bitmap is
 * dropped without being looked at.
 */
#include "probe_canvas.h"

#include <cstdio>
#include <vector>

#include "engine/canvas/device/canvas_output_dev.h"
#include "engine/core/document/page/page.h"

bool canvasDeviceAvailable() { return true; }

namespace {

bool writePPM(const QImage& image, const std::filesystem::path& path) {
  // The blend below needs colours that are not already multiplied by alpha, which is how
  // Format_ARGB32 stores them.
  const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", rgb.width(), rgb.height());
  std::vector<unsigned char> row(static_cast<std::size_t>(rgb.width()) * 3);
  bool ok = true;
  for (int y = 0; y < rgb.height() && ok; ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      // Whatever the page left transparent shows the white paper.
      const int a = qAlpha(p[x]);
      // Adding 127 makes the division round to nearest: black at alpha 128 gives (0 + 255 * 127 +
      // 127) / 255 = 127.
      auto over = [a](int c) { return static_cast<unsigned char>((c * a + 255 * (255 - a) + 127) / 255); };
      row[3 * static_cast<std::size_t>(x)] = over(qRed(p[x]));
      row[3 * static_cast<std::size_t>(x) + 1] = over(qGreen(p[x]));
      row[3 * static_cast<std::size_t>(x) + 2] = over(qBlue(p[x]));
    }
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool renderCanvasPage(Page& page, XRef* xref, const std::shared_ptr<RasterFontEngine>& fontEngine, double dpi,
                      const std::filesystem::path* out) {
  CanvasOutputDev dev({255, 255, 255, 0});
  dev.setTarget(nullptr, CanvasTargetMode::screen);
  dev.startDoc(xref, fontEngine);
  page.display(&dev, 0, false, true, 1, -1, nullptr, dpi, dpi);
  const std::unique_ptr<CanvasImageHolder> bitmap = dev.takeBitmap();
  if (!out) return true;
  if (!bitmap || !bitmap->isValid()) return false;
  return writePPM(bitmap->bitmap, *out);
}
