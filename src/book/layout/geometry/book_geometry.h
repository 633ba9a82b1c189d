#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <optional>

#include "book/layout/geometry/layout_document.h"
#include "book/layout/geometry/page_point.h"

class BookLayout;

// The book's layout as its duties read and steer it: the reading position and options, where the pages sit in
// layout pixels, the zoom and the conversions from page space to the window. The book implements it over its
// layout, navigation and zoom, and hands it to each duty that places something on the pages.
//
// Threads: GUI thread only; the readers that take no const lay out again by themselves when the view mode or the
// page count changed since the last layout. Workers read the context's layout snapshot instead.
class BookGeometry {
 public:
  virtual ~BookGeometry() = default;

  //----- Reading position and options
  virtual int CurrentPage() const = 0;
  // The first page of the shown spread (page modes), or the first page shown.
  virtual int SpreadStart() const = 0;
  // 0 article bead, 1 single page, 2 two pages, 3 one column, 4 two columns.
  virtual int ViewMode() const = 0;
  // Stores the mode (1 to 4); the page modes go to the spread start. Answers the mode.
  virtual int SetViewMode(int mode) = 0;
  virtual int PageTurnMode() const = 0;
  virtual bool IsRightToLeft() const = 0;
  virtual bool StartsAtLeft() const = 0;

  //----- Where the pages sit
  virtual void RecalcLayout() = 0;
  virtual const BookLayout& Layout() const = 0;
  // The two pages of the spread stand one above the other.
  virtual bool IsVerticalSpread() const = 0;
  // The page's slot in layout pixels, the whole laid-out surface and its width.
  virtual QRect PageWindowRect(int page) = 0;
  virtual QRect LayoutBounds() = 0;
  virtual int LayoutWidth() = 0;
  // The page at a layout point (see CPDFBook::GetPageAtPoint); stored in pp when given.
  virtual int PageAtPoint(PagePoint* pp, int x, int y) = 0;
  // The article view's bead in points on the spread-start page, and where it lies in layout pixels.
  virtual const std::optional<PageBox>& ArticleBead() const = 0;
  virtual QRect BeadWindowRect() const = 0;
  // The view's rotation (below 0) or the given one, plus the page's own, not reduced.
  virtual int PageRotation(int page, int rotation) const = 0;

  //----- Zoom and page images
  // Percent of the "DeviceResolution" preference.
  virtual int ZoomPercent() const = 0;
  // kind: 1 page, 2 width, 3 height, 4 one page of a spread.
  virtual void ZoomFit(int kind, int page) = 0;
  // Pages are drawn from whole images rather than tiles; navigation may only clear it.
  virtual bool IsWholePageImage() const = 0;
  virtual void ClearWholePageImage() = 0;
  virtual bool CanUseWholePageImage(int zoom) const = 0;

  //----- Conversions between page space and the window
  virtual QPointF WindowToPagePoint(int* page, QPoint point) = 0;
  virtual QRect PageToWindowRect(int page, double x1, double y1, double x2, double y2) = 0;
};
