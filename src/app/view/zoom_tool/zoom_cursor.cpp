#include "app/view/zoom_tool/zoom_cursor.h"

#include <QPainter>
#include <QPixmap>

QCursor ZoomCursor(bool zoomIn) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // A white rim under the black lines keeps the glass visible on dark pages.
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
      painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QPointF(12, 12), 8, 8);
      painter.drawLine(QPointF(18, 18), QPointF(28, 28));
      painter.drawLine(QPointF(8, 12), QPointF(16, 12));
      if (zoomIn) painter.drawLine(QPointF(12, 8), QPointF(12, 16));
    }
  }
  // The hot spot is the glass's centre, where the zoom is asked for.
  return QCursor(picture, 12, 12);
}
