#include "engine/render/rasterizer/triangle/raster_triangle.h"

#include <algorithm>
#include <cstdint>
#include <utility>

RasterTrianglePart RasterTrianglePart::make(int x0, int y0, int x1, int y1, int x2, int y2) {
  RasterTrianglePart p;
  p.x0 = x0;
  p.y0 = y0;
  p.x1 = x1;
  p.y1 = y1;
  p.x2 = x2;
  p.y2 = y2;
  p.dy = y2 - y0;
  if (y1 == y2) {
    p.dxA = x1 - x0;
    p.dxB = x2 - x0;
  } else {
    p.dxA = x2 - x0;
    p.dxB = x2 - x1;
  }
  return p;
}

void RasterTrianglePart::getSpan(int y, int& left, int& right) const {
  if (dy == 0) {
    // A triangle on one row spans all three vertices.
    left = std::min({x0, x1, x2});
    right = std::max({x0, x1, x2});
    return;
  }
  // Products in 64 bits, division toward zero.
  const std::int64_t t = static_cast<std::int64_t>(y) - y0;
  if (y1 == y2) {
    left = static_cast<int>(t * dxA / dy + x0);
    right = static_cast<int>(t * dxB / dy + x0);
  } else {
    left = static_cast<int>(t * dxA / dy + x0);
    right = static_cast<int>((static_cast<std::int64_t>(y) - y1) * dxB / dy + x1);
  }
}

RasterTriangle::RasterTriangle(int ax, int ay, int bx, int by, int cx, int cy)
    : x0(ax), y0(ay), x1(bx), y1(by), x2(cx), y2(cy) {
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  if (y2 < y0) {
    std::swap(x0, x2);
    std::swap(y0, y2);
  }
  if (y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (y1 == y2) {
    if (x2 < x1) std::swap(x1, x2);
  } else if (y1 == y0) {
    if (x1 < x0) std::swap(x0, x1);
  }
  yTop = y0;
  if (y1 == y2 || y1 == y0) {
    nParts = 1;
    parts[0] = RasterTrianglePart::make(x0, y0, x1, y1, x2, y2);
    return;
  }
  nParts = 2;
  const int xs = static_cast<int>(static_cast<double>(y1 - y0) / (y2 - y0) * (static_cast<double>(x2) - x0) + x0);
  if (xs < x1) {
    parts[0] = RasterTrianglePart::make(x0, y0, xs, y1, x1, y1);
    parts[1] = RasterTrianglePart::make(xs, y1, x1, y1, x2, y2);
  } else {
    parts[0] = RasterTrianglePart::make(x0, y0, x1, y1, xs, y1);
    parts[1] = RasterTrianglePart::make(x1, y1, xs, y1, x2, y2);
  }
}

bool RasterTriangle::getSpan(int y, int& left, int& right) const {
  if (y < y0 || y > y2) return false;
  parts[nParts == 2 && y >= y1 ? 1 : 0].getSpan(y, left, right);
  return true;
}
