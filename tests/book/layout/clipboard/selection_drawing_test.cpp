/*
 * Paints text selections and the caret onto an image and compares pixels before and after.
 * Inversion and the caret must undo themselves when drawn a second time, and the fill must leave a
 * blue tint. Painting also builds the pages of a selection that was too long to be built when it
 * was made.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <climits>

#include "../text/text_book.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/drawing/book_page_drawing.h"

namespace {

using texttest::lines;
using texttest::TextBook;
using texttest::textDocument;

texttest::PageSpec page(std::vector<texttest::Run> runs) {
  texttest::PageSpec spec;
  spec.runs = std::move(runs);
  return spec;
}

QImage canvas() {
  QImage image(800, 600, QImage::Format_RGB32);
  // No channel is at 0 or 255, so a shift either way shows. The fill test's limits of 160 for blue
  // and 200 for red are this colour's own values.
  image.fill(qRgb(200, 180, 160));
  return image;
}

TEST(SelectionDrawingTest, InvertingOrDrawingTheCaretTwiceLeavesTheWindowAsBefore) {
  TextBook text(textDocument({page(lines(72, 700, 20, 24, {"selected words", "on two lines"}))}));
  CPDFBook& book = text.book();
  ASSERT_GT(book.SelectText(1, 0, 0, 1, INT_MAX, INT_MAX, false), 0);
  const QImage before = canvas();
  QImage image = before;
  {
    // The painter lives in its own block so that it has finished with the image before the
    // comparison.
    QPainter painter(&image);
    book.InvertPageSelections(painter, 1);
  }
  EXPECT_NE(image, before);
  {
    QPainter painter(&image);
    book.InvertPageSelections(painter, 1);
    const TextSegment caret{72, 700, 72, 720};
    book.DrawCaretLine(painter, &caret, 1);
  }
  // The second inversion has cancelled the first, so what still differs is the caret, drawn once
  // so far.
  EXPECT_NE(image, before);
  {
    QPainter painter(&image);
    const TextSegment caret{72, 700, 72, 720};
    book.DrawCaretLine(painter, &caret, 1);
    book.DrawCaretLine(painter, nullptr, 1);  // nothing without a segment
  }
  EXPECT_EQ(image, before);
}

TEST(SelectionDrawingTest, TheFillTintsTheSelectedTextBlue) {
  TextBook text(textDocument({page(lines(72, 700, 20, 24, {"selected words"}))}));
  CPDFBook& book = text.book();
  book.AttachView(nullptr, 1);  // the window places the spread
  ASSERT_GT(book.SelectText(1, 0, 0, 1, INT_MAX, INT_MAX, false), 0);
  const QImage before = canvas();
  QImage image = before;
  {
    QPainter painter(&image);
    book.FillTextSelections(painter);
  }
  int tinted = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (p != before.pixel(x, y)) {
        EXPECT_GT(qBlue(p), 160);
        EXPECT_LT(qRed(p), 200);
        ++tinted;
      }
    }
  }
  // Without this count the loop would also pass when nothing was painted.
  EXPECT_GT(tinted, 100);
}

TEST(SelectionDrawingTest, ALongSelectionBuildsTheDrawnPagesUnlessThePaintWaitsForImages) {
  std::vector<texttest::PageSpec> pages;
  for (int i = 1; i <= 25; ++i) pages.push_back(page(lines(72, 700, 20, 24, {"page " + std::to_string(i)})));
  TextBook text(textDocument(pages));
  CPDFBook& book = text.book();
  ASSERT_EQ(book.SelectText(2, 0, 0, 24, INT_MAX, INT_MAX, false), 1);
  QImage image = canvas();
  QPainter painter(&image);
  book.PageDrawing().SetPlaceholderCount(1);
  // With a placeholder outstanding the paint leaves page 5 unbuilt, although it lies in the
  // selection.
  book.InvertPageSelections(painter, 5);
  EXPECT_EQ(book.Selections().Count(), 0);
  book.PageDrawing().SetPlaceholderCount(0);
  book.InvertPageSelections(painter, 1);  // before the selection
  EXPECT_EQ(book.Selections().Count(), 0);
  // This draws 23 pages in turn, and the cap drops the oldest. Page 4 can be gone below only with
  // a cap of at most 20, since 21 would keep pages 4 to 24.
  for (int p = 2; p <= 24; ++p) book.InvertPageSelections(painter, p);
  EXPECT_EQ(book.Selections().Count(), BookSelections::kMaxBuiltPages);
  // The oldest pages went; the newest stay.
  std::lock_guard lock(book.Selections().Lock());
  EXPECT_EQ(book.Selections().OnPage(4), nullptr);
  EXPECT_NE(book.Selections().OnPage(24), nullptr);
}

}  // namespace
