/*
 * Turns a path into device-space segments within the constructor: all points are transformed and
 * checked, then moved by the stroke-adjustment hints, whose indices name path points, and only
 * then cut into segments. curX and curY carry the end of one piece to the start of the next.
 */
#include "engine/render/rasterizer/path/raster_xpath.h"

#include "engine/render/rasterizer/path/stroke_adjust.h"

RasterXPath::RasterXPath(const RasterPath& path, const RasterMatrix& matrix, RasterCoord flatness) {
  const int n = path.getLength();
  std::vector<RasterPathPoint> pts(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    rasterTransform(matrix, path.pts[i].x, path.pts[i].y, pts[i].x, pts[i].y);
    if (!rasterIsFinite(pts[i].x) || !rasterIsFinite(pts[i].y)) {
      finite_ = false;
      return;
    }
  }
  applyStrokeAdjustHints(path, pts);
  segs.reserve(32);
  RasterCoord curX = 0, curY = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t f = path.flags[i];
    if (f & rasterPathFirst) {
      curX = pts[i].x;
      curY = pts[i].y;
    } else if ((f & rasterPathCurve) && i + 2 < n) {
      addCurve(curX, curY, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y, flatness);
      curX = pts[i + 2].x;
      curY = pts[i + 2].y;
      // With the loop's own step this passes both control points and the end point.
      i += 2;
    } else {
      addSegment(curX, curY, pts[i].x, pts[i].y);
      curX = pts[i].x;
      curY = pts[i].y;
    }
  }
}

void RasterXPath::addSegment(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1) {
  // Both slopes stay 0 for horizontal and vertical segments, which would divide by zero below.
  // From (0, 0) to (4, 2), dxdy is 2 and dydx 0.5.
  RasterXPathSeg seg{x0, y0, x1, y1, 0, 0, 0};
  if (y0 == y1) {
    seg.flags |= rasterXPathHoriz;
    if (x0 == x1) seg.flags |= rasterXPathVert;
  } else if (x0 == x1) {
    seg.flags |= rasterXPathVert;
  } else {
    seg.dxdy = (x1 - x0) / (y1 - y0);
    seg.dydx = 1 / seg.dxdy;
  }
  if (y0 > y1) seg.flags |= rasterXPathFlip;
  segs.push_back(seg);
}

void RasterXPath::addCurve(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, RasterCoord x2,
                           RasterCoord y2, RasterCoord x3, RasterCoord y3, RasterCoord flatness) {
  RasterCoord px = x0, py = y0;
  // The flattener compares squared distances, hence the squared flatness, and emits only end
  // points, so px and py remember where each line starts.
  flattener_.flatten(x0, y0, x1, y1, x2, y2, x3, y3, flatness * flatness, IdentityMeasure{}, NeverBeyond{},
                     [&](RasterCoord x, RasterCoord y) {
                       addSegment(px, py, x, y);
                       px = x;
                       py = y;
                     });
}
