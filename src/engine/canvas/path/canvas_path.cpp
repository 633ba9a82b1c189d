/*
 * Stores a path as two parallel vectors, points and one flag byte per point, and converts it to a
 * QPainterPath. moveTo opens a subpath by recording where it starts; lineTo and curveTo append to
 * it and carry the last-point flag along to the new end. close leaves curSubpath equal to the
 * length, so further segments are refused until the next moveTo.
 */
#include "engine/canvas/path/canvas_path.h"

void CanvasPath::moveTo(double x, double y) {
  curSubpath = getLength();
  pts.push_back({x, y});
  flags.push_back(canvasPathFirst | canvasPathLast);
}

int CanvasPath::lineTo(double x, double y) {
  if (!hasOpenSubpath()) return 1;
  flags.back() &= static_cast<std::uint8_t>(~canvasPathLast);
  pts.push_back({x, y});
  flags.push_back(canvasPathLast);
  return 0;
}

int CanvasPath::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!hasOpenSubpath()) return 1;
  flags.back() &= static_cast<std::uint8_t>(~canvasPathLast);
  pts.push_back({x1, y1});
  flags.push_back(canvasPathCurve);
  pts.push_back({x2, y2});
  flags.push_back(canvasPathCurve);
  pts.push_back({x3, y3});
  flags.push_back(canvasPathLast);
  return 0;
}

int CanvasPath::close() {
  if (!hasOpenSubpath()) return 1;
  // Copied, not referenced: lineTo grows pts, which may move its storage.
  const CanvasPoint first = pts[static_cast<std::size_t>(curSubpath)];
  if (pts.back().x != first.x || pts.back().y != first.y) lineTo(first.x, first.y);
  flags[static_cast<std::size_t>(curSubpath)] |= canvasPathClosed;
  flags.back() |= canvasPathClosed;
  curSubpath = getLength();
  return 0;
}

void CanvasPath::append(const CanvasPath& other) {
  const int base = getLength();
  pts.insert(pts.end(), other.pts.begin(), other.pts.end());
  flags.insert(flags.end(), other.flags.begin(), other.flags.end());
  // A closed other has curSubpath equal to its length, so 5 points here plus 4 there give 9, the
  // new length: still none open. An open one stays open.
  curSubpath = base + other.curSubpath;
}

void CanvasPath::offset(double dx, double dy) {
  for (CanvasPoint& p : pts) {
    p.x += dx;
    p.y += dy;
  }
}

CanvasPath CanvasPath::flippedY() const {
  CanvasPath out = *this;
  for (CanvasPoint& p : out.pts) p.y = -p.y;
  return out;
}

QPainterPath CanvasPath::toPainterPath(Qt::FillRule rule) const {
  QPainterPath path;
  path.setFillRule(rule);
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    const CanvasPoint& p = pts[i];
    if (flags[i] & canvasPathFirst) {
      path.moveTo(p.x, p.y);
    } else if ((flags[i] & canvasPathCurve) && i + 2 < n) {
      path.cubicTo(p.x, p.y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
      // Leaves i on the curve's end point, so the closed flag tested below is that point's.
      i += 2;
    } else {
      path.lineTo(p.x, p.y);
    }
    // The first point carries the flag too, but no segment has been drawn there yet.
    if ((flags[i] & canvasPathClosed) && !(flags[i] & canvasPathFirst)) path.closeSubpath();
  }
  return path;
}
