/*
 * Paints the book's own cursor images with QPainter and hands them out by reference. The first
 * call to BookCursorImage draws all three at once under a once flag; later calls only pick one and
 * report its hot spot. The images are static, so the returned references stay valid between calls.
 */
#include "book/layout/pageturn/book_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <mutex>

namespace {

const QColor kInk(20, 20, 20);
const QColor kFill(255, 255, 255);

QImage Blank() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so the fill is what makes the background transparent.
  image.fill(Qt::transparent);
  return image;
}

// A closed hand seen from above: four knuckles over a palm, the thumb at its side.
QImage GrabbingHand() {
  QImage image = Blank();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(kFill);
  QPainterPath palm;
  palm.addRoundedRect(QRectF(8, 12, 17, 14), 5, 5);
  p.drawPath(palm);
  // Four knuckles of 4.2 reach from x = 8 to 24.8, just within the palm's right edge at 25.
  for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(8 + i * 4.2, 8, 4.2, 8), 2, 2);
  p.drawRoundedRect(QRectF(4, 15, 6, 5), 2.5, 2.5);
  return image;
}

// An arrow with a small note beside its tip.
QImage AnnotationPointer() {
  QImage image = Blank();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1));
  p.setBrush(kFill);
  const QPointF arrow[] = {{1, 1}, {1, 17}, {5, 13}, {8, 20}, {10, 19}, {7, 12}, {12, 12}};
  p.drawPolygon(arrow, 7);
  p.setBrush(QColor(255, 230, 90));
  p.drawRect(QRectF(14, 16, 13, 11));
  // Draws three lines of writing, at y = 19, 21.5 and 24.
  for (double y = 19; y <= 24; y += 2.5) p.drawLine(QPointF(16, y), QPointF(25, y));
  return image;
}

// A pointing hand with a small globe: the link leaves the document.
QImage LinkPointer() {
  QImage image = Blank();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1.3));
  p.setBrush(kFill);
  p.drawRoundedRect(QRectF(9, 1, 5, 15), 2.5, 2.5);
  p.drawRoundedRect(QRectF(6, 11, 15, 11), 4, 4);
  p.setBrush(QColor(80, 140, 230));
  p.drawEllipse(QRectF(19, 19, 11, 11));
  p.drawLine(QPointF(19, 24.5), QPointF(30, 24.5));
  p.drawEllipse(QRectF(22, 19, 5, 11));
  return image;
}

}  // namespace

const QImage& BookCursorImage(BookCursor cursor, QPoint* hotSpot) {
  static std::once_flag made;
  static std::array<QImage, 3> images;
  // The order here must match the indices in the switch below.
  std::call_once(made, [] { images = {GrabbingHand(), AnnotationPointer(), LinkPointer()}; });
  static const QImage none;
  switch (cursor) {
    case BookCursor::kGrab:
      if (hotSpot) *hotSpot = QPoint(16, 16);
      return images[0];
    case BookCursor::kAnnotation:
      if (hotSpot) *hotSpot = QPoint(1, 1);
      return images[1];
    case BookCursor::kLink:
      // The tip of the finger, which spans x = 9 to 14 and starts at y = 1.
      if (hotSpot) *hotSpot = QPoint(11, 1);
      return images[2];
    default:
      // hotSpot is left untouched here, so the caller must not read it after a null image.
      return none;
  }
}
