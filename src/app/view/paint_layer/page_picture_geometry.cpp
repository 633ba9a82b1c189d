/*
 * Maps between a page's upright picture and its rectangle in the window; the inverse is derived
 * from the forward transform, so the two agree.
 */
#include "app/view/paint_layer/page_picture_geometry.h"

#include <QRectF>

namespace page_picture_geometry {

QTransform PictureToWindow(QSize picture, const QRect& pageInWindow, int rotation) {
  // -90 becomes 270.
  const int turn = ((rotation % 360) + 360) % 360 / 90 * 90;
  const QRectF target(pageInWindow);
  const bool sideways = turn % 180 != 0;
  // The picture's width runs along the window rectangle's height when the page lies on its side.
  const qreal alongWidth = (sideways ? target.height() : target.width()) / qMax(1, picture.width());
  const qreal alongHeight = (sideways ? target.width() : target.height()) / qMax(1, picture.height());
  QTransform transform;
  // Qt applies the last call first: a picture point is centred on the origin, scaled, turned, then
  // moved to the rectangle's centre.
  transform.translate(target.center().x(), target.center().y());
  transform.rotate(turn);
  transform.scale(alongWidth, alongHeight);
  transform.translate(-picture.width() / 2.0, -picture.height() / 2.0);
  return transform;
}

QTransform WindowToPicture(QSize picture, const QRect& pageInWindow, int rotation) {
  return PictureToWindow(picture, pageInWindow, rotation).inverted();
}

}  // namespace page_picture_geometry
