#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <vector>

class CMyPDF;
class QPainter;

// What a page is printed onto: the device's resolution, its printable area and the paper around it, in device pixels.
struct PrinterMetrics {
  int dpi = 0;
  QSize printable;     // the printable area, where the painter's origin lies
  QSize paper;         // the whole sheet
  QPoint paperOffset;  // the printable area's top-left corner on the sheet

  // The painter's device: a printer gives its paper and margins, any other device its own size without margins.
  static PrinterMetrics Of(QPainter& painter);
};

// Where a page lands on the printable area: the resolution it is rendered at, its turn in degrees, and the
// destination rectangle in device pixels.
struct PrintPlacement {
  float resolution = 0;
  int rotation = 0;
  QRect dest;
};

// Turns a page whose orientation differs from the paper's (autoRotate), scales it to the printable area (fit) and
// centres it; size(resolution, rotation) answers the page's pixel size.
template <class PageSize>
PrintPlacement PlacePrintedPage(const PrinterMetrics& m, bool fit, bool centre, bool autoRotate, PageSize size);

// One page printed onto a painter through the engine wrapper's print renders: as vectors with image bands where the
// vector pass leaves areas to images, or as one page image. The caller holds the book's lock and has started the
// print job.
class PagePrinter {
 public:
  // Image bands are rendered no finer than this, so that their bitmaps stay small.
  static constexpr int kMaxBandDpi = 400;
  // A band that will not render is tried this many times in all, each time coarser.
  static constexpr int kBandAttempts = 4;

  PagePrinter(CMyPDF& pdf, QPainter& painter) : pdf_(pdf), painter_(painter) {}

  // True when every part of the page reached the painter.
  bool PrintVectors(int page, const PrintPlacement& place, int dpi, int annotMode);
  bool PrintImage(int page, const PrintPlacement& place, int maxImageDpi, int annotMode, bool throughCanvas);

  // The smallest factor that brings the device resolution to kMaxBandDpi or below: 1 up to that resolution.
  static int BandFactor(int dpi);

 private:
  // Renders the area at factor (coarser on failure) and draws it, or those of the areas after it that lie inside
  // it; answers how many areas it used up, 0 when no band rendered.
  int PrintBand(int page, const PrintPlacement& place, int annotMode, const std::vector<QRect>& areas, std::size_t i,
                int factor);
  QImage RenderBand(int page, const PrintPlacement& place, int annotMode, const QRect& band, int factor);

  CMyPDF& pdf_;
  QPainter& painter_;
};

template <class PageSize>
PrintPlacement PlacePrintedPage(const PrinterMetrics& m, bool fit, bool centre, bool autoRotate, PageSize size) {
  PrintPlacement place;
  place.resolution = static_cast<float>(m.dpi);
  QPoint origin = -m.paperOffset;
  if (autoRotate) {
    const QSize upright = size(72.0f, 0);
    if ((upright.width() > upright.height()) != (m.printable.width() > m.printable.height())) place.rotation = 270;
  }
  if (fit) {
    const QSize atDpi = size(static_cast<float>(m.dpi), place.rotation);
    if (atDpi.width() > 0 && atDpi.height() > 0) {
      const double s = std::min(static_cast<double>(m.printable.width()) / atDpi.width(),
                                static_cast<double>(m.printable.height()) / atDpi.height());
      place.resolution = static_cast<float>(m.dpi * s);
    }
    origin = {0, 0};
  }
  const QSize dest = size(place.resolution, place.rotation);
  if (centre) {
    if (fit) {
      origin = {m.printable.width() / 2 - dest.width() / 2, m.printable.height() / 2 - dest.height() / 2};
    } else {
      origin = {(m.paper.width() - 2 * m.paperOffset.x()) / 2 - dest.width() / 2,
                (m.paper.height() - 2 * m.paperOffset.y()) / 2 - dest.height() / 2};
    }
  }
  place.dest = QRect(origin, dest);
  return place;
}
