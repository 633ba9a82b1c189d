#include "book/forms/quiz/quiz_marks.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "book/forms/quiz/marker_shapes.h"
#include "support/book/gui_application.h"

namespace {

bool IsReddish(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 160 && qBlue(pixel) < 160; }
bool IsWhite(QRgb pixel) { return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240; }

int CountReddish(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += IsReddish(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

QImage White(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

QuizMarkEntry Question(DRect rect, int state) {
  QuizMarkEntry entry{rect, {}};
  entry.mark.question = true;
  entry.mark.state = state;
  return entry;
}

// A page of 200 x 100 points drawn at one pixel per point.
constexpr DRect kPage{0, 0, 200, 100};

TEST(QuizMarkerShapesTest, RingHasAHoleAndShapesFitTheirRectangle) {
  const QuizMarkerShapes& shapes = QuizMarkerShapes::Get();
  const QPainterPath ring = shapes.FittedInto(QuizMarkerShapes::Shape::kRing, QRectF(0, 0, 72, 36));
  EXPECT_FALSE(ring.contains(QPointF(36, 18)));  // the hole
  EXPECT_TRUE(ring.contains(QPointF(36, 2)));    // the band
  EXPECT_NEAR(ring.boundingRect().center().x(), 36, 0.5);
  EXPECT_LE(ring.boundingRect().height(), 36.01);
  const QPainterPath cross = shapes.FittedInto(QuizMarkerShapes::Shape::kCross, QRectF(0, 0, 36, 36));
  EXPECT_TRUE(cross.contains(QPointF(18.5, 17.5)));
  const QPainterPath check = shapes.FittedInto(QuizMarkerShapes::Shape::kCheck, QRectF(0, 0, 183, 220));
  // The inset leaves a tenth free on every side.
  EXPECT_GE(check.boundingRect().top(), 21.9);
  EXPECT_LE(check.boundingRect().bottom(), 198.1);
}

TEST(QuizMarksTest, RightRingsWrongCrossesAndNothingForUnmarked) {
  QImage image = White(200, 100);
  QPainter painter(&image);
  const QuizPageFrame frame{kPage, 0, 1, image.rect()};
  DrawQuizMarks(painter, frame,
                {Question({10, 50, 46, 86}, 1), Question({60, 50, 96, 86}, 0), Question({110, 50, 146, 86}, -1)});
  painter.end();
  // The ring: red on its band (y = 100 - 86 + 1), white in its hole; alpha 200 of red over white.
  const QRgb band = image.pixel(28, 16);
  EXPECT_TRUE(IsReddish(band));
  EXPECT_NEAR(qGreen(band), 55, 8);
  EXPECT_TRUE(IsWhite(image.pixel(28, 32)));
  EXPECT_TRUE(IsReddish(image.pixel(78, 32)));  // the cross's middle
  EXPECT_EQ(CountReddish(image, QRect(110, 14, 36, 36)), 0);
}

TEST(QuizMarksTest, AnswerTextAndCheckMarks) {
  booktest::ensureGuiApplication();
  QImage image = White(200, 100);
  QPainter painter(&image);
  QuizMarkEntry text{{10, 10, 110, 40}, {}};
  text.mark.state = 0;
  text.mark.text = QStringLiteral("Seoul");
  QuizMarkEntry check{{150, 10, 180, 40}, {}};
  check.mark.state = 1;
  check.mark.checkStyle = 1;
  DrawQuizMarks(painter, {kPage, 0, 1, image.rect()}, {text, check});
  painter.end();
  EXPECT_GT(CountReddish(image, QRect(10, 60, 100, 30)), 20);
  EXPECT_GT(CountReddish(image, QRect(150, 60, 30, 30)), 20);
}

TEST(QuizMarksTest, ATileGetsOnlyTheMarksInsideIt) {
  // The right half of the page as a tile: the mark on the left half is not drawn, the one on the right is, shifted.
  QImage tile = White(100, 100);
  QPainter painter(&tile);
  DrawQuizMarks(painter, {kPage, 0, 1, QRect(100, 0, 100, 100)},
                {Question({10, 50, 46, 86}, 0), Question({150, 50, 186, 86}, 0)});
  painter.end();
  EXPECT_EQ(CountReddish(tile, QRect(0, 0, 50, 100)), 0);
  EXPECT_TRUE(IsReddish(tile.pixel(68, 32)));
}

TEST(QuizMarksTest, MarksFollowTheRotatedPage) {
  const QuizPageFrame frame{kPage, 90, 2, QRect(0, 0, 200, 400)};
  // At 90 degrees x' = s (y - bottom), y' = s (x - left).
  EXPECT_EQ(QuizPageToPixels(frame, {10, 20, 30, 25}), QRectF(40, 20, 10, 40));
  EXPECT_EQ(QuizPageToPixels({kPage, 180, 1, {}}, {10, 20, 30, 25}), QRectF(170, 20, 20, 5));
  EXPECT_EQ(QuizPageToPixels({kPage, 270, 1, {}}, {10, 20, 30, 25}), QRectF(75, 170, 5, 20));
  EXPECT_TRUE(QuizPageToPixels({kPage, 45, 1, {}}, {10, 20, 30, 25}).isNull());

  QImage image = White(200, 400);
  QPainter painter(&image);
  DrawQuizMarks(painter, frame, {Question({10, 50, 46, 86}, 0)});
  painter.end();
  // The middle of the cross, near the rectangle's centre (28, 68) in page space, lies near (136, 56).
  EXPECT_TRUE(IsReddish(image.pixel(137, 55)));
}

TEST(QuizMarksTest, PairLinesToTheChosenAndTheRightTarget) {
  QImage image = White(200, 100);
  QPainter painter(&image);
  QuizMarkEntry line{{10, 40, 30, 60}, {}};
  line.mark.pairLine = true;
  line.mark.targets = {{170, 80, 190, 100}, {170, 0, 190, 20}};
  line.mark.chosenTarget = 0;
  line.mark.lineColor = Qt::blue;
  line.mark.lineWidth = 4;
  line.mark.state = 1;
  DrawQuizMarks(painter, {kPage, 0, 1, image.rect()}, {line});
  painter.end();
  // Halfway to target 0 (centre 180, 90) the blue line, halfway to target 1 (180, 10) the red one.
  const QRgb chosen = image.pixel(100, 30);
  EXPECT_GT(qBlue(chosen), 200);
  EXPECT_LT(qRed(chosen), 80);
  EXPECT_TRUE(IsReddish(image.pixel(100, 70)));
}

}  // namespace
