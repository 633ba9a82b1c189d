/*
 * Narrows a clip region and answers whether pixels, rectangles and spans lie in it. The region is
 * a box, held in fractions and in whole pixels, plus scanners for paths that are not upright
 * rectangles. Pixel and span queries try the box first and then the scanners in turn. An empty
 * region is a box whose maximum lies below its minimum, and narrowing never reopens it.
 */
#include "engine/render/rasterizer/clip/raster_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/rasterizer/path/curve_flattener.h"
#include "engine/render/rasterizer/scan/raster_aa_buffer.h"

RasterClip::RasterClip(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, bool antialias)
    : antialias(antialias),
      xMin(std::min(x0, x1)),
      yMin(std::min(y0, y1)),
      xMax(std::max(x0, x1)),
      yMax(std::max(y0, y1)) {
  recomputeWholePixels();
}

void RasterClip::recomputeWholePixels() {
  xMinI = rasterFloor(xMin);
  yMinI = rasterFloor(yMin);
  xMaxI = rasterCeil(xMax) - 1;
  yMaxI = rasterCeil(yMax) - 1;
}

void RasterClip::setEmpty() {
  xMin = yMin = 1;
  xMax = yMax = 0;
  recomputeWholePixels();
  scanners_.clear();
}

RasterError RasterClip::clipToRect(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1) {
  // A NaN or infinite edge empties the clip, and the caller still gets rasterOk.
  if (!rasterIsFinite(x0) || !rasterIsFinite(y0) || !rasterIsFinite(x1) || !rasterIsFinite(y1)) {
    setEmpty();
    return rasterOk;
  }
  const RasterCoord left = std::min(x0, x1), right = std::max(x0, x1);
  const RasterCoord top = std::min(y0, y1), bottom = std::max(y0, y1);
  if (left > xMin) {
    xMin = left;
    xMinI = rasterFloor(xMin);
  }
  if (right < xMax) {
    xMax = right;
    xMaxI = rasterCeil(xMax) - 1;
  }
  if (top > yMin) {
    yMin = top;
    yMinI = rasterFloor(yMin);
  }
  if (bottom < yMax) {
    yMax = bottom;
    yMaxI = rasterCeil(yMax) - 1;
  }
  // Disjoint rectangles leave nothing, though their whole-pixel bounds might still overlap.
  if (xMin > xMax || yMin > yMax || isEmpty()) setEmpty();
  return rasterOk;
}

RasterError RasterClip::clipToPath(const RasterPath& path, const RasterMatrix& matrix, RasterCoord flatness, bool eo) {
  const int n = path.getLength();
  if (n == 0) {
    setEmpty();
    return rasterOk;
  }
  const bool closedFive = n == 5 && std::fabs(path.pts[4].x - path.pts[0].x) < 0.01 &&
                          std::fabs(path.pts[4].y - path.pts[0].y) < 0.01 && !(path.flags[2] & rasterPathCurve);
  if ((n == 4 || closedFive) && !(path.flags[1] & rasterPathCurve)) {
    RasterCoord x[4], y[4];
    for (int i = 0; i < 4; ++i) rasterTransform(matrix, path.pts[i].x, path.pts[i].y, x[i], y[i]);
    // Compared exactly after the transform, with the first side either vertical or horizontal, so
    // a rectangle turned by an exact quarter still passes and a skewed one goes to a scanner.
    if ((x[1] == x[0] && x[3] == x[2] && y[3] == y[0] && y[2] == y[1]) ||
        (y[1] == y[0] && y[3] == y[2] && x[3] == x[0] && x[2] == x[1])) {
      return clipToRect(std::min({x[0], x[1], x[2], x[3]}), std::min({y[0], y[1], y[2], y[3]}),
                        std::max({x[0], x[1], x[2], x[3]}), std::max({y[0], y[1], y[2], y[3]}));
    }
  }
  if (isEmpty()) return rasterOk;
  auto scanner = std::make_shared<RasterXPathScanner>(eo, antialias, xMinI, yMinI, xMaxI, yMaxI);
  if (!scanner->addPath(flatness, matrix, path)) {
    setEmpty();
    return rasterOk;
  }
  scanner->finishIntersections();
  scanner->releaseInputBuffers();
  int bx0, by0, bx1, by1;
  if (antialias) {
    scanner->getBBoxAA(bx0, by0, bx1, by1);
  } else {
    scanner->getBBox(bx0, by0, bx1, by1);
  }
  if (!scanner->hasIntersections()) {
    setEmpty();
    return rasterOk;
  }
  scanners_.push_back(std::move(scanner));
  // Whole-pixel bounds may end tighter than the fractional ones: with xMin 10.2 and bx0 11, xMinI
  // stays 11, since the closing clipToRect gets 10 and does not move that edge.
  xMinI = std::max(xMinI, bx0);
  yMinI = std::max(yMinI, by0);
  xMaxI = std::min(xMaxI, bx1);
  yMaxI = std::min(yMaxI, by1);
  if (isEmpty()) {
    setEmpty();
    return rasterOk;
  }
  return clipToRect(bx0 - 1, by0 - 1, bx1 + 1, by1 + 1);
}

bool RasterClip::test(int x, int y) const {
  if (x < xMinI || x > xMaxI || y < yMinI || y > yMaxI) return false;
  // Antialiased scanners are asked in quarter pixels: pixel (3, 2) is judged by the single sample
  // (12, 8).
  const int s = antialias ? 4 : 1;
  for (const auto& scanner : scanners_) {
    if (!scanner->test(s * x, s * y)) return false;
  }
  return true;
}

RasterClipResult RasterClip::testRect(int rxMin, int ryMin, int rxMax, int ryMax) const {
  if (isEmpty()) return rasterClipAllOutside;
  // Widened before adding 1, which could overflow an int. Edges that only touch are outside: rxMax
  // 9 against xMin 10 gives 10 <= 10.
  if (static_cast<RasterCoord>(rxMax) + 1 <= xMin || rxMin >= xMax || static_cast<RasterCoord>(ryMax) + 1 <= yMin ||
      ryMin >= yMax) {
    return rasterClipAllOutside;
  }
  // A clip path rules out rasterClipAllInside even if it covers the rectangle, so callers must
  // treat a partial answer as undecided.
  if (rxMin >= xMin && static_cast<RasterCoord>(rxMax) + 1 <= xMax && ryMin >= yMin &&
      static_cast<RasterCoord>(ryMax) + 1 <= yMax && scanners_.empty()) {
    return rasterClipAllInside;
  }
  return rasterClipPartial;
}

bool RasterClip::clipSpan(std::uint8_t* line, int y, int x0, int x1) const {
  if (x1 < x0) return false;
  auto zero = [&](int a, int b) {
    if (a <= b) std::memset(line + a, 0, static_cast<std::size_t>(b - a + 1));
  };
  if (y < yMinI || y > yMaxI || x1 < xMinI || x0 > xMaxI) {
    zero(x0, x1);
    return false;
  }
  if (x0 < xMinI) {
    zero(x0, xMinI - 1);
    x0 = xMinI;
  }
  if (x1 > xMaxI) {
    zero(xMaxI + 1, x1);
    x1 = xMaxI;
  }
  for (const auto& scanner : scanners_) {
    // Returning early relies on the scanner having zeroed x0 .. x1 when it answers false.
    if (!scanner->clipSpan(y, line, x0, x1)) return false;
  }
  for (int x = x0; x <= x1; ++x) {
    if (line[x]) return true;
  }
  return false;
}

void RasterClip::clipAALine(RasterAABuffer& aaBuf, int& x0, int& x1, int y) const {
  const int left = rasterFloor(4 * xMin);
  if (4 * x0 < left) {
    // Rounds down to a multiple of 8 samples: with x0 = 3 and xMin 3.6, clearing runs from 8
    // towards 14.
    const int from = (4 * x0) & ~7;
    for (int i = 0; i < RasterAABuffer::rows; ++i) aaBuf.clearBits(i, from, left);
    x0 = rasterFloor(xMin);
  }
  // Keeps the sample the edge falls in: xMax 5.3 gives 21 + 1 = 22, so with x1 = 6 the samples
  // from 22 on are cleared and x1 becomes 5.
  const int right = rasterFloor(4 * xMax) + 1;
  if (right < 4 * x1 + 4) {
    for (int i = 0; i < RasterAABuffer::rows; ++i) aaBuf.clearBits(i, right, 4 * x1 + 4);
    x1 = rasterFloor(xMax);
  }
  for (const auto& scanner : scanners_) scanner->clipAALine(aaBuf, x0, x1, y);
}
