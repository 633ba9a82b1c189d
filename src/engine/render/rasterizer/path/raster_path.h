#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/rasterizer/bitmap/raster_types.h"

struct RasterPathPoint {
  RasterCoord x, y;
};

inline constexpr std::uint8_t rasterPathFirst = 1;   // first point of a subpath
inline constexpr std::uint8_t rasterPathLast = 2;    // last point of a subpath (a lone point carries both)
inline constexpr std::uint8_t rasterPathClosed = 4;  // on the first and the last point of a closed subpath
inline constexpr std::uint8_t rasterPathCurve = 8;   // a control point of a cubic piece; two precede its end point

// Two segments meant to be opposite, parallel edges (each named by its first point), and the range of points that
// move with them when the path is stroke-adjusted.
struct RasterPathHint {
  int ctrl0, ctrl1;
  int firstPt, lastPt;
};

// A shape in user space: subpaths of straight and cubic pieces, with per-point flags and optional stroke-adjustment
// hints. Glyph outlines, fills, strokes and clips are all paths.
class RasterPath {
 public:
  RasterPath() = default;
  explicit RasterPath(int capacity);

  int getLength() const { return static_cast<int>(pts.size()); }
  bool isEmpty() const { return pts.empty(); }
  bool hasCurrentPoint() const { return curSubpath < getLength(); }

  void append(const RasterPath& other);
  RasterError moveTo(RasterCoord x, RasterCoord y);
  RasterError lineTo(RasterCoord x, RasterCoord y);
  RasterError curveTo(RasterCoord x1, RasterCoord y1, RasterCoord x2, RasterCoord y2, RasterCoord x3, RasterCoord y3);
  // Ends the subpath; without force no point is added when the subpath already returns to its start.
  RasterError close(bool force = false);
  void addStrokeAdjustHint(int ctrl0, int ctrl1, int firstPt, int lastPt);
  void offset(RasterCoord dx, RasterCoord dy);
  void clear();

  std::vector<RasterPathPoint> pts;
  std::vector<std::uint8_t> flags;
  int curSubpath = 0;  // first point of the current subpath; the length when there is no current point
  int curveCount = 0;  // curve-to operations; a path with none needs no flattening
  std::vector<RasterPathHint> hints;

 private:
  void addPoint(RasterCoord x, RasterCoord y, std::uint8_t flag);
};
