#pragma once

#include <QRect>
#include <QSize>
#include <memory>
#include <mutex>

#include "book/layout/geometry/layout_document.h"
#include "book/layout/geometry/layout_geometry.h"
#include "book/layout/geometry/layout_snapshot.h"

// Where the pages of one book sit on the page window's scrollable surface, in layout pixels (origin at the surface's
// top-left, y downwards): the view modes 0 (article bead), 1 (single page), 2 (two pages), 3 (one column) and
// 4 (two columns). Hit tests bisect the rows, so they cost the same for ten pages as for ten thousand.
//
// Threads: laid out and read on the GUI thread. A relayout publishes a new geometry under the lock; Snapshot() may
// be called from any thread and copies the published geometry and the visible area under that lock.
class BookLayout {
 public:
  // Lays the pages out anew from the inputs.
  void Recalc(const LayoutDocument& doc, const LayoutInputs& in);
  // The content of the inputs' mode without margins: at scale (0 or less: the inputs' scale; in the article view
  // only below 0) for the page (negative: the spread start). Sets the vertical-spread flag as a layout would.
  QSize ContentSize(const LayoutDocument& doc, const LayoutInputs& in, float scale, int page);

  // The finished layout; valid until the next Recalc (the values below are copies, so they outlive it).
  const LayoutGeometry& Geometry() const { return *geometry_; }
  QRect PageWindowRect(int page) const { return geometry_->PageWindowRect(page); }
  int PageAtPoint(int givenPage, int x, int y) const { return geometry_->PageAtPoint(givenPage, x, y); }
  QRect Bounds() const { return geometry_->bounds; }
  int Width() const { return geometry_->width; }
  int Height() const { return geometry_->height; }
  QRect BeadWindowRect() const { return geometry_->beadWindowRect; }
  // The two pages of the spread are stacked top and bottom (page modes).
  bool IsVerticalSpread() const { return verticalSpread_; }
  void SetVerticalSpread(bool stacked) { verticalSpread_ = stacked; }

  // The client rectangle moved by the scroll position, stored by the window before each paint.
  void SetVisibleArea(const QRect& area);
  QRect VisibleArea() const;
  LayoutSnapshot Snapshot() const;

 private:
  void Publish(std::shared_ptr<const LayoutGeometry> geometry);

  std::shared_ptr<const LayoutGeometry> geometry_ = std::make_shared<LayoutGeometry>();
  bool verticalSpread_ = false;
  // Guards the published geometry pointer and the visible area against Snapshot().
  mutable std::mutex lock_;
  QRect visibleArea_;
};
