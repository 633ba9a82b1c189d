/*
 * Builds the outlines of the quiz marks once and hands out copies scaled into a target rectangle.
 * Source points are written with y up; each passes through its box's At, which flips and shifts
 * it, so the stored paths have y down and the box corner at the origin. FittedInto relies on that:
 * it takes box and path by the same shape and then needs only a uniform scale and an offset.
 */
#include "book/forms/quiz/marker_shapes.h"

#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// A design box whose y axis points up, placed so that its content lies in (0, 0, width, height), y down.
struct DesignBox {
  double width, height;
  double dx, dy;
  double inset;  // a share of the fitted rectangle left free on every side

  // The flip comes before the shift. In the check mark's box (47, 84) becomes (0, 119) and (138,
  // -17) becomes (91, 220), so the leftmost and lowest points land on the box's edges.
  QPointF At(double x, double y) const { return {x + dx, height - y + dy}; }
};

constexpr DesignBox kCrossBox{36, 36, 0, 0, 0};
constexpr DesignBox kRingBox{36, 36, 0, 0, 0};
constexpr DesignBox kCheckBox{183, 220, -47, -17, 0.1};

const DesignBox& BoxOf(QuizMarkerShapes::Shape shape) {
  switch (shape) {
    case QuizMarkerShapes::Shape::kCross:
      return kCrossBox;
    case QuizMarkerShapes::Shape::kRing:
      return kRingBox;
    case QuizMarkerShapes::Shape::kCheck:
      return kCheckBox;
  }
  // A value outside the enumeration gets the cross's box because Path falls back to the cross too;
  // the two must agree.
  return kCrossBox;
}

QPainterPath MakeCross() {
  static constexpr std::array<std::array<double, 2>, 12> kPoints{{{26.85, 3.65},
                                                                  {22.19, 3.65},
                                                                  {17.82, 15.81},
                                                                  {5.15, 3.65},
                                                                  {0.49, 3.65},
                                                                  {16.65, 18.76},
                                                                  {11.34, 32.35},
                                                                  {15.99, 32.35},
                                                                  {19.8, 21.74},
                                                                  {30.87, 32.35},
                                                                  {35.51, 32.35},
                                                                  {20.92, 18.76}}};
  QPainterPath path;
  path.moveTo(kCrossBox.At(kPoints[0][0], kPoints[0][1]));
  for (std::size_t i = 1; i < kPoints.size(); ++i) path.lineTo(kCrossBox.At(kPoints[i][0], kPoints[i][1]));
  path.closeSubpath();
  return path;
}

// An ellipse as eight cubic segments of 45 degrees each; the handle length 4/3 tan(pi/16) keeps every segment
// within a tiny fraction of the true arc.
void AddEllipse(QPainterPath& path, double cx, double cy, double rx, double ry) {
  constexpr int kSegments = 8;
  constexpr double kStep = 2 * std::numbers::pi / kSegments;
  // The factor is about 0.265. The tangents already carry the radii, so it serves both axes: the
  // outer ring's first handle ends at (35.3, 22.46) before the flip.
  const double handle = 4.0 / 3.0 * std::tan(kStep / 4);
  auto point = [&](double a) { return std::array<double, 2>{cx + rx * std::cos(a), cy + ry * std::sin(a)}; };
  auto tangent = [&](double a) { return std::array<double, 2>{-rx * std::sin(a), ry * std::cos(a)}; };
  const auto start = point(0);
  path.moveTo(kRingBox.At(start[0], start[1]));
  for (int i = 0; i < kSegments; ++i) {
    const double a0 = i * kStep;
    const double a1 = a0 + kStep;
    const auto p0 = point(a0), p1 = point(a1), t0 = tangent(a0), t1 = tangent(a1);
    path.cubicTo(kRingBox.At(p0[0] + handle * t0[0], p0[1] + handle * t0[1]),
                 kRingBox.At(p1[0] - handle * t1[0], p1[1] - handle * t1[1]), kRingBox.At(p1[0], p1[1]));
  }
  path.closeSubpath();
}

QPainterPath MakeRing() {
  QPainterPath path;
  // Both ellipses run in the same direction, so a winding fill would paint the hole as well.
  path.setFillRule(Qt::OddEvenFill);
  AddEllipse(path, 18, 18, 17.3, 16.8);  // x 0.7 to 35.3, y 1.2 to 34.8
  AddEllipse(path, 18, 18, 12.6, 13.1);  // x 5.4 to 30.6, y 4.9 to 31.1
  return path;
}

QPainterPath MakeCheck() {
  const DesignBox& b = kCheckBox;
  QPainterPath path;
  path.moveTo(b.At(230, 196));
  path.cubicTo(b.At(190.667, 131.333), b.At(160, 60.333), b.At(138, -17));
  path.lineTo(b.At(101, -17));
  path.cubicTo(b.At(89, 15.667), b.At(71, 49.333), b.At(47, 84));
  path.lineTo(b.At(85, 103));
  path.cubicTo(b.At(99, 76.333), b.At(110, 50.667), b.At(118, 26));
  path.cubicTo(b.At(135.333, 90), b.At(157.667, 149), b.At(185, 203));
  path.lineTo(b.At(230, 196));
  path.closeSubpath();
  return path;
}

}  // namespace

QuizMarkerShapes::QuizMarkerShapes() : cross_(MakeCross()), ring_(MakeRing()), check_(MakeCheck()) {}

const QuizMarkerShapes& QuizMarkerShapes::Get() {
  // A function-local static is initialised once even when several threads arrive together.
  static const QuizMarkerShapes shapes;
  return shapes;
}

const QPainterPath& QuizMarkerShapes::Path(Shape shape) const {
  switch (shape) {
    case Shape::kCross:
      return cross_;
    case Shape::kRing:
      return ring_;
    case Shape::kCheck:
      return check_;
  }
  return cross_;
}

QPainterPath QuizMarkerShapes::FittedInto(Shape shape, const QRectF& rect) const {
  const DesignBox& box = BoxOf(shape);
  const QRectF inner = rect.adjusted(box.inset * rect.width(), box.inset * rect.height(), -box.inset * rect.width(),
                                     -box.inset * rect.height());
  // The smaller ratio keeps the proportions. A check mark in a 100 by 100 rectangle has 80 by 80
  // left after the inset, so the scale is 80/220, about 0.364, and the mark is 66.5 wide, starting
  // at x 16.7.
  const double scale = std::min(inner.width() / box.width, inner.height() / box.height);
  // The negated test also refuses NaN; an empty or inverted rectangle gives an empty path.
  if (!(scale > 0)) return {};
  const double x = inner.left() + (inner.width() - box.width * scale) / 2;
  const double y = inner.top() + (inner.height() - box.height * scale) / 2;
  QTransform fit;
  // QTransform applies the later call to the points first, so they are scaled and then moved. In
  // the other order the offset would be scaled too.
  fit.translate(x, y);
  fit.scale(scale, scale);
  return fit.map(Path(shape));
}
