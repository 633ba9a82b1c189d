/*
 * Builds a path point by point, keeping the flags, the bounding box and the start of the open
 * subpath in step. lineTo and curveTo first call beginSegment, which ensures an open subpath, then
 * hand lastFlag on to the new end point. A moveto enters the box only once a segment or a close
 * uses it. After close, curSubpath_ equals the point count, which is how isOpen knows that nothing
 * is open.
 */
#include "engine/graphics/state/gfx_path.h"

#include <cstdlib>

std::shared_ptr<GfxPath> GfxPath::copy() const {
  auto path = std::make_shared<GfxPath>();
  path->pts_.reserve(pts_.size());
  path->pts_ = pts_;
  path->curSubpath_ = curSubpath_;
  path->xMin_ = xMin_;
  path->yMin_ = yMin_;
  path->xMax_ = xMax_;
  path->yMax_ = yMax_;
  return path;
}

void GfxPath::grow(int k) {
  std::size_t need = pts_.size() + static_cast<std::size_t>(k);
  if (need <= pts_.capacity()) return;
  // Doubling keeps repeated appends cheap: 8 full points plus 3 more reserve 16.
  std::size_t size = pts_.capacity() == 0 ? 8 : pts_.capacity();
  while (size < need) size *= 2;
  pts_.reserve(size);
}

void GfxPath::append(double x, double y, std::uint8_t flags) {
  grow(1);
  pts_.push_back({x, y, flags});
}

void GfxPath::addToBBox(double x, double y) {
  // The first point replaces the initial zeros, which are no real extent; beginSegment gets here
  // while the moveto is still the only point.
  if (pts_.size() <= 1) {
    xMin_ = xMax_ = x;
    yMin_ = yMax_ = y;
    return;
  }
  if (x < xMin_) {
    xMin_ = x;
  } else if (x > xMax_) {
    xMax_ = x;
  }
  if (y < yMin_) {
    yMin_ = y;
  } else if (y > yMax_) {
    yMax_ = y;
  }
}

void GfxPath::moveTo(double x, double y) {
  // Consecutive movetos collapse into one, so no lone point is left between subpaths.
  if (isOpen() && onlyMoveTo()) {
    pts_.back() = {x, y, firstFlag | lastFlag};
  } else {
    append(x, y, firstFlag | lastFlag);
  }
  curSubpath_ = getNumPoints() - 1;
}

void GfxPath::beginSegment() {
  if (pts_.empty()) {
    // No current point: the interpreter refuses such segments; start at the origin rather than fail.
    moveTo(0, 0);
  } else if (!isOpen()) {
    // A segment after a close starts a new subpath at the closing point, so the closed one keeps its end.
    const Point last = pts_.back();
    moveTo(last.x, last.y);
  }
  if (onlyMoveTo()) addToBBox(pts_.back().x, pts_.back().y);
}

void GfxPath::lineTo(double x, double y) {
  beginSegment();
  pts_.back().flags &= ~lastFlag;
  append(x, y, lastFlag);
  addToBBox(x, y);
}

void GfxPath::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  beginSegment();
  pts_.back().flags &= ~lastFlag;
  grow(3);
  append(x1, y1, curveFlag);
  addToBBox(x1, y1);
  append(x2, y2, curveFlag);
  addToBBox(x2, y2);
  append(x3, y3, lastFlag);
  addToBBox(x3, y3);
}

void GfxPath::close() {
  if (!isOpen()) return;
  if (onlyMoveTo()) addToBBox(pts_.back().x, pts_.back().y);
  // Taken by value, since lineTo may reallocate pts_.
  const Point first = pts_[curSubpath_];
  if (pts_.back().x != first.x || pts_.back().y != first.y) lineTo(first.x, first.y);
  pts_[curSubpath_].flags |= closedFlag;
  pts_.back().flags |= closedFlag;
  curSubpath_ = getNumPoints();
}

void GfxPath::compact() {
  if (isOpen() && onlyMoveTo()) {
    pts_.pop_back();
    curSubpath_ = getNumPoints();
  }
  if (!pts_.empty() && pts_.size() < pts_.capacity() && pts_.capacity() > 8) {
    std::vector<Point> exact;
    exact.reserve(pts_.size());
    exact.assign(pts_.begin(), pts_.end());
    pts_.swap(exact);
  }
}

// For 3 to the 5th (bits 101), result takes 3, skips 9, then takes 81: 243. With n = 0 the result
// is 1.
double powInt(double x, int n) {
  double result = 1;
  double y = x;
  // Unsigned, so that the most negative n has a magnitude.
  unsigned int bits = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
  while (bits) {
    if (bits & 1) result *= y;
    y *= y;
    bits >>= 1;
  }
  return n < 0 ? 1 / result : result;
}
