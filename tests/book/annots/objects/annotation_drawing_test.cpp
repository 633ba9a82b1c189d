/*
 * Paints annotations into in-memory images and compares single pixels, or checks the geometry and
 * image requests behind the painting. FakeAnnotationBook supplies the page mapping, the resolution
 * and the appearance images, and records what it is asked for. Draw takes a null destination for
 * the screen and a rectangle for print. On screen y is flipped on a page 800 points high, so at 72
 * pixels per inch page y 400 is window y 400 and page y 420 is 380. Each painter is ended or
 * destroyed before its image is read.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "book/annots/objects/line_annot.h"
#include "book/annots/objects/redact_annot.h"
#include "book/annots/objects/stamp_annot.h"
#include "book/annots/objects/text_markup_annots.h"
#include "fake_annotation_book.h"

namespace {

using annottest::FakeAnnotationBook;

// RGB32 has no usable alpha and goes with a white fill for colour checks; ARGB32 with a
// transparent fill lets a test read how opaque the drawing itself is.
QImage canvas(QImage::Format format, QColor fill) {
  QImage image(900, 900, format);
  image.fill(fill);
  return image;
}

// The rows of column x whose pixel is not white.
int markedRows(const QImage& image, int x) {
  int rows = 0;
  // Any tint counts, so a line smeared over two rows by smoothing gives 2.
  for (int y = 0; y < image.height(); ++y) rows += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
  return rows;
}

TEST(AnnotationDrawingTest, AHighlightDarkensThePageOnScreenAndIsTranslucentInPrint) {
  FakeAnnotationBook book;
  book.resolution = 72;
  CVeltoHighlightAnnot highlight(2);
  highlight.wordBoxes = {{100, 400, 0, 20, 100, 0}};  // window x 100 to 200, y 380 to 400
  QImage screen = canvas(QImage::Format_RGB32, Qt::white);
  // The temporary painter is gone at the end of the statement, which frees the image for the next
  // one; an image takes one active painter at a time.
  QPainter(&screen).fillRect(QRect(140, 385, 20, 10), Qt::black);  // "text"
  {
    QPainter painter(&screen);
    highlight.Draw(book, painter, nullptr, 0, false);
  }
  // Black under the highlight stays black, where a plain opaque fill would have hidden the text.
  EXPECT_EQ(screen.pixelColor(150, 390), QColor(Qt::black));
  EXPECT_EQ(screen.pixelColor(120, 390), QColor(237, 255, 17));
  EXPECT_EQ(screen.pixelColor(120, 420), QColor(Qt::white));

  const QRect dest(0, 0, 900, 900);  // the fake's print mapping: (2x, 900 - 2y)
  // The lambda changes the one shared highlight, so it sets both fields on each call and nothing
  // carries over from the call before.
  const auto printedAlpha = [&](int opacity, bool toggle) {
    QImage page = canvas(QImage::Format_ARGB32, Qt::transparent);
    highlight.opacity = opacity;
    highlight.toggleLayer = toggle;
    QPainter painter(&page);
    highlight.Draw(book, painter, &dest, 0, true);
    painter.end();
    // Page point (150, 410), the middle of the word box: 2 x 150 = 300 and 900 - 2 x 410 = 80.
    return page.pixelColor(300, 900 - 820).alpha();
  };
  // Full opacity prints at 60 %, 0.6 x 255 = 153, while 78 is taken as it is: 0.78 x 255 = 198.9,
  // cut to 198. A toggle layer ignores the opacity and prints solid.
  EXPECT_EQ(printedAlpha(100, false), 153);
  EXPECT_EQ(printedAlpha(78, false), 198);
  EXPECT_EQ(printedAlpha(78, true), 255);
}

TEST(AnnotationDrawingTest, UnderlineAndStrikeOutOfATwelvePointWordAreOnePixelWide) {
  FakeAnnotationBook book;  // 96 pixels per inch at 100 %
  CVeltoUnderlineAnnot underline(2);
  underline.wordBoxes = {{100, 400, 0, 12, 60, 0}};
  underline.markLines = {{100, 401.2, 160, 401.2}};
  CVeltoStrikeOutAnnot strike(2);
  strike.wordBoxes = {{300, 400, 0, 12, 60, 0}, {400, 400, 0, 12, 60, 0}};
  strike.markLines = {{300, 406, 360, 406}};  // the second box has no line: skipped
  QImage image = canvas(QImage::Format_RGB32, Qt::white);
  {
    QPainter painter(&image);
    underline.Draw(book, painter, nullptr, 0, false);
    strike.Draw(book, painter, nullptr, 0, false);
  }
  EXPECT_EQ(markedRows(image, 170), 1);  // 100 + 30 points = 173 pixels: inside the underline
  EXPECT_EQ(markedRows(image, 440), 1);
  // The second box spans pixels 533 to 613, so this column would show a line if one were drawn for
  // it.
  EXPECT_EQ(markedRows(image, 560), 0);
  // A box without length has height 0, although its other edge is 12 long; a not-a-number result
  // would fail here too.
  EXPECT_DOUBLE_EQ(WordBoxHeight({0, 0, 0, 12, 0, 0}), 0);
}

TEST(AnnotationDrawingTest, AFreeTextFillsWithItsOpacity) {
  FakeAnnotationBook book;
  book.resolution = 72;
  auto text = CVeltoFreeTextAnnot::Create(false, 100, 400, 200, 300, 0);
  text->fillColor = 0x0000FF;
  text->opacity = 50;
  QImage image = canvas(QImage::Format_ARGB32, Qt::transparent);
  {
    QPainter painter(&image);
    text->Draw(book, painter, nullptr, 0, false);
  }
  // Half of 255 is 127.5, cut to 127. The box covers window x 100 to 200 and y 400 to 500, so the
  // next pixel lies outside it.
  EXPECT_EQ(image.pixelColor(150, 450).alpha(), 127);
  EXPECT_EQ(image.pixelColor(250, 450).alpha(), 0);
}

TEST(AnnotationDrawingTest, AStampIsFadedAndTurnedByItsOwnTransform) {
  FakeAnnotationBook book;
  book.resolution = 72;
  // The same size as the stamp's window rectangle, so the picture is drawn without scaling.
  book.image = QImage(200, 100, QImage::Format_ARGB32);
  book.image.fill(Qt::red);
  // Window rectangle 200 x 100 centred on (300, 400).
  const auto drawn = [&](int alpha, int rotation) {
    auto stamp = CVeltoStampAnnot::Create(200, 350, 400, 450, 0.05);
    stamp->objectNumber = 7;  // its entry's appearance is the book's image
    // The stamp was created with width 0.05 but reports 1.0.
    EXPECT_EQ(stamp->GetLineWidth(), 1.0);
    stamp->stampAlpha = alpha;
    stamp->stampRotation = rotation;
    stamp->opacity = 0;  // plays no part
    QImage image = canvas(QImage::Format_ARGB32, Qt::transparent);
    QPainter painter(&image);
    stamp->Draw(book, painter, nullptr, 0, false);
    painter.end();
    return image;
  };
  EXPECT_EQ(drawn(0, 0).pixelColor(300, 400).alpha(), 0);
  // stampAlpha is a percentage; the tolerance allows for rounding when the picture is blended.
  EXPECT_NEAR(drawn(50, 0).pixelColor(300, 400).alpha(), 127, 2);
  EXPECT_EQ(drawn(100, 0).pixelColor(300, 400), QColor(Qt::red));
  // A quarter turn about the centre swaps the sides: x 200 to 400, y 350 to 450 becomes x 250 to
  // 350, y 300 to 500.
  const QImage turned = drawn(100, 90);
  EXPECT_EQ(turned.pixelColor(300, 480).alpha(), 255);  // below the upright picture, inside the turned one
  EXPECT_EQ(turned.pixelColor(220, 400).alpha(), 0);    // inside the upright one only
}

TEST(AnnotationDrawingTest, AStampKeepsToItsRectangleWhateverNoZoomSays) {
  FakeAnnotationBook book;
  book.resolution = 144;  // 200 %: the rectangle is 400 x 200 pixels at (400, 700)
  book.image = QImage(40, 20, QImage::Format_ARGB32);
  book.image.fill(Qt::red);
  auto stamp = CVeltoStampAnnot::Create(200, 350, 400, 450, 1);
  stamp->objectNumber = 7;
  stamp->flags |= annot_flag::kNoZoom;
  QImage image = canvas(QImage::Format_ARGB32, Qt::transparent);
  QPainter painter(&image);
  stamp->DrawAppearance(book, painter);
  painter.end();
  // Close to the far corner (800, 900). A stamp held at its 100 % size from the same top left
  // corner would end at (600, 800) and leave this pixel empty.
  EXPECT_EQ(image.pixelColor(790, 890), QColor(Qt::red));
  // Hit testing has to use the same zoomed rectangle as the drawing, or clicks would miss the
  // visible stamp.
  EXPECT_EQ(stamp->HitTest(book, {780, 880}), annot_hit::kInside);
}

TEST(AnnotationDrawingTest, AnObjectWithoutEntryIsDrawnFromItselfAndAfreshAfterAChange) {
  FakeAnnotationBook book;
  book.resolution = 72;
  book.image = QImage(200, 100, QImage::Format_ARGB32);
  book.image.fill(Qt::red);  // an entry's image, which an object without entry never shows
  book.objectImage = QImage(200, 100, QImage::Format_ARGB32);
  book.objectImage.fill(Qt::blue);
  auto stamp = CVeltoStampAnnot::Create(200, 350, 400, 450, 1);
  const auto paint = [&] {
    QImage image = canvas(QImage::Format_ARGB32, Qt::transparent);
    QPainter painter(&image);
    stamp->DrawAppearance(book, painter);
    painter.end();
    return image.pixelColor(300, 400);
  };
  EXPECT_EQ(paint(), QColor(Qt::blue));
  ASSERT_EQ(book.objectAppearances.size(), 1u);
  const std::int64_t first = book.objectAppearances[0];
  // Entry numbers are positive, so a negative key cannot collide with the image of an entry.
  EXPECT_LT(first, 0) << "apart from every entry's number";
  EXPECT_EQ(paint(), QColor(Qt::blue));
  EXPECT_EQ(book.objectAppearances.size(), 1u) << "kept while the object stays as it was";
  stamp->color = 0x00FF00;
  // The colour is not checked, as the fake hands out the same blue image whatever the object looks
  // like; only the new request counts.
  paint();
  ASSERT_EQ(book.objectAppearances.size(), 2u) << "a changed object is drawn afresh";
  EXPECT_NE(book.objectAppearances[1], first);
  stamp->objectNumber = 9;  // written into the document: its entry draws it from now on
  EXPECT_EQ(paint(), QColor(Qt::red));
}

TEST(AnnotationDrawingTest, LargeAppearancesAreFetchedAtALowerZoom) {
  FakeAnnotationBook book;
  book.resolution = 192;  // 200 %
  CVeltoAnnotation annotation;
  annotation.rect = {0, 0, 750, 375};  // 2000 x 1000 window pixels
  annotation.objectNumber = 12;
  QImage image(10, 10, QImage::Format_ARGB32);
  // The tiny canvas is enough, since the checks read what the book recorded and not the pixels.
  QPainter painter(&image);
  annotation.DrawAppearance(book, painter);
  ASSERT_FALSE(book.zooms.empty());
  // At 104 % the rectangle takes 1040 x 520 pixels in place of 2000 x 1000.
  EXPECT_EQ(book.zooms.front(), 104);
  // While images render in the background a missing one is asked for and counted.
  book.imagesCurrent = true;
  // The book has no image set in this test, so the request finds nothing and is both queued and
  // counted as missing.
  annotation.rect = {0, 0, 100, 100};
  annotation.DrawAppearance(book, painter);
  EXPECT_EQ(book.queued, 1);
  EXPECT_EQ(book.missing, 1);
}

TEST(AnnotationDrawingTest, LineEndingsSitWhereTheLineStopsInEveryDirection) {
  // The diagonal runs both ways. The drawn segment starts 2 units inside the end, which is 2 / √2
  // = 1.414 on each axis: 0 + 1.414 one way, 100 - 1.414 = 98.586 the other.
  for (const auto& [from, to, start] : {std::tuple{0.0, 100.0, 1.414}, std::tuple{100.0, 0.0, 98.586}}) {
    auto line = CVeltoLineAnnot::Create(from, from, to, to, 2);
    line->SetLineEnding(8, 0);  // Square
    const DRect segment = line->DrawnSegment();
    EXPECT_NEAR(segment.x1, start, 0.001);
    EXPECT_NEAR(segment.y1, start, 0.001);
    const LineEndingShape square = LineEndingOutline(line->lineEndings[0], line->EndingScale(), segment);
    ASSERT_EQ(square.points.size(), 4u);
    EXPECT_TRUE(square.closed);
    // Points 0 and 2 are opposite corners, 6 to either side of the segment's start, so the square
    // stays upright on a slanted line.
    EXPECT_NEAR(square.points[0].x, start - 6, 0.001);
    EXPECT_NEAR(square.points[2].x, start + 6, 0.001);
    EXPECT_NEAR(square.points[2].y, start + 6, 0.001);
  }
  auto line = CVeltoLineAnnot::Create(0, 0, 10, 0, 0);
  // A line of width 0 still gets endings of full size instead of vanishing ones.
  EXPECT_EQ(line->EndingScale(), 1.0);
  line->SetLineEndingName("Slash", 1);
  // An ending sits at the start of the segment it is given, so for the second end the segment is
  // passed reversed, from (10, 0) to (0, 0).
  const LineEndingShape slash = LineEndingOutline("Slash", 1, DRect{10, 0, 0, 0});
  EXPECT_NEAR(std::hypot(slash.points[1].x - slash.points[0].x, slash.points[1].y - slash.points[0].y), 18, 0.001);
  // An unknown ending name gives an empty outline, so there is nothing to draw.
  EXPECT_TRUE(LineEndingOutline("Unknown", 1, DRect{}).points.empty());
}

TEST(AnnotationDrawingTest, APrintedLineLandsWhereTheDestinationPutsItsEnds) {
  FakeAnnotationBook book;
  auto line = CVeltoLineAnnot::Create(10, 10, 60, 10, 1);
  QImage image = canvas(QImage::Format_RGB32, Qt::white);
  const QRect dest(0, 0, 400, 400);
  {
    QPainter painter(&image);
    line->Draw(book, painter, &dest, 0, true);
  }
  EXPECT_NE(image.pixelColor(70, 380), QColor(Qt::white));  // (2 x 35, 400 - 2 x 10)
  // Same column, well away from the line: the page has not simply been filled.
  EXPECT_EQ(image.pixelColor(70, 200), QColor(Qt::white));
}

}  // namespace
