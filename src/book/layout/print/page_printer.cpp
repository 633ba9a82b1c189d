/*
 * Prints a page either as vectors topped up with image bands or as a single image stretched over
 * its destination. In the vector way, one render draws on the painter and lists the areas it left
 * out; these are grouped, rendered as bitmaps at a fraction of the resolution and drawn enlarged
 * in their places. A band that fails makes the result false but does not stop the others.
 */
#include "book/layout/print/page_printer.h"

#include <QPainter>
#include <QPrinter>

#include "book/core/document/my_pdf.h"
#include "book/layout/print/raster_areas.h"

namespace {

// The extra modes of the wrapper's print render: a bitmap handed back, and a vector pass that leaves to the caller
// only what is blended or carries its own transparency (no PostScript pass-through is ever used).
constexpr int kBitmapMode = 1;
constexpr int kVectorPassMode = 3;

// The area at 1/factor of the resolution, one pixel larger on every side so that the band's edges are covered.
QRect bandOf(const QRect& area, int factor) {
  // With factor 3 an area from 100 to 300 becomes 32 to 101, which scales back up to 96 to 303 and
  // so covers what the divisions cut off.
  const int left = area.x() / factor - 1;
  const int top = area.y() / factor - 1;
  const int right = (area.x() + area.width()) / factor + 1;
  const int bottom = (area.y() + area.height()) / factor + 1;
  return QRect(left, top, right - left, bottom - top);
}

QRect scaledUp(const QRect& r, int factor) {
  return QRect(r.x() * factor, r.y() * factor, r.width() * factor, r.height() * factor);
}

}  // namespace

// Without a device the metrics keep their zeros, dpi included.
PrinterMetrics PrinterMetrics::Of(QPainter& painter) {
  PrinterMetrics m;
  QPaintDevice* device = painter.device();
  if (!device) return m;
  m.printable = QSize(device->width(), device->height());
  m.paper = m.printable;
  if (auto* printer = dynamic_cast<QPrinter*>(device)) {
    m.dpi = printer->resolution();
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    if (paper.width() > 0 && paper.height() > 0) m.paper = paper.size().toSize();
    m.paperOffset = (page.topLeft() - paper.topLeft()).toPoint();
  } else {
    m.dpi = device->logicalDpiX();
  }
  return m;
}

// A device of 600 dpi gives 2, and one of 1200 gives 3, since 1200 / 2 is still above the limit.
int PagePrinter::BandFactor(int dpi) {
  if (dpi <= kMaxBandDpi) return 1;
  int factor = 2;
  while (dpi / factor > kMaxBandDpi) ++factor;
  return factor;
}

bool PagePrinter::PrintVectors(int page, const PrintPlacement& place, int dpi, int annotMode) {
  painter_.save();
  // The clip is set in device pixels, so it has to come before the shift to the page's own origin.
  painter_.setClipRect(place.dest);
  if (place.dest.topLeft() != QPoint(0, 0)) painter_.translate(place.dest.topLeft());
  std::vector<QRect> areas;
  bool complete = pdf_.RenderPrintPage(nullptr, &painter_, page, place.resolution, place.rotation, kVectorPassMode,
                                       annotMode, &areas, nullptr) != 0;
  if (complete && !areas.empty()) {
    areas = GroupRasterAreas(areas);
    const int factor = BandFactor(dpi);
    for (std::size_t i = 0; i < areas.size();) {
      const int used = PrintBand(page, place, annotMode, areas, i, factor);
      if (used == 0) complete = false;
      // A failed band answers 0; moving on by at least one area keeps the loop from repeating it
      // forever.
      i += static_cast<std::size_t>(std::max(used, 1));
    }
  }
  painter_.restore();
  return complete;
}

int PagePrinter::PrintBand(int page, const PrintPlacement& place, int annotMode, const std::vector<QRect>& areas,
                           std::size_t i, int factor) {
  const QRect& area = areas[i];
  // Starting from factor 3, the attempts use 3, 4, 5 and 6, and the band is recomputed for each.
  for (int attempt = 0; attempt < kBandAttempts; ++attempt, ++factor) {
    const QRect band = bandOf(area, factor);
    const QImage bitmap = RenderBand(page, place, annotMode, band, factor);
    if (bitmap.isNull()) continue;
    std::size_t end = i + 1;
    while (end < areas.size() && area.contains(areas[end])) ++end;
    if (end == i + 1) {
      painter_.drawImage(scaledUp(band, factor), bitmap);
      return 1;
    }
    // A group: its box was rendered once and each member is drawn from it, except those inside the first member.
    const QRect& first = areas[i + 1];
    for (std::size_t k = i + 1; k < end; ++k) {
      if (k > i + 1 && first.contains(areas[k])) continue;
      const QRect own = bandOf(areas[k], factor);
      // Both rectangles use the same reduced grid, so their difference finds the member in the
      // bitmap: with factor 2, a box at 100 starts at 49 and a member at 140 at 69, which is
      // column 20.
      painter_.drawImage(scaledUp(own, factor), bitmap, own.translated(-band.topLeft()));
    }
    return static_cast<int>(end - i);
  }
  return 0;
}

// The resolution is divided by the same factor as the band, so the two agree. A null image reports
// failure to PrintBand.
QImage PagePrinter::RenderBand(int page, const PrintPlacement& place, int annotMode, const QRect& band, int factor) {
  QImage bitmap;
  if (!pdf_.RenderPrintPage(&band, nullptr, page, place.resolution / static_cast<float>(factor), place.rotation,
                            kBitmapMode, annotMode, nullptr, &bitmap)) {
    return {};
  }
  return bitmap;
}

// A cap only coarsens the image, not its size on paper: a placement at 600 dpi capped to 300 is
// rendered at 300 and stretched to the same destination. Zero or less means no cap.
bool PagePrinter::PrintImage(int page, const PrintPlacement& place, int maxImageDpi, int annotMode,
                             bool throughCanvas) {
  const float resolution =
      maxImageDpi > 0 ? std::min(static_cast<float>(maxImageDpi), place.resolution) : place.resolution;
  QImage image;
  if (throughCanvas) {
    if (!pdf_.RenderPrintPage(nullptr, nullptr, page, resolution, place.rotation, kBitmapMode, annotMode, nullptr,
                              &image)) {
      return false;
    }
  } else {
    image = pdf_.RenderPage(false, page, resolution, place.rotation, 1, nullptr, annotMode, nullptr, nullptr);
  }
  if (image.isNull()) return false;
  painter_.drawImage(place.dest, image);
  return true;
}
