/*
 * Checks where the print preview puts a page on its sheet, whether it turns or scales it, and
 * which images it keeps. The fixture writes coloured pages, opens them as a book and gives the
 * widget a fixed size, the book and an A4 sheet. A test then sets the options and calls
 * UpdatePreview() before it reads the scale, the rectangles or the pixels of a grab.
 */
#include "app/shell/print_preview/print_preview_ctrl.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "book/core/facade/pdf_book.h"
#include "print_test_documents.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"

namespace {

// A4 at 300 dpi with 10 mm margins.
PrintSheet a4Sheet() {
  PrintSheet sheet;
  sheet.paperPixels = QSizeF(2480, 3508);
  // 10 mm are 10 / 25.4 * 300 = 118 pixels, taken off both sides: 2480 - 236 = 2244 and 3508 - 236
  // = 3272.
  sheet.printablePixels = QRectF(118, 118, 2244, 3272);
  sheet.paperPoints = QSizeF(595.28, 841.89);
  sheet.dpiX = sheet.dpiY = 300;
  return sheet;
}

class PrintPreviewTest : public ::testing::Test {
 protected:
  void open(const std::vector<QSize>& pages) {
    const QString path = surroundings_.path("pages.pdf");
    ASSERT_TRUE(booktest::writeFile(path, printtest::colouredPages(pages)));
    book_ = CPDFBook::Create(nullptr);
    book_->SetPrompts(&prompts_);
    ASSERT_NE(book_->OpenFile(path), 0);
    preview_.resize(340, 440);
    preview_.SetBook(book_.get());
    preview_.SetSheet(a4Sheet());
  }
  void TearDown() override {
    if (book_) book_->StopBackgroundWork();
  }

  // The preview is declared last and so destroyed first, while the book it was given still exists.
  booktest::BookSurroundings surroundings_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
  CPrintPreviewCtrl preview_;
};

TEST_F(PrintPreviewTest, ALandscapePageIsTurnedOntoPortraitPaperAndFitted) {
  open({{842, 595}});
  preview_.SetOptions(true, true, false);
  preview_.UpdatePreview();
  ASSERT_TRUE(preview_.HasImage());
  EXPECT_TRUE(preview_.IsRotated());
  // The printable width, 538.6 points, over the page's 595-point side.
  EXPECT_NEAR(preview_.GetScale(), 538.56 / 595, 0.001);
  // Once turned, the page is 595 wide and 842 high. The width allows 538.56 / 595 = 0.905 and the
  // height 785.28 / 842 = 0.933, so the smaller one, the width, sets the scale.
  const QRect page = preview_.GetImageRect();
  EXPECT_GT(page.height(), page.width());
  EXPECT_TRUE(preview_.GetOverflowRect().isEmpty());
  EXPECT_NEAR(page.center().x(), preview_.GetSheetRect().center().x(), 1);

  // Turned as the printer turns it: the page's top-left corner lies at the bottom left.
  const QImage shown = preview_.grab().toImage();
  EXPECT_TRUE(printtest::near(shown.pixel(page.left() + 4, page.bottom() - 4), qRgb(0, 0, 255)));
  EXPECT_TRUE(printtest::near(shown.pixel(page.left() + 4, page.top() + 4), qRgb(255, 0, 0)));
  // The sheet's unprintable margin is tinted, the space around the sheet greyed.
  const QRect sheet = preview_.GetSheetRect();
  EXPECT_NE(shown.pixel(sheet.left() + 1, sheet.top() + 1), qRgb(255, 255, 255));
  EXPECT_NE(shown.pixel(2, 2), qRgb(255, 255, 255));
}

TEST_F(PrintPreviewTest, WithoutFittingAnA3PageSitsAtItsSizeFromTheCornerAndOverflows) {
  open({{842, 1191}});
  preview_.SetOptions(false, false, false);
  preview_.UpdatePreview();
  ASSERT_TRUE(preview_.HasImage());
  EXPECT_FALSE(preview_.IsRotated());
  EXPECT_DOUBLE_EQ(preview_.GetScale(), 1.0);
  const QRect sheet = preview_.GetSheetRect(), page = preview_.GetImageRect();
  // An unfitted page starts at the corner of the paper, not at that of the printable area. At 842
  // / 595.28 = 1.41 times the sheet's width it covers the whole printable area, which is why the
  // overflow equals that area.
  EXPECT_EQ(page.topLeft(), sheet.topLeft());
  EXPECT_NEAR(page.width(), sheet.width() * 842 / 595.28, 2);
  EXPECT_EQ(preview_.GetOverflowRect(), preview_.GetPrintableRect());
}

TEST_F(PrintPreviewTest, MarkupsAreAnImageOfTheirOwn) {
  open({{595, 842}, {595, 842}});
  preview_.SetOptions(true, true, false);
  preview_.UpdatePreview();
  preview_.SetOptions(true, true, true);
  preview_.UpdatePreview();
  // Going back to the first setting finds the image made then, so three updates leave two images.
  preview_.SetOptions(true, true, false);
  preview_.UpdatePreview();
  QStringList keys;
  EXPECT_EQ(preview_.GetImageCache().CollectKeysWithPrefix("", keys), 2);
  EXPECT_EQ(keys, (QStringList{"000001+annot", "000001"}));

  // Another book's page 1 is not the same image.
  const std::unique_ptr<CPDFBook> other = CPDFBook::Create(nullptr);
  preview_.SetBook(other.get());
  EXPECT_EQ(preview_.GetImageCache().GetCount(), 0);
}

TEST_F(PrintPreviewTest, NothingIsShownWithoutAnOpenBookOrASheet) {
  const std::unique_ptr<CPDFBook> closed = CPDFBook::Create(nullptr);
  preview_.resize(340, 440);
  preview_.SetBook(closed.get());
  preview_.SetSheet(a4Sheet());
  preview_.UpdatePreview();
  EXPECT_FALSE(preview_.HasImage());
  open({{595, 842}});
  // open() has just set the A4 sheet, so the empty one must come after it to take effect.
  preview_.SetSheet(PrintSheet{});
  preview_.UpdatePreview();
  EXPECT_FALSE(preview_.HasImage());
}

}  // namespace
