// The layout, conversions and zoom of a real book over a real document.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>
#include <utility>
#include <vector>

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/geometry/rect_edges.h"
#include "book/layout/navigation/book_navigation.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"
#include "support/pdf_builder.h"

namespace {

using booktest::BookSurroundings;

constexpr double kMarkX = 100, kMarkY = 150;

// Pages of the given sizes in points, each with a black square of 6 points centred on the mark, and turned by their
// own rotations where given.
std::string MarkedPages(const std::vector<std::pair<int, int>>& sizes, const std::string& catalogEntries = {},
                        const std::vector<int>& rotations = {}) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int content = pdf.stream("", "0 g 97 147 6 6 re f");
  std::string kids;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const auto [w, h] = sizes[i];
    const int rotate = i < rotations.size() ? rotations[i] : 0;
    int page = pdf.object("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 " +
                          std::to_string(w) + " " + std::to_string(h) + "] /Rotate " + std::to_string(rotate) +
                          " /Contents " + std::to_string(content) + " 0 R >>");
    kids += std::to_string(page) + " 0 R ";
  }
  pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(sizes.size()) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R " + catalogEntries + " >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// A window that shows a vertical scroll bar of 17 pixels, as one showing a document taller than itself does.
class BarWindow : public FakeBookWindow {
 public:
  using FakeBookWindow::FakeBookWindow;
  bool showsVerticalScrollBar() const override { return true; }
  QSize scrollBarExtent() const override { return {17, 17}; }
};

class BookLayoutTest : public ::testing::Test {
 protected:
  std::unique_ptr<CPDFBook> Open(const std::string& bytes, FakeBookWindow& window) {
    const QString path = env.path(QString("doc%1.pdf").arg(++files_));
    EXPECT_TRUE(booktest::writeFile(path, bytes));
    auto book = CPDFBook::Create(nullptr);
    book->SetPrompts(&prompts);
    book->GetView()->SetWindow(&window);
    EXPECT_NE(book->OpenFile(path), 0) << book->GetLastErrorText().toStdString();
    return book;
  }

  BookSurroundings env;
  FakeBookPrompts prompts;
  int files_ = 0;
};

TEST_F(BookLayoutTest, OneColumnCentresTheNarrowPageInAWindowOfTheWidestPage) {
  FakeBookWindow window({608, 816});
  auto book = Open(MarkedPages({{600, 500}, {400, 300}}), window);
  book->SetViewMode(3);
  book->SetZoomPercent(75);  // 72 pixels per inch: a point is a pixel
  EXPECT_EQ(book->GetLayoutWidth(), 608);
  EXPECT_EQ(book->GetPageWindowRect(1), EdgeRect(4, 4, 604, 504));
  EXPECT_EQ(book->GetPageWindowRect(2), EdgeRect(104, 512, 504, 812));
  // Beside the narrow page lies the background.
  QImage image = window.paint([&](QPainter& p, const QRect& client) { book->PageDrawing().Draw(p, client); });
  EXPECT_EQ(image.pixelColor(50, 600), QColor(40, 40, 40));
  EXPECT_EQ(image.pixelColor(2, 200), QColor(40, 40, 40));
}

TEST_F(BookLayoutTest, ZoomsAreClampedAndAWidthFitNeedsNoHorizontalBar) {
  BarWindow window({783, 500});
  auto book = Open(MarkedPages({{612, 792}, {612, 792}, {612, 792}}), window);
  book->SetViewMode(3);
  book->SetZoomPercent(5);
  EXPECT_EQ(book->GetZoomPercent(), 10);
  book->SetZoomPercent(10000);
  EXPECT_EQ(book->GetZoomPercent(), 6400);

  book->ZoomFit(2, 1);
  EXPECT_EQ(book->GetZoomPercent(), 95);
  EXPECT_LE(book->GetLayoutWidth(), 783);
}

TEST_F(BookLayoutTest, ReadersLayOutAgainAfterTheViewModeOrPageCountChanged) {
  FakeBookWindow window({2000, 2000});
  auto book = Open(MarkedPages({{300, 400}, {300, 400}, {300, 400}, {300, 400}}), window);
  book->SetZoomPercent(75);
  book->SetViewMode(3);
  book->RecalcLayout();
  // A named action switches to two columns and nobody lays out: the slots follow all the same.
  book->SetViewMode(4);
  const int left = book->StartsAtLeft() ? 3 : 2;
  EXPECT_EQ(book->GetPageWindowRect(left).y(), book->GetPageWindowRect(left + 1).y());
  EXPECT_NE(book->GetPageWindowRect(left).x(), book->GetPageWindowRect(left + 1).x());

  // A shorter document in the same book: no slot of the old fourth page survives.
  ASSERT_NE(book->OpenFile([&] {
    const QString path = env.path("short.pdf");
    booktest::writeFile(path, MarkedPages({{300, 400}}));
    return path;
  }()),
            0);
  EXPECT_EQ(book->GetPageWindowRect(4), book->GetPageWindowRect(1));
  EXPECT_EQ(book->Coords().GetPageAtPoint(nullptr, 5, 100000), 1);
}

// The centre of the black pixels near a point of the image; (-1, -1) when there are none.
QPointF DarkCentreNear(const QImage& image, QPoint at, int reach) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = std::max(0, at.y() - reach); y <= std::min(image.height() - 1, at.y() + reach); ++y) {
    for (int x = std::max(0, at.x() - reach); x <= std::min(image.width() - 1, at.x() + reach); ++x) {
      QRgb c = image.pixel(x, y);
      if (qRed(c) < 20 && qGreen(c) < 20 && qBlue(c) < 20) {
        sx += x + 0.5;
        sy += y + 0.5;
        ++n;
      }
    }
  }
  return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

// Whole page images (every mode at 75 %, the page modes at 300 %) and tiles (the scroll modes at 300 %), with a page
// that has a rotation of its own; the marks lie on the pixel the conversions name.
TEST_F(BookLayoutTest, PaintedMarksLieWhereTheConversionsSay) {
  const std::vector<std::pair<int, int>> sizes = {{300, 250}, {200, 180}, {300, 250}, {200, 180}};
  for (bool rightToLeft : {false, true}) {
    FakeBookWindow window({2600, 2000});
    auto book =
        Open(MarkedPages(sizes, rightToLeft ? "/ViewerPreferences << /Direction /R2L >>" : "", {0, 0, 90}), window);
    ASSERT_EQ(book->IsRightToLeft(), rightToLeft);
    for (auto [mode, zoom] : {std::pair{1, 75}, {2, 75}, {3, 75}, {4, 75}, {1, 300}, {2, 300}, {3, 300}, {4, 300}}) {
      for (int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " zoom " << zoom << " rotation " << rotation << " rtl "
                                        << rightToLeft);
        book->SetViewMode(mode);
        book->SetRotation(rotation);
        book->SetZoomPercent(zoom);
        ASSERT_EQ(book->IsWholePageImage(), zoom == 75 || mode < 3);
        book->Layout().SetVisibleArea(QRect(QPoint(0, 0), window.clientSize()));
        QImage image = window.paint([&](QPainter& p, const QRect& client) { book->PageDrawing().Draw(p, client); });
        int checked = 0;
        for (int page = 1; page <= 4; ++page) {
          if (!book->Navigation().IsPageVisible(page)) continue;
          QPoint expected = book->Coords().PageToWindowPoint(page, kMarkX, kMarkY);
          if (!QRect(QPoint(0, 0), window.clientSize()).contains(expected)) continue;
          QPointF found = DarkCentreNear(image, expected, 12);
          ASSERT_GE(found.x(), 0) << "page " << page;
          EXPECT_NEAR(found.x(), expected.x(), 1) << "page " << page;
          EXPECT_NEAR(found.y(), expected.y(), 1) << "page " << page;
          int hit = -1;
          QPointF back = book->Coords().WindowToPagePoint(&hit, found.toPoint());
          EXPECT_EQ(hit, page);
          EXPECT_NEAR(back.x(), kMarkX, 3);
          EXPECT_NEAR(back.y(), kMarkY, 3);
          ++checked;
        }
        EXPECT_GE(checked, mode >= 3 ? 2 : 1);
      }
    }
  }
}

}  // namespace
