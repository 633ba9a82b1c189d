#pragma once

#include "book/annots/geometry/path.h"

// Where a point lies against a path's outline: the tracer asks this of each piece it might follow, and the
// combination of each placeholder that may repeat an outline of the other path.
struct OutlinePlace {
  // Nearer to the outline than the tolerance.
  bool onOutline = false;
  // Even-odd: inside an odd number of sub-paths.
  bool inside = false;
  // The outline's direction at the nearest place, when on it.
  DPoint direction;
};

OutlinePlace PlaceAgainst(const TPath& path, DPoint p, double tolerance);
