#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "app/view/commands/view_commands.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/annot/action/link_dest.h"
#include "engine/core/object/array.h"
#include "engine/core/object/object.h"
#include "support/pdf_builder.h"
#include "view_fixture.h"

using viewtest::ShownView;

namespace {

// A destination on a page counted from 1, of a kind with its numbers (a NaN stands for null).
LinkDest destination(int page, const char* kind, std::vector<double> numbers) {
  Array array;
  array.add(Object::integer(page - 1));
  array.add(Object::name(kind));
  for (double n : numbers) array.add(std::isnan(n) ? Object::null() : Object::real(n));
  return LinkDest(array);
}

std::int64_t goTo(CSorvikView& view, const LinkDest& dest) {
  return view.sendNotify(BookNotification::kGoToDest, NotifyArg::object(dest));
}

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

}  // namespace

class ViewDestination : public ::testing::TestWithParam<int> {};

// An XYZ destination in the middle of page 7 puts that point at the top left at its zoom, and the page change is
// reported without scrolling away from it; Back returns to the page and zoom shown before.
TEST_P(ViewDestination, XyzPutsThePointAtTheTopLeftAndBackReturns) {
  ShownView shown(booktest::pagesDocument(10), GetParam());
  CSorvikView& view = shown.view();
  CPDFBook& book = shown.book();
  const int zoomBefore = book.GetZoomPercent();
  const FitKind fitBefore = view.fitKind();
  EXPECT_EQ(goTo(view, destination(7, "XYZ", {100, 396, 1.5})), 1);
  shown.paint();
  EXPECT_EQ(book.Navigation().CurrentPage(), 7);
  EXPECT_EQ(book.GetZoomPercent(), 150);
  const QPointF topLeft = shown.pointAtTopLeft(7);
  EXPECT_NEAR(topLeft.x(), 100, 1.0);
  EXPECT_NEAR(topLeft.y(), 396, 1.0);
  EXPECT_GE(shown.host().count(BookNotification::kCurrentPage), 1) << "the frame hears of the new page";
  EXPECT_EQ(shown.host().count(BookNotification::kGoToDest), 0) << "the destination itself stays with the view";

  ASSERT_EQ(view.history().count(), 2);
  ASSERT_TRUE(view.executeCommand(view_command::kBack));
  shown.paint();
  EXPECT_EQ(book.Navigation().CurrentPage(), 1);
  EXPECT_EQ(book.GetZoomPercent(), zoomBefore);
  EXPECT_EQ(view.fitKind(), fitBefore);
  EXPECT_TRUE(view.executeCommand(view_command::kForward));
  shown.paint();
  EXPECT_EQ(book.Navigation().CurrentPage(), 7);
  EXPECT_EQ(book.GetZoomPercent(), 150);
}

INSTANTIATE_TEST_SUITE_P(SinglePageAndOneColumn, ViewDestination, ::testing::Values(1, 3));

// XYZ without a zoom keeps the zoom; a bad page is refused.
TEST(ViewDestinations, XyzWithoutZoomKeepsItAndAMissingPageIsRefused) {
  ShownView shown(booktest::pagesDocument(10), 3);
  shown.view().ApplyZoom(80);
  EXPECT_EQ(goTo(shown.view(), destination(4, "XYZ", {0, 500, 0})), 1);
  EXPECT_EQ(shown.book().GetZoomPercent(), 80);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 4);
  EXPECT_EQ(goTo(shown.view(), destination(40, "XYZ", {0, 500, 0})), 0);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 4);
}

// FitR fits the rectangle into the window and centres it; the same destination again gives the same zoom, and an
// empty rectangle keeps the zoom.
TEST(ViewDestinations, FitRectangleFitsTheWindowOnceAndForAll) {
  ShownView shown(booktest::pagesDocument(10), 3);
  CSorvikView& view = shown.view();
  CPDFBook& book = shown.book();
  const LinkDest rect = destination(5, "FitR", {100, 100, 300, 200});
  goTo(view, rect);
  const int zoom = book.GetZoomPercent();
  EXPECT_EQ(zoom, book.CalcZoomForRect(100, 100, 300, 200));
  EXPECT_GT(zoom, 200);
  EXPECT_EQ(view.fitKind(), FitKind::kNone);
  const QPoint centre = book.Coords().PageToWindowPoint(5, 200, 150);
  EXPECT_NEAR(centre.x(), view.clientSize().width() / 2, 2);
  EXPECT_NEAR(centre.y(), view.clientSize().height() / 2, 2);
  goTo(view, rect);
  EXPECT_EQ(book.GetZoomPercent(), zoom);
  goTo(view, destination(5, "FitR", {100, 100, 100, 200}));
  EXPECT_EQ(book.GetZoomPercent(), zoom);
}

// FitH takes the top only when the destination gives one; without it the point shown stays.
TEST(ViewDestinations, FitWidthTakesTheTopOnlyWhenGiven) {
  ShownView shown(booktest::pagesDocument(10), 3);
  CSorvikView& view = shown.view();
  goTo(view, destination(3, "FitH", {500}));
  EXPECT_EQ(view.fitKind(), FitKind::kWidth);
  EXPECT_NEAR(shown.pointAtTopLeft(3).y(), 500, 1.0);
  goTo(view, destination(3, "FitH", {kNull}));
  EXPECT_NEAR(shown.pointAtTopLeft(3).y(), 500, 1.0);
  goTo(view, destination(3, "FitV", {kNull}));
  EXPECT_EQ(view.fitKind(), FitKind::kHeight);
  EXPECT_NEAR(shown.pointAtTopLeft(3).y(), 500, 1.5);
}

namespace {

// Ten letter pages; page 1 carries a link over its upper left to the middle of page 7 at 150 %.
std::string linkedPages() {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  std::vector<int> numbers;
  for (int n = 0; n < 10; ++n) numbers.push_back(pdf.reserve());
  std::string kids;
  for (int n = 0; n < 10; ++n) {
    std::string entries;
    if (n == 0) {
      entries = "/Annots [<< /Type /Annot /Subtype /Link /Rect [72 592 300 720] /Border [0 0 0] /Dest [" +
                std::to_string(numbers[6]) + " 0 R /XYZ 100 396 1.5] >>]";
    }
    pdf.object(numbers[n],
               "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792] " + entries + " >>");
    kids += std::to_string(numbers[n]) + " 0 R ";
  }
  pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 10 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

}  // namespace

// The whole road: a click on a link follows its destination to the middle of page 7, and Back returns.
TEST(ViewDestinations, AClickedLinkGoesThereAndBackReturns) {
  ShownView shown(linkedPages(), 1);
  CSorvikView& view = shown.view();
  CPDFBook& book = shown.book();
  const int zoomBefore = book.GetZoomPercent();
  const QPoint link = book.Coords().PageToWindowPoint(1, 150, 650);
  const qreal ratio = view.pixelRatio();
  const QPoint at = (QPointF(link) / ratio).toPoint();
  // The press is tracked in a loop of its own, which the queued release reaches.
  QTimer::singleShot(0, [&view, at] { QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at); });
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  shown.paint();
  ASSERT_EQ(book.Navigation().CurrentPage(), 7);
  EXPECT_EQ(book.GetZoomPercent(), 150);
  EXPECT_NEAR(shown.pointAtTopLeft(7).x(), 100, 1.0);
  EXPECT_NEAR(shown.pointAtTopLeft(7).y(), 396, 1.0);
  view.executeCommand(view_command::kBack);
  shown.paint();
  EXPECT_EQ(book.Navigation().CurrentPage(), 1);
  EXPECT_EQ(book.GetZoomPercent(), zoomBefore);
}
