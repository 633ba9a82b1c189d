#pragma once

#include <vector>

#include "engine/render/rasterizer/path/raster_path.h"

// Stroke adjustment along one axis: coordinates captured near the low edge, the middle or the high edge of a pair
// move to whole pixels, so that a thin axis-aligned line covers whole pixel rows or columns, at least one.
class RasterSnap {
 public:
  RasterSnap() = default;
  RasterSnap(RasterCoord a, RasterCoord b, bool yAxis);

  RasterCoord apply(RasterCoord v) const;
  void applyTo(RasterCoord& x, RasterCoord& y) const {
    if (yAxis_) {
      y = apply(y);
    } else {
      x = apply(x);
    }
  }

 private:
  bool yAxis_ = false;
  RasterCoord lo_ = 0, mid_ = 0, hi_ = 0;
  RasterCoord loS_ = 0, midS_ = 0, hiS_ = 0;
};

// Moves device-space points (parallel to the path's) by the path's hints. When one hint does not name two vertical
// or two horizontal segments, no hint of the path applies.
void applyStrokeAdjustHints(const RasterPath& path, std::vector<RasterPathPoint>& devicePts);
