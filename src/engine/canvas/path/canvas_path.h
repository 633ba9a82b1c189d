#pragma once

#include <QPainterPath>
#include <cstdint>
#include <vector>

// Flags of a point of a CanvasPath; a curve is two control points followed by its end point.
inline constexpr std::uint8_t canvasPathFirst = 1;   // first point of a subpath
inline constexpr std::uint8_t canvasPathLast = 2;    // last point of a subpath
inline constexpr std::uint8_t canvasPathClosed = 4;  // on the first and the last point of a closed subpath
inline constexpr std::uint8_t canvasPathCurve = 8;   // control point of a cubic piece

struct CanvasPoint {
  double x = 0, y = 0;
};

// A path in device pixels, made for one drawing operation of the canvas device.
class CanvasPath {
 public:
  bool isEmpty() const { return pts.empty(); }
  int getLength() const { return static_cast<int>(pts.size()); }
  bool hasOpenSubpath() const { return curSubpath < getLength(); }

  void moveTo(double x, double y);
  // 1, adding nothing, when no subpath is open.
  int lineTo(double x, double y);
  int curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  // Returns to the subpath's first point (unless already there) and ends the subpath; 1 when none is open.
  int close();
  void append(const CanvasPath& other);
  void offset(double dx, double dy);
  // The same path with every y negated: glyph outlines have y up.
  CanvasPath flippedY() const;

  // The path for QPainter: a subpath per figure, a closed one closed.
  QPainterPath toPainterPath(Qt::FillRule rule) const;

  std::vector<CanvasPoint> pts;
  std::vector<std::uint8_t> flags;
  int curSubpath = 0;  // first point of the open subpath; the length when none is open
};
