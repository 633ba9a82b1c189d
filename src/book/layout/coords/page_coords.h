#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <span>

#include "book/layout/geometry/layout_document.h"
#include "book/layout/geometry/layout_geometry.h"
#include "book/layout/geometry/page_point.h"

class CPDFBookView;

// The conversions between a page's space and the page window's pixels, for the book's current layout, scale and
// scroll position: layout coordinates cover the whole laid-out surface, client coordinates are those less the scroll
// position. Made for one call on the GUI thread; it keeps no state of its own.
//
// With k = scale / 72 and (dx, dy) a point's offset from the page box's lower-left corner, a page turned by r maps
// into its slot S as: 0: (S.left + dx k, S.bottom - dy k); 90: (S.left + dy k, S.top + dx k);
// 180: (S.right - dx k, S.top + dy k); 270: (S.right - dy k, S.bottom - dx k).
class PageCoords {
 public:
  // view gives the scroll position (null: 0, 0); wholePageImage moves rotated slots as whole-page images are placed.
  PageCoords(const LayoutGeometry& geometry, const LayoutDocument& doc, float scale, bool wholePageImage,
             const CPDFBookView* view);

  float PointsToPixels(float points) const;
  float PixelsToPoints(float pixels) const;

  // The page at a layout point; a given pp->page (>= 0 in the page modes, > 0 in the scroll modes) is taken as is.
  // The page is stored in pp when given.
  int GetPageAtPoint(PagePoint* pp, int x, int y) const;
  // Fills pp with the page under the layout point and the point in that page's space; true when a page was found.
  bool LayoutToPage(int x, int y, PagePoint& pp) const;
  // The page-space point under a client point, at single precision; the page is read from and stored in page.
  QPointF WindowToPagePoint(int* page, QPoint point) const;
  // The page-space rectangle under a client rectangle (its right and bottom edges outside); the rectangle's centre
  // decides the page.
  PageRect WindowRectToPageRect(const QRect& rect, int* page) const;

  QPoint PageToLayoutPoint(int page, double x, double y) const;
  // Both corners truncated, then normalised.
  QRect PageToLayoutRect(const PageRect& rect) const;
  QPoint PageToWindowPoint(int page, float x, float y) const;
  // The extents are rounded before they meet the slot, so this can differ by a pixel from PageToLayoutRect.
  QRect PageToWindowRect(int page, double x1, double y1, double x2, double y2) const;
  // Pairs (x, y) of page space to client points, as many as both spans hold.
  void PageToWindowPointsF(int page, std::span<const float> xy, std::span<QPoint> out) const;
  void PageToWindowPoints(int page, std::span<const double> xy, std::span<QPoint> out) const;

 private:
  // Where one page lies: its slot, adjusted and moved by the scroll, its rotation and its box's lower-left corner.
  struct Frame {
    QRect slot;
    int rotation = 0;
    double originX = 0;
    double originY = 0;
  };

  Frame FrameOf(int page, bool client) const;
  QPoint Scroll() const;
  QPointF ToPixels(const Frame& f, double x, double y) const;
  QPointF ToPage(const Frame& f, double px, double py) const;
  QPoint ToPixelPoint(const Frame& f, double x, double y) const;
  template <typename T>
  void ConvertPairs(int page, std::span<const T> xy, std::span<QPoint> out) const;

  const LayoutGeometry& geometry_;
  const LayoutDocument& doc_;
  double k_;
  float scale_;
  bool wholePageImage_;
  const CPDFBookView* view_;
};
