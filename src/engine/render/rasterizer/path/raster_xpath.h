#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/rasterizer/path/curve_flattener.h"
#include "engine/render/rasterizer/path/raster_path.h"

inline constexpr std::uint32_t rasterXPathHoriz = 1;
inline constexpr std::uint32_t rasterXPathVert = 2;
inline constexpr std::uint32_t rasterXPathFlip = 4;

// One straight segment in device space, in the direction of the path.
struct RasterXPathSeg {
  RasterCoord x0, y0, x1, y1;
  RasterCoord dxdy, dydx;
  std::uint32_t flags;
};

// A path flattened to device-space segments, for thin strokes. Subpaths are not closed implicitly.
class RasterXPath {
 public:
  RasterXPath(const RasterPath& path, const RasterMatrix& matrix, RasterCoord flatness);

  void addSegment(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1);
  void addCurve(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, RasterCoord x2, RasterCoord y2,
                RasterCoord x3, RasterCoord y3, RasterCoord flatness);

  // False when a point of the path does not land on a finite device position; the list is then empty.
  bool isFinite() const { return finite_; }

  std::vector<RasterXPathSeg> segs;

 private:
  CurveFlattener flattener_;
  bool finite_ = true;
};
