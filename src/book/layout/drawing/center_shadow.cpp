#include "book/layout/drawing/center_shadow.h"

#include <QLinearGradient>
#include <QPainter>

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
