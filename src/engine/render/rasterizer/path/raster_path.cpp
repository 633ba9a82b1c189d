/*
 * Builds a path as two parallel arrays, points and flags, that grow together. moveTo opens a
 * subpath, lineTo and curveTo extend it, and close ends it, after which the next piece needs a new
 * moveTo. curSubpath carries that state between calls, and the drawing calls return an error when
 * no subpath is open.
 */
#include "engine/render/rasterizer/path/raster_path.h"

RasterPath::RasterPath(int capacity) {
  if (capacity > 0) {
    pts.reserve(static_cast<std::size_t>(capacity));
    flags.reserve(static_cast<std::size_t>(capacity));
  }
}

void RasterPath::addPoint(RasterCoord x, RasterCoord y, std::uint8_t flag) {
  pts.push_back({x, y});
  flags.push_back(flag);
}

void RasterPath::append(const RasterPath& other) {
  const int oldLength = getLength();
  pts.insert(pts.end(), other.pts.begin(), other.pts.end());
  flags.insert(flags.end(), other.flags.begin(), other.flags.end());
  // The other path's current subpath becomes this one's, shifted past the old points: index 2
  // there after 5 points here gives 7.
  curSubpath = other.curSubpath + oldLength;
  curveCount += other.curveCount;
}

RasterError RasterPath::moveTo(RasterCoord x, RasterCoord y) {
  // A lone point is still an open subpath, so a second moveTo in a row is refused.
  if (getLength() == curSubpath + 1) return rasterErrBogusPath;
  curSubpath = getLength();
  addPoint(x, y, rasterPathFirst | rasterPathLast);
  return rasterOk;
}

RasterError RasterPath::lineTo(RasterCoord x, RasterCoord y) {
  if (!hasCurrentPoint()) return rasterErrNoCurPt;
  // The old end stops being last; a lone first point keeps rasterPathFirst.
  flags.back() &= static_cast<std::uint8_t>(~rasterPathLast);
  addPoint(x, y, rasterPathLast);
  return rasterOk;
}

RasterError RasterPath::curveTo(RasterCoord x1, RasterCoord y1, RasterCoord x2, RasterCoord y2, RasterCoord x3,
                                RasterCoord y3) {
  if (!hasCurrentPoint()) return rasterErrNoCurPt;
  flags.back() &= static_cast<std::uint8_t>(~rasterPathLast);
  addPoint(x1, y1, rasterPathCurve);
  addPoint(x2, y2, rasterPathCurve);
  addPoint(x3, y3, rasterPathLast);
  ++curveCount;
  return rasterOk;
}

RasterError RasterPath::close(bool force) {
  if (!hasCurrentPoint()) return rasterErrNoCurPt;
  // Copied, not referenced, since lineTo may reallocate pts.
  const RasterPathPoint first = pts[static_cast<std::size_t>(curSubpath)];
  const RasterPathPoint last = pts.back();
  // A lone point gets a second one even without force, so its subpath closes with a zero-length
  // segment.
  if (force || curSubpath == getLength() - 1 || first.x != last.x || first.y != last.y) {
    lineTo(first.x, first.y);
  }
  flags[static_cast<std::size_t>(curSubpath)] |= rasterPathClosed;
  flags.back() |= rasterPathClosed;
  curSubpath = getLength();
  return rasterOk;
}

void RasterPath::addStrokeAdjustHint(int ctrl0, int ctrl1, int firstPt, int lastPt) {
  if (hints.capacity() == 0) hints.reserve(8);
  hints.push_back({ctrl0, ctrl1, firstPt, lastPt});
}

void RasterPath::offset(RasterCoord dx, RasterCoord dy) {
  for (auto& p : pts) {
    p.x += dx;
    p.y += dy;
  }
}

void RasterPath::clear() {
  pts.clear();
  flags.clear();
  hints.clear();
  curSubpath = 0;
  curveCount = 0;
}
