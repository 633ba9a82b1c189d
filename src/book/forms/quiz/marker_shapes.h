#pragma once

#include <QPainterPath>
#include <QRectF>

// The three marks drawn over quiz answers: a ring for a right answer, a cross for a wrong one and a check mark for
// a box that should be on. Each is a closed path in its design box, y down; built once and shared read-only by the
// render threads.
class QuizMarkerShapes {
 public:
  enum class Shape { kCross, kRing, kCheck };

  static const QuizMarkerShapes& Get();

  // The shape scaled to fit into the rectangle and centred in it.
  QPainterPath FittedInto(Shape shape, const QRectF& rect) const;
  const QPainterPath& Path(Shape shape) const;

 private:
  QuizMarkerShapes();

  QPainterPath cross_;
  QPainterPath ring_;
  QPainterPath check_;
};
