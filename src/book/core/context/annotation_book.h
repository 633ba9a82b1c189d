#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <cstdint>
#include <span>

#include "book/core/cache/page_image_cache.h"

class CVeltoAnnotation;

// What annotation objects and their manager use of their book: the conversions between page space (points, y up),
// the page window (client pixels) and a print destination; the view's resolution and rotation; the annotation images
// that the book renders and caches; and the text of the page. The book implements it; tests give small fakes.
//
// Threads: the GUI thread.
class AnnotationBook {
 public:
  virtual ~AnnotationBook() = default;

  // The view's pixels per inch now, and the "DeviceResolution" preference (pixels per inch at 100 %).
  virtual float ViewResolution() const = 0;
  virtual float DeviceResolution() const = 0;
  // 0, 90, 180 or 270.
  virtual int ViewRotation() const = 0;
  // The view mode (0 to 4) and the first page of the spread, for finding the pages under a window point.
  virtual int ViewMode() const = 0;
  virtual int SpreadStart() const = 0;

  virtual QPoint PageToWindowPoint(int page, float x, float y) = 0;
  virtual void PageToWindowPoints(int page, std::span<const double> xy, std::span<QPoint> out) = 0;
  // The two corners mapped; not ordered.
  virtual QRect PageToWindowRect(int page, double x1, double y1, double x2, double y2) = 0;
  // The page under the point (a given *page of 1 or more is taken as it is) and the page-space point.
  virtual QPointF WindowToPagePoint(int* page, QPoint point) = 0;
  virtual QPoint PageToDevicePoint(int page, int rotation, double x, double y, const QRect& dest) const = 0;
  virtual float PageToDeviceLength(int rotation, float length, int page, const QRect& dest) const = 0;

  // The annotations-only image of one page item at a zoom: cached, rendered now, or asked for in the background.
  virtual SharedImage LookupAnnotationImage(int page, std::int64_t object, int zoom) = 0;
  virtual SharedImage RenderAnnotationImage(int page, std::int64_t object, int zoom) = 0;
  // Set while the book renders its images in the background, when drawing must not wait for one.
  virtual bool AreImagesCurrent() const = 0;
  virtual void QueueAnnotationImageRender(int page, int object, int zoom) = 0;
  virtual void CountMissingAnnotationImage() = 0;
  virtual int PurgeAnnotationImages(int page, std::int64_t object) = 0;
  // The appearance of an object that has no entry in the document, made from the object alone and cached under
  // appearance (a negative number, CVeltoAnnotation::DetachedAppearanceId), which the look-up and the purge above
  // take as they take an entry's number. Rendered now; null when the object's kind has no face of its own.
  virtual SharedImage RenderObjectAppearance(const CVeltoAnnotation& object, std::int64_t appearance, int zoom) {
    (void)object, (void)appearance, (void)zoom;
    return nullptr;
  }

  // The text of the page's words between two page-space points; empty without text.
  virtual QString SelectedText(int page, int x1, int y1, int x2, int y2) = 0;
};
