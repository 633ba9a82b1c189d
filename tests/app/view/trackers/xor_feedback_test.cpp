// Exclusive-or selection frames: seen on a white page and on a black one, and gone when drawn again.
#include "app/view/trackers/xor_feedback.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

int ChangedPixels(const QImage& image, QColor page) {
  int changed = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != page) ++changed;
  return changed;
}

void DrawFrame(QImage& image) {
  QPainter painter(&image);
  SetUpXorFrames(painter);
  painter.drawRect(10, 10, 40, 30);
}

}  // namespace

TEST(XorFeedback, FrameShowsOnAnyPageAndDrawingItAgainRemovesIt) {
  for (const QColor page : {QColor(Qt::white), QColor(Qt::black)}) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(page);
    DrawFrame(image);
    // Most of the 3-pixel frame takes the brown between the hatch lines.
    EXPECT_GT(ChangedPixels(image, page), 3 * (40 + 30)) << page.name().toStdString();
    DrawFrame(image);
    EXPECT_EQ(ChangedPixels(image, page), 0) << page.name().toStdString();
  }
}
