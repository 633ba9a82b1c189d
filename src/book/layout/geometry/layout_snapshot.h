#pragma once

#include <QRect>
#include <memory>

#include "book/layout/geometry/layout_geometry.h"

// A copy of the layout and of the window's visible area, for the render workers: they decide whether a queued page
// is still wanted from it and never ask the GUI thread. Copies share the geometry, which nobody changes.
struct LayoutSnapshot {
  std::shared_ptr<const LayoutGeometry> geometry;  // never null
  // The client rectangle moved by the scroll position, as the window last stored it.
  QRect visibleArea;

  bool IsPageVisible(int page) const { return geometry->IsPageVisible(page, visibleArea); }
  QRect PageWindowRect(int page) const { return geometry->PageWindowRect(page); }
  int ViewMode() const { return geometry->inputs.viewMode; }
  int PageCount() const { return geometry->inputs.pageCount; }
  float Scale() const { return geometry->inputs.scale; }
};
