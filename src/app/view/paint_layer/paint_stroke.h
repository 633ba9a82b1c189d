#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QRectF>

class QPainter;
class QTransform;

// The stroke being painted: one path of the segments the pointer went through, drawn with a round pen and clipped
// to the area it may paint. Being one path, a stroke that crosses itself stays evenly see-through where it does.
class PaintStroke {
 public:
  // width: in window pixels; clip: window pixels.
  PaintStroke(QColor colour, qreal width, const QRect& clip);

  void AddLine(QPoint from, QPoint to);
  bool IsEmpty() const { return path_.elementCount() == 0; }
  // What the stroke covers in window pixels, within its clip.
  QRect Bounds() const;
  // Drawn in window pixels, or through the transform (window pixels to the target's) into a page's picture, where
  // the pen's width scales with it.
  void Draw(QPainter& painter) const;
  void Draw(QPainter& painter, const QTransform& windowToTarget) const;

  const QPen& Pen() const { return pen_; }

 private:
  QPainterPath path_;
  QPen pen_;
  QRect clip_;
};
