/*
 * Turns a triangle into inclusive pixel spans, one per row. The constructor sorts the vertices by
 * y and cuts the triangle at its middle row into parts with one horizontal edge, because each side
 * of such a part is a single straight line that getSpan can interpolate. Triangles that reach
 * outside a window are first cut to it in doubles, edge by edge, and the polygon that remains is
 * split into a fan of such integer triangles.
 */
#include "engine/render/rasterizer/triangle/raster_triangle.h"

#include <algorithm>
#include <array>
#include <cmath>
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
  // With the flat edge at the bottom both sides leave vertex 0; with it at the top both end at
  // vertex 2. A triangle on one row takes the first branch with dy = 0, which getSpan handles
  // before it divides.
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
  // For (10,0), (4,4), (20,4) the deltas are -6 and 10 over dy = 4: row 2 gives 7 to 15, and row 1
  // gives 9 to 12, since -6/4 becomes -1 and 10/4 becomes 2.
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
  // The left vertex of a horizontal edge must come first, or getSpan would return left and right
  // exchanged.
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
  // Here y0 < y1 < y2, so the divisor is not zero. xs is where the long side 0-2 meets the middle
  // row: (0,0), (10,4), (4,8) gives 4/8 * 4 + 0 = 2, left of x1 = 10, so xs becomes the left
  // vertex of the shared edge.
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
  // Row y1 belongs to both parts and has the same span in each; it is taken from the lower one.
  parts[nParts == 2 && y >= y1 ? 1 : 0].getSpan(y, left, right);
  return true;
}

namespace {

struct ClipPoint {
  double x, y;
};

// A triangle cut by four half-planes has at most seven corners.
using ClipPolygon = std::array<ClipPoint, 8>;

// Keeps the part of polygon in (n corners) on the side of one window edge: inside(p) tells whether p is on it, and
// cross(p, q) gives where the segment p-q crosses the edge.
template <typename Inside, typename Cross>
int clipToEdge(const ClipPolygon& in, int n, ClipPolygon& out, Inside inside, Cross cross) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const ClipPoint& p = in[static_cast<std::size_t>(i)];
    const ClipPoint& q = in[static_cast<std::size_t>((i + 1) % n)];
    const bool pIn = inside(p), qIn = inside(q);
    if (pIn) out[static_cast<std::size_t>(m++)] = p;
    // The crossing follows its kept corner, so the corners stay in order around the polygon. A
    // polygon wholly outside gives 0 corners, and the later passes then do nothing.
    if (pIn != qIn && m < static_cast<int>(out.size())) out[static_cast<std::size_t>(m++)] = cross(p, q);
  }
  return m;
}

}  // namespace

void appendClippedTriangles(std::vector<RasterTriangle>& out, double ax, double ay, double bx, double by, double cx,
                            double cy, double wx1, double wy1, double wx2, double wy2) {
  for (double v : {ax, ay, bx, by, cx, cy}) {
    if (!std::isfinite(v)) return;
  }
  auto inWindow = [&](double x, double y) { return x >= wx1 && x <= wx2 && y >= wy1 && y <= wy2; };
  auto vertex = [](double v) { return static_cast<int>(v); };
  if (inWindow(ax, ay) && inWindow(bx, by) && inWindow(cx, cy)) {
    out.emplace_back(vertex(ax), vertex(ay), vertex(bx), vertex(by), vertex(cx), vertex(cy));
    return;
  }
  ClipPolygon a{}, b{};
  a[0] = {ax, ay};
  a[1] = {bx, by};
  a[2] = {cx, cy};
  int n = 3;
  // A crossing lies on the edge; rounding may not move it past the window's other edges.
  auto atX = [&](double edge) {
    return [&, edge](const ClipPoint& p, const ClipPoint& q) {
      // The divisor is not zero: a crossing is asked for only when p and q lie on different sides
      // of the edge.
      return ClipPoint{
          edge, std::clamp(p.y + (q.y - p.y) * ((edge - p.x) / (q.x - p.x)), std::min(p.y, q.y), std::max(p.y, q.y))};
    };
  };
  // The x edges have been cut by the time this runs, so x is also held within wx1 and wx2.
  auto atY = [&](double edge) {
    return [&, edge](const ClipPoint& p, const ClipPoint& q) {
      return ClipPoint{std::clamp(p.x + (q.x - p.x) * ((edge - p.y) / (q.y - p.y)), std::max(wx1, std::min(p.x, q.x)),
                                  std::min(wx2, std::max(p.x, q.x))),
                       edge};
    };
  };
  // The passes alternate between the two buffers, a to b and back, so after four of them the
  // result is in a.
  n = clipToEdge(
      a, n, b, [&](const ClipPoint& p) { return p.x >= wx1; }, atX(wx1));
  n = clipToEdge(
      b, n, a, [&](const ClipPoint& p) { return p.x <= wx2; }, atX(wx2));
  n = clipToEdge(
      a, n, b, [&](const ClipPoint& p) { return p.y >= wy1; }, atY(wy1));
  n = clipToEdge(
      b, n, a, [&](const ClipPoint& p) { return p.y <= wy2; }, atY(wy2));
  // One corner outside drops the whole triangle. A NaN from overflowing differences fails this
  // test too, so it never reaches the cast to int.
  for (int i = 0; i < n; ++i) {
    const ClipPoint& p = a[static_cast<std::size_t>(i)];
    if (!inWindow(p.x, p.y)) return;
  }
  // The cut polygon is convex: a fan from its first corner covers it.
  for (int i = 1; i + 1 < n; ++i) {
    const ClipPoint& p = a[0];
    const ClipPoint& q = a[static_cast<std::size_t>(i)];
    const ClipPoint& r = a[static_cast<std::size_t>(i + 1)];
    out.emplace_back(vertex(p.x), vertex(p.y), vertex(q.x), vertex(q.y), vertex(r.x), vertex(r.y));
  }
}
