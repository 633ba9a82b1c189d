#pragma once

#include <QRect>
#include <QSize>
#include <QTransform>

// Where a page's painted picture lies in the window. The picture keeps the page's upright shape (the view turned
// by 0) at one pixel per point; the window shows the page turned clockwise by the view's rotation, so the picture
// is turned the same way and stretched over the page's window rectangle.
namespace page_picture_geometry {

// Picture pixels to window pixels; rotation in degrees, a multiple of 90.
QTransform PictureToWindow(QSize picture, const QRect& pageInWindow, int rotation);
// Window pixels to picture pixels: how a stroke drawn on the screen lands in the picture.
QTransform WindowToPicture(QSize picture, const QRect& pageInWindow, int rotation);

}  // namespace page_picture_geometry
