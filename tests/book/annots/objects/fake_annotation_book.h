#pragma once

#include <QImage>
#include <cmath>
#include <vector>

#include "book/core/context/annotation_book.h"

namespace annottest {

// A book of pages 800 points high shown at the top-left of the window, all pages in the same place: a page point
// (x, y) is the window pixel (x, 800 - y) scaled by the view's resolution. Printing maps to a destination at twice
// the points. It records the zooms asked for and the pages looked up.
class FakeAnnotationBook : public AnnotationBook {
 public:
  static constexpr double kPageHeight = 800;

  float resolution = 96, deviceResolution = 96;
  int rotation = 0, mode = 1, spreadStart = 1;
  int pageUnderPoint = 1;
  bool imagesCurrent = false;
  QImage image;
  // What an object without entry is drawn with, and the appearance numbers it was asked for under.
  QImage objectImage;
  std::vector<std::int64_t> objectAppearances;
  std::vector<int> zooms;
  int windowToPageCalls = 0, queued = 0, missing = 0;
  QString text;

  double Scale() const { return resolution / 72.0; }

  float ViewResolution() const override { return resolution; }
  float DeviceResolution() const override { return deviceResolution; }
  int ViewRotation() const override { return rotation; }
  int ViewMode() const override { return mode; }
  int SpreadStart() const override { return spreadStart; }
  QPoint PageToWindowPoint(int, float x, float y) override { return Window(x, y); }
  void PageToWindowPoints(int, std::span<const double> xy, std::span<QPoint> out) override {
    for (std::size_t i = 0; i < out.size() && 2 * i + 1 < xy.size(); ++i) out[i] = Window(xy[2 * i], xy[2 * i + 1]);
  }
  QRect PageToWindowRect(int, double x1, double y1, double x2, double y2) override {
    const QPoint a = Window(x1, y1), b = Window(x2, y2);
    return QRect(a, QSize(b.x() - a.x(), b.y() - a.y()));
  }
  QPointF WindowToPagePoint(int* page, QPoint point) override {
    ++windowToPageCalls;
    if (page && *page <= 0) *page = pageUnderPoint;
    return {point.x() / Scale(), kPageHeight - point.y() / Scale()};
  }
  QPoint PageToDevicePoint(int, int, double x, double y, const QRect& dest) const override {
    return {dest.x() + static_cast<int>(x * 2), dest.y() + dest.height() - static_cast<int>(y * 2)};
  }
  float PageToDeviceLength(int, float length, int, const QRect&) const override { return length * 2; }
  SharedImage LookupAnnotationImage(int, std::int64_t, int zoom) override {
    zooms.push_back(zoom);
    return nullptr;
  }
  SharedImage RenderAnnotationImage(int, std::int64_t, int zoom) override {
    zooms.push_back(zoom);
    return image.isNull() ? nullptr : std::make_shared<const QImage>(image);
  }
  SharedImage RenderObjectAppearance(const CVeltoAnnotation&, std::int64_t appearance, int) override {
    objectAppearances.push_back(appearance);
    return objectImage.isNull() ? nullptr : std::make_shared<const QImage>(objectImage);
  }
  bool AreImagesCurrent() const override { return imagesCurrent; }
  void QueueAnnotationImageRender(int, int, int) override { ++queued; }
  void CountMissingAnnotationImage() override { ++missing; }
  int PurgeAnnotationImages(int, std::int64_t) override { return 0; }
  QString SelectedText(int, int, int, int, int) override { return text; }

 private:
  QPoint Window(double x, double y) const {
    return {static_cast<int>(std::lround(x * Scale())), static_cast<int>(std::lround((kPageHeight - y) * Scale()))};
  }
};

}  // namespace annottest
