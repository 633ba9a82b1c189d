#include "app/view/trackers/xor_feedback.h"

#include <QBrush>
#include <QImage>
#include <QPen>

namespace {

// The frames' background: what shows between the hatch lines.
constexpr QColor kFrameBackground(152, 78, 22);
// The hatch repeats every eight pixels along either axis.
constexpr int kHatchTile = 8;

}  // namespace

QBrush XorHatchBrush(QColor background) {
  // Drawn with the background between the lines, as a hatch over an opaque background is: a pattern brush leaves
  // its gaps untouched, and its black lines alone would change nothing in exclusive-or.
  QImage tile(kHatchTile, kHatchTile, QImage::Format_RGB32);
  for (int y = 0; y < kHatchTile; ++y) {
    for (int x = 0; x < kHatchTile; ++x) {
      const bool line = (x + y) % kHatchTile == kHatchTile - 1;
      tile.setPixelColor(x, y, line ? QColor(Qt::black) : background);
    }
  }
  return QBrush(tile);
}

void SetUpXorFrames(QPainter& painter) {
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(XorHatchBrush(kFrameBackground), kFeedbackPenWidth));
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(kFrameBackground);
}

void DrawXorHandle(QPainter& painter, QPoint centre) {
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRect(centre.x() - kHandleSize / 2, centre.y() - kHandleSize / 2, kHandleSize, kHandleSize);
  painter.restore();
}
