#include "app/view/paint_layer/paint_stroke.h"

#include <QPainter>
#include <QTransform>

PaintStroke::PaintStroke(QColor colour, qreal width, const QRect& clip)
    : pen_(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), clip_(clip) {
  // The width is in the drawing's own units, so a transform into a page's picture scales it too.
  pen_.setCosmetic(false);
}

void PaintStroke::AddLine(QPoint from, QPoint to) {
  if (path_.elementCount() == 0 || path_.currentPosition() != QPointF(from)) path_.moveTo(from);
  path_.lineTo(to);
}

QRect PaintStroke::Bounds() const {
  if (IsEmpty()) return {};
  const qreal reach = pen_.widthF() / 2 + 1;
  const QRect covered = path_.boundingRect().adjusted(-reach, -reach, reach, reach).toAlignedRect();
  return covered.intersected(clip_);
}

void PaintStroke::Draw(QPainter& painter) const { Draw(painter, QTransform()); }

void PaintStroke::Draw(QPainter& painter, const QTransform& windowToTarget) const {
  if (IsEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setTransform(windowToTarget, true);
  painter.setClipRect(clip_, Qt::IntersectClip);
  // The whole stroke's outline is filled at once, so segments that cross do not darken each other.
  painter.strokePath(path_, pen_);
  painter.restore();
}
