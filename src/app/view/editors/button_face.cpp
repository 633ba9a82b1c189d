/*
 * Paints one raised grey button with the caller's painter, whose state is saved first and restored
 * at the end.
 */
#include "app/view/editors/button_face.h"

#include <QPainter>

void DrawButtonFace(QPainter& painter, const QRect& face, QColor highlight, const QPolygon& arrow) {
  painter.save();
  painter.fillRect(face, QColor(222, 222, 222));
  painter.setPen(QColor(0x84, 0x7a, 0x7b));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(face.adjusted(0, 0, -1, -1));
  painter.setPen(highlight);
  // Inclusive pixel positions just inside the frame: a 20 by 20 face at 0, 0 gives 1, 1, 18, 18.
  const int l = face.x() + 1, t = face.y() + 1, r = face.x() + face.width() - 2, b = face.y() + face.height() - 2;
  painter.drawLine(l, t, r, t);
  painter.drawLine(l, t, l, b);
  if (!arrow.isEmpty()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::darkGray);
    painter.drawPolygon(arrow);
  }
  painter.restore();
}
