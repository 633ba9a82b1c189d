#include "book/layout/drawing/image_drawing.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "book/layout/drawing/page_turn_handles.h"

namespace {

// A 2 x 1 image, red on the left and blue on the right, drawn turned into a 10 x 10 square at (0, 0): where red
// lands says which way it turned.
QRgb ColourAt(int rotation, QPoint probe) {
  QImage source(2, 1, QImage::Format_RGB32);
  source.setPixel(0, 0, qRgb(255, 0, 0));
  source.setPixel(1, 0, qRgb(0, 0, 255));
  QImage target(10, 10, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  SetFastGraphicsMode(painter);
  DrawImageFitted(painter, source, QRect(0, 0, 10, 10), rotation);
  painter.end();
  return target.pixel(probe) & 0xffffff;
}

}  // namespace

TEST(ImageDrawing, TurnsTheImageClockwiseIntoTheTarget) {
  constexpr QRgb kRed = 0xff0000, kBlue = 0x0000ff;
  struct Case {
    int rotation;
    QPoint red;  // a pixel the red half must cover
    QPoint blue;
  } cases[] = {
      {0, {2, 5}, {7, 5}}, {90, {5, 2}, {5, 7}}, {180, {7, 5}, {2, 5}}, {270, {5, 7}, {5, 2}}, {450, {5, 2}, {5, 7}}};
  for (const Case& c : cases) {
    EXPECT_EQ(ColourAt(c.rotation, c.red), kRed) << c.rotation;
    EXPECT_EQ(ColourAt(c.rotation, c.blue), kBlue) << c.rotation;
  }
  EXPECT_EQ(ColourAt(-90, {5, 5}), 0xffffffu);
}

TEST(ImageDrawing, HandlesLeaveTheirKeyColourOutAndAreHalfOpaque) {
  QImage keyed(2, 1, QImage::Format_RGB32);
  keyed.setPixel(0, 0, qRgb(0, 255, 0));
  keyed.setPixel(1, 0, qRgb(200, 100, 50));
  const QImage handle = PrepareHandleImage(keyed).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(qAlpha(handle.pixel(0, 0)), 0);
  EXPECT_NEAR(qAlpha(handle.pixel(1, 0)), 127, 1);
  EXPECT_EQ(GetPageTurnHandleImage(PageTurnHandle::kNext).size(), QSize(32, 16));
  EXPECT_EQ(GetPageTurnHandleImage(PageTurnHandle::kNextVertical).size(), QSize(16, 32));
}
