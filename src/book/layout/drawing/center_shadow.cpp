#include "book/layout/drawing/center_shadow.h"

#include <QLinearGradient>
#include <QPainter>

#include "book/layout/drawing/image_drawing.h"

namespace {

QImage MakeCenterShadow() {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // A steep fall over the first 21 columns, then a long fade to nothing.
  QLinearGradient near(0, 0, 21, 0);
  near.setColorAt(0, QColor(0, 0, 0, 0x50));
  near.setColorAt(1, QColor(0, 0, 0, 0x23));
  painter.fillRect(QRect(0, 0, 21, 64), near);
  QLinearGradient far(21, 0, 64, 0);
  far.setColorAt(0, QColor(0, 0, 0, 0x23));
  far.setColorAt(1, QColor(0, 0, 0, 0));
  painter.fillRect(QRect(21, 0, 43, 64), far);
  return image;
}

}  // namespace

const QImage& GetCenterShadowImage() {
  static const QImage image = MakeCenterShadow();
  return image;
}

void DrawCenterShadow(QPainter& painter, int quarterTurns, const QRect& strip) {
  const QImage& shadow = GetCenterShadowImage();
  // Rows 20 to 43: the gradient without its top and bottom margins.
  DrawImageFitted(painter, shadow, strip, quarterTurns * 90, QRect(0, 20, shadow.width(), shadow.height() - 40));
}
