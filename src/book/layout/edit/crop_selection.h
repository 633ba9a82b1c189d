#pragma once

#include <vector>

#include "book/annots/geometry/path.h"
#include "engine/core/geometry/point.h"
#include "engine/core/geometry/rect.h"

// An area of one page that the page-edit tool selected for the scrap layer, in the page's default user space. It
// holds rectangles, or one closed path when the area was drawn free-hand.
struct CropSelection {
  enum Kind : int { kTextRects = 0, kDrawnArea = 1 };

  Kind kind = kDrawnArea;
  std::vector<DRect> rects;
  std::vector<TPath> paths;
  DRect bounds;
  int page = 0;
  // A free-hand outline: paths holds it, and points its corners, closed (the first point repeated at the end).
  bool polygon = false;
  std::vector<DPoint> points;

  bool ArePaths() const { return !paths.empty(); }
};
