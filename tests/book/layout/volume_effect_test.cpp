#include "book/layout/drawing/volume_effect.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// How far right of the page the stack of a single-page view reaches, in whole pixels.
int StackReach(int pageCount, int zoom) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  VolumeEffect{pageCount, 1, zoom, false, false}.DrawSinglePage(painter, QRect(10, 10, 100, 100));
  painter.end();
  int reach = 0;
  for (int x = 110; x < image.width(); ++x)
    if (image.pixelColor(x, 60) != QColor(Qt::black)) reach = x - 110 + 1;
  return reach;
}

}  // namespace

TEST(VolumeEffect, ThickensWithThePagesUpToFiftyPixels) {
  struct Case {
    int pages, zoom, reach;
  } cases[] = {{300, 100, 35}, {300, 50, 18}, {1000, 100, 50}, {5000, 100, 50}};
  for (const Case& c : cases) EXPECT_NEAR(StackReach(c.pages, c.zoom), c.reach, 1) << c.pages << " at " << c.zoom;
}
