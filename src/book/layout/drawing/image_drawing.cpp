/*
 * Draws an image into a rectangle in quarter turns, using whatever render hints the painter
 * already carries. An upright draw goes straight to the painter; a turned one maps the source
 * rectangle onto the target with a temporary transform.
 */
#include "book/layout/drawing/image_drawing.h"

#include <QPainter>
#include <QTransform>

void SetFastGraphicsMode(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void DrawImageFitted(QPainter& painter, const QImage& image, const QRect& target, int rotation,
                     std::optional<QRect> source) {
  const QRect from = source.value_or(image.rect());
  // A missing source means the whole image, but one given as an empty rectangle draws nothing,
  // which also keeps sw and sh from being zero divisors below.
  if (from.isEmpty() || rotation < 0) return;
  const double x = target.x(), y = target.y(), w = target.width(), h = target.height();
  if (rotation % 360 == 0) {
    painter.drawImage(QRectF(x, y, w, h), image, from);
    return;
  }
  // Where the source's upper-left, upper-right and lower-left corners go; the fourth follows.
  QPointF upperLeft, upperRight, lowerLeft;
  switch ((rotation / 90) % 4) {
    case 1:
      upperLeft = {x + w, y}, upperRight = {x + w, y + h}, lowerLeft = {x, y};
      break;
    case 2:
      upperLeft = {x + w, y + h}, upperRight = {x, y + h}, lowerLeft = {x + w, y};
      break;
    case 3:
      upperLeft = {x, y + h}, upperRight = {x, y}, lowerLeft = {x + w, y + h};
      break;
    default:
      upperLeft = {x, y}, upperRight = {x + w, y}, lowerLeft = {x, y + h};
      break;
  }
  const double sw = from.width(), sh = from.height();
  // For a 50 x 100 source turned by 90 into 100 x 50 at the origin, the source point (x, y) lands
  // on (100 - y, x).
  const QTransform toTarget((upperRight.x() - upperLeft.x()) / sw, (upperRight.y() - upperLeft.y()) / sw,
                            (lowerLeft.x() - upperLeft.x()) / sh, (lowerLeft.y() - upperLeft.y()) / sh, upperLeft.x(),
                            upperLeft.y());
  painter.save();
  // Combining with the current transform keeps target in the caller's coordinates.
  painter.setTransform(toTarget, true);
  painter.drawImage(QRectF(0, 0, sw, sh), image, from);
  painter.restore();
}
