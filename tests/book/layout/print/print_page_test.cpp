#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/print/page_printer.h"
#include "book/layout/print/raster_areas.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"
#include "support/book/gui_application.h"
#include "support/pdf_builder.h"

namespace {

// A landscape page, red all over, with a blue square in its top-left corner; blended adds a green square drawn with
// a blend mode, which the vector pass leaves to an image band.
std::string landscapeDocument(bool blended) {
  PdfBuilder pdf;
  std::string content = "1 0 0 rg 0 0 792 612 re f 0 0 1 rg 0 512 100 100 re f\n";
  if (blended) content += "/Blend gs 0 1 0 rg 346 206 100 200 re f\n";
  const int contents = pdf.stream("", content);
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int page = pdf.object("<< /Type /Page /Parent " + std::to_string(pages) +
                              " 0 R /MediaBox [0 0 792 612] /Contents " + std::to_string(contents) +
                              " 0 R /Resources << /ExtGState << /Blend << /BM /Multiply /ca 0.8 >> >> >> >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

class PrintPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { booktest::ensureGuiApplication(); }

  void open(const std::string& document) {
    const QString path = surroundings_.path("landscape.pdf");
    ASSERT_TRUE(booktest::writeFile(path, document));
    book_ = CPDFBook::Create(nullptr);
    book_->SetPrompts(&prompts_);
    book_->GetView()->SetWindow(&window_);
    ASSERT_NE(book_->OpenFile(path), 0);
  }
  void TearDown() override {
    if (book_) book_->StopBackgroundWork();
  }

  // Prints page 1 onto an A4 portrait PDF file with 10 mm margins at 300 dpi; the page's result.
  int printToFile(const QString& out, int options) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    printer.setResolution(300);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
    QPainter painter(&printer);
    PrintJobInfo job;
    job.firstPage = job.lastPage = 1;
    EXPECT_EQ(book_->BeginPrint(job), 1);
    const int printed = book_->PrintPage(painter, 1, true, true, true, options, 300);
    painter.end();
    // The wrapper answers its security handler's say on the finished job: none for an unencrypted document.
    book_->EndPrint(job);
    return printed;
  }

  // mutool's rendering of the file's first page at 36 dpi.
  QImage drawn(const QString& pdf) {
    const QString png = surroundings_.path("drawn.png");
    QProcess mutool;
    mutool.start("mutool", {"draw", "-q", "-r", "36", "-o", png, pdf, "1"});
    EXPECT_TRUE(mutool.waitForFinished(60000));
    EXPECT_EQ(mutool.exitCode(), 0) << mutool.readAllStandardError().toStdString();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
  }

  booktest::BookSurroundings surroundings_;
  FakeBookWindow window_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
};

bool near(QRgb pixel, QRgb expected) {
  return std::abs(qRed(pixel) - qRed(expected)) < 40 && std::abs(qGreen(pixel) - qGreen(expected)) < 40 &&
         std::abs(qBlue(pixel) - qBlue(expected)) < 40;
}

// The page turned upright lands fitted to the 190 mm wide printable area and centred on A4: at 36 dpi the sheet is
// 298 x 421 pixels, the page 269 x 348 from (14, 36).
void expectTurnedFittedAndCentred(const QImage& image) {
  ASSERT_EQ(image.width(), 298);
  ASSERT_EQ(image.height(), 421);
  EXPECT_TRUE(near(image.pixel(149, 20), qRgb(255, 255, 255)));   // above the centred page
  EXPECT_TRUE(near(image.pixel(149, 400), qRgb(255, 255, 255)));  // below it
  EXPECT_TRUE(near(image.pixel(6, 210), qRgb(255, 255, 255)));    // the left margin
  EXPECT_TRUE(near(image.pixel(20, 60), qRgb(255, 0, 0)));        // the printed page's top-left corner
  // Turned by 270 degrees, the landscape page's top-left corner comes to the bottom left.
  EXPECT_TRUE(near(image.pixel(22, 376), qRgb(0, 0, 255)));
  EXPECT_FALSE(near(image.pixel(22, 44), qRgb(0, 0, 255)));
}

TEST_F(PrintPageTest, ALandscapePageIsTurnedFittedAndCentredAsVectors) {
  open(landscapeDocument(false));
  const QString out = surroundings_.path("vectors.pdf");
  EXPECT_EQ(printToFile(out, 0), 1);
  const QImage image = drawn(out);
  expectTurnedFittedAndCentred(image);
  EXPECT_TRUE(near(image.pixel(149, 210), qRgb(255, 0, 0)));
}

TEST_F(PrintPageTest, BlendedContentGoesToTheFileAsAnImageBand) {
  open(landscapeDocument(true));
  const QString out = surroundings_.path("bands.pdf");
  EXPECT_EQ(printToFile(out, 0), 1);
  const QImage image = drawn(out);
  expectTurnedFittedAndCentred(image);
  // The green square multiplied over red is dark: the band carries the blend.
  const QRgb blended = image.pixel(149, 210);
  EXPECT_LT(qRed(blended), 120);
  EXPECT_LT(qGreen(blended), 100);
  EXPECT_LT(qBlue(blended), 60);
}

TEST_F(PrintPageTest, AsOneImageThePageLandsInTheSamePlace) {
  open(landscapeDocument(false));
  const QString out = surroundings_.path("image.pdf");
  EXPECT_EQ(printToFile(out, CPDFBook::kPrintAsImage), 1);
  expectTurnedFittedAndCentred(drawn(out));
}

TEST_F(PrintPageTest, APageThatCannotBePrintedIsReported) {
  open(landscapeDocument(false));
  QImage sheet(850, 1100, QImage::Format_RGB32);
  QPainter painter(&sheet);
  EXPECT_EQ(book_->PrintPage(painter, 1, true, true, true, 0, 300), 0);  // no print job started
  PrintJobInfo job;
  job.firstPage = 1, job.lastPage = 1;
  ASSERT_EQ(book_->BeginPrint(job), 1);
  EXPECT_EQ(book_->PrintPage(painter, 2, true, true, true, 0, 300), 0);  // no such page
  EXPECT_EQ(book_->PrintPage(painter, 1, true, true, true, 0, 300), 1);
  book_->EndPrint(job);
  window_.deliverPosted();
  EXPECT_EQ(window_.count(BookNotification::kPrinted), 1);
  EXPECT_EQ(book_->PrintPage(painter, 1, true, true, true, 0, 300), 0);  // the job has ended
}

TEST(PrintBandsTest, BandFactorsKeepBandsAt400DpiOrBelow) {
  EXPECT_EQ(PagePrinter::BandFactor(300), 1);
  EXPECT_EQ(PagePrinter::BandFactor(400), 1);
  EXPECT_EQ(PagePrinter::BandFactor(600), 2);
  EXPECT_EQ(PagePrinter::BandFactor(1200), 3);
}

TEST(PrintBandsTest, AreasInsideOthersAreGroupedBehindTheirBox) {
  const QRect outer(0, 0, 100, 100), inner(10, 10, 20, 20), apart(200, 200, 10, 10);
  EXPECT_EQ(GroupRasterAreas({inner, apart, outer}), (std::vector<QRect>{outer, inner, outer, apart}));
  std::vector<QRect> many;
  for (int i = 0; i < 9; ++i) many.push_back(QRect(i * 20, 0, 10, 10));
  EXPECT_EQ(GroupRasterAreas(many), (std::vector<QRect>{QRect(0, 0, 170, 10)}));
}

TEST(PrintPlacementTest, WithoutFitThePageSitsOnThePaperCornerOrCentred) {
  PrinterMetrics m{600, {4800, 6400}, {5100, 6600}, {150, 100}};
  const auto size = [](float resolution, int rotation) {
    const int w = static_cast<int>(612 * resolution / 72), h = static_cast<int>(792 * resolution / 72);
    return rotation % 180 ? QSize(h, w) : QSize(w, h);
  };
  EXPECT_EQ(PlacePrintedPage(m, false, false, true, size).dest, QRect(-150, -100, 5100, 6600));
  const PrintPlacement centred = PlacePrintedPage(m, false, true, true, size);
  EXPECT_EQ(centred.dest.topLeft(), QPoint((5100 - 300) / 2 - 2550, (6600 - 200) / 2 - 3300));
  EXPECT_EQ(centred.rotation, 0);
}

}  // namespace
