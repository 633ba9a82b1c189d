#include "app/view/trackers/xor_feedback.h"

#include <QBrush>
#include <QPen>

void SetUpXorFrames(QPainter& painter) {
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QBrush(Qt::black, Qt::BDiagPattern), kFeedbackPenWidth));
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(QColor(152, 78, 22));
}

void DrawXorHandle(QPainter& painter, QPoint centre) {
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRect(centre.x() - kHandleSize / 2, centre.y() - kHandleSize / 2, kHandleSize, kHandleSize);
  painter.restore();
}
