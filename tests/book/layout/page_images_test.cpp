/*
 * Renders pages of small generated books and checks the images, the cache keys they leave behind
 * and what removes them. Screen images and tiles go through the page image cache, where the tests
 * look up keys by prefix; print images are kept apart and also feed the thumbnails. Images are
 * shared, so a caller's copy stays valid after a cache lets go of it. Expected sizes follow from
 * the page size in points, the zoom and the resolution.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "book/layout/drawing/draw_fixture.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/images/page_image_keys.h"

using drawtest::DrawnBook;
using drawtest::MarkedPages;
namespace keys = page_image_keys;

namespace {

QStringList KeysOf(CPageImageCache* cache, const QString& prefix) {
  QStringList found;
  cache->CollectKeysWithPrefix(prefix, found);
  return found;
}

}  // namespace

TEST(PageImages, CachesPagesUnderTheirScaleAndFindsTheNearestZoom) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(8, 300, 400)), 1, 100);
  CPDFBook& book = drawn.book();
  ASSERT_TRUE(book.IsWholePageImage());
  SharedImage image = book.PageImages().GetPageImage(7, 0);
  ASSERT_NE(image, nullptr);
  // At 100 % a point is 96 / 72 pixels, so 300 x 400 points give 400 x 533.3 pixels, stored as 400
  // x 533.
  EXPECT_EQ(image->size(), QSize(400, 533));
  EXPECT_EQ(book.PageImages().LookupPageImage(7), image);
  EXPECT_TRUE(KeysOf(book.PageImageCache(), "").contains("000007-0-9600-A"));
  ASSERT_NE(book.PageImages().GetPageImage(7, 110), nullptr);
  EXPECT_TRUE(KeysOf(book.PageImageCache(), "").contains("000007-0-10559-A"));
  ASSERT_NE(book.PageImages().GetPageImage(7, 200), nullptr);
  book.SetZoomPercent(125);
  EXPECT_EQ(book.PageImages().LookupPageImage(7), nullptr);
  // Images at 100, 110 and 200 % are cached, which are 25, 15 and 75 away from 125. The one at 110
  // % wins, and its width is 400 * 110 / 100 = 440.
  EXPECT_EQ(book.PageImages().GetNearestPageImage(7)->width(), image->width() * 110 / 100 + 0)
      << "110 % is nearest to 125 %";
  // A cached image outlives its eviction while someone draws it.
  book.PageImages().PurgePageImages(7, true, 0, 0, 0, 0);
  EXPECT_EQ(image->size(), QSize(400, 533));

  book.SetPageTurnMode(0);
  book.SetZoomPercent(400);
  ASSERT_FALSE(book.IsWholePageImage());
  // Zoom 0 stands for the book's current zoom, which is refused here, while the explicit 50 %
  // below is rendered in the same mode.
  EXPECT_EQ(book.PageImages().RenderPageImage(3, 0, nullptr, nullptr), nullptr)
      << "the tile mode renders whole pages at a zoom";
  EXPECT_NE(book.PageImages().RenderPageImage(3, 50, nullptr, nullptr), nullptr);
}

TEST(PageImages, StopsARenderTheAbortTestCancels) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(2, 300, 400)), 1, 100);
  // The lambda captures nothing, so it converts to the plain function pointer the render calls
  // take; a nonzero answer cancels.
  auto always = [](void*) { return 1; };
  EXPECT_EQ(drawn.book().PageImages().RenderPageImage(1, 0, always, nullptr), nullptr);
  EXPECT_EQ(drawn.book().PageImages().RenderRegionImage(1, 0, always, nullptr, QRect(0, 0, 100, 100)), nullptr);
  // A cancelled render must not leave a partial image in the cache, where a later lookup would
  // take it for a finished one.
  EXPECT_EQ(drawn.book().PageImageCache()->GetCount(), 0);
}

// A change to part of a page drops its whole images and only the tiles that meet the area grown by 2 points.
TEST(PageImages, PurgesOnlyTheTilesThatMeetAChangedArea) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(4, 612, 792)), 3, 100);
  CPDFBook& book = drawn.book();
  // At 100 % (4/3 pixels a point) the page is 816 x 1056 pixels: four tiles of 408 x 528.
  for (QRect tile :
       {QRect(0, 0, 408, 528), QRect(408, 0, 408, 528), QRect(0, 528, 408, 528), QRect(408, 528, 408, 528)})
    ASSERT_NE(book.PageImages().RenderRegionImage(3, 100, nullptr, nullptr, tile), nullptr);
  ASSERT_NE(book.PageImages().GetPageImage(3, 50), nullptr);
  ASSERT_NE(book.PageImages().RenderRegionImage(4, 100, nullptr, nullptr, QRect(0, 0, 408, 528)), nullptr);

  // Points (100, 100)-(150, 200) lie in the lower-left quarter of the page (pixels x < 408, y >= 528).
  EXPECT_EQ(book.PageImages().PurgePageImages(3, true, 100, 100, 150, 200), 1);
  // Grown by 2 points the area is (98, 98)-(152, 202). Measured from the top of the page, that is
  // pixels 130 to 203 across and 786 to 926 down, inside the third tile only.
  const QStringList tiles = KeysOf(book.PageImageCache(), keys::TilesOf(3));
  EXPECT_EQ(tiles.size(), 3);
  // The last four numbers are edges, not a size: the tile at y 528 with height 528 ends at 1056.
  EXPECT_FALSE(tiles.contains(keys::Tile(3, 0, 9600, 0, 528, 408, 1056, true)));
  EXPECT_EQ(KeysOf(book.PageImageCache(), keys::TilesOf(4)).size(), 1);

  // Without an area every image of the page goes.
  EXPECT_EQ(book.PageImages().PurgePageImages(3, true, 100, 100, 100, 200), 3);
  // The area passed above has 100 as both its left and right edge. Being empty, it counts as no
  // area, so the three remaining tiles went.
  EXPECT_TRUE(KeysOf(book.PageImageCache(), keys::TilesOf(3)).isEmpty());
}

TEST(PageImages, FitsPrintImagesAndCapsThemWhenCopyingIsForbidden) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(3, 612, 792)), 3, 100);
  CPDFBook& book = drawn.book();
  // 200 / 792 of 72 dpi is 25 %: 18 dpi.
  SharedImage fitted = book.PageImages().RenderPrintImage(1, 200, 200, true, false, 1, nullptr, nullptr);
  ASSERT_NE(fitted, nullptr);
  // The height limits the fit: 200 / 792 is 25.25 %, rounded to 25 %, and a quarter of 612 x 792
  // is 153 x 198.
  EXPECT_EQ(fitted->size(), QSize(153, 198));
  // The same request returns the same image object, which shows that it came from the print cache
  // and was not rendered again.
  EXPECT_EQ(book.PageImages().RenderPrintImage(1, 200, 200, true, false, 1, nullptr, nullptr), fitted);
  book.PageImages().EmptyPrintImageCache();
  EXPECT_EQ(fitted->size(), QSize(153, 198)) << "the caller still holds it";
  // A height of 300 gives a width of 612 * 300 / 792 = 231.8, cut to 231; the 69 pixels left over
  // put the page at x = 34.
  EXPECT_EQ(book.PageImages().FitPageInRect(QRect(0, 0, 300, 300), 1), QRect(34, 0, 231, 300));

  const QString plain = drawn.surroundings().path("plain.pdf"), locked = drawn.surroundings().path("locked.pdf");
  ASSERT_TRUE(booktest::writeFile(plain, MarkedPages(drawtest::Uniform(1, 612, 792))));
  // Clearing the bit 0x10 in the permission flags withdraws the right to copy content, which is
  // what triggers the cap below.
  ASSERT_TRUE(booktest::encryptDocument(plain, locked, "", "owner", 3, -4 & ~0x10));
  ASSERT_NE(book.OpenFile(locked), 0);
  SharedImage capped = book.PageImages().RenderPrintImage(1, 1000, 1000, false, false, 1, nullptr, nullptr);
  ASSERT_NE(capped, nullptr);
  // 30 % of 612 x 792 is 183.6 x 237.6, rounded to whole pixels.
  EXPECT_EQ(capped->size(), QSize(184, 238)) << "30 % instead of 126 %";
}

// A thumbnail at most a tenth too large is cut to the cell; a larger one is scaled to fit.
TEST(PageImages, CutsANearlyFittingThumbnailAndScalesALargerOne) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(2, 612, 792)), 3, 100);
  CPDFBook& book = drawn.book();
  QImage cell(100, 200, QImage::Format_RGB32);
  auto drawInto = [&](int page) {
    cell.fill(Qt::black);
    QPainter painter(&cell);
    // This local hides the book fixture of the same name; it holds the answer of the drawing call.
    const int drawn = book.PageImages().DrawThumbnail(painter, cell.rect(), page);
    painter.end();
    return drawn;
  };
  EXPECT_EQ(drawInto(1), 0) << "nothing cached yet";
  // Page 9 does not exist in this book of two pages, and the answer is 1, unlike the 0 for a page
  // whose image is still missing.
  EXPECT_EQ(drawInto(9), 1);
  // 105 / 612 rounds to 17 %, which makes the image 104 pixels wide: over the cell's 100 but
  // within the tenth that is cut off.
  ASSERT_EQ(book.PageImages().RenderPrintImage(1, 105, 1000, true, false, 1, nullptr, nullptr)->width(), 104);
  EXPECT_EQ(drawInto(1), 1);
  EXPECT_NE(cell.pixelColor(0, 199), QColor(Qt::black)) << "cut to the cell's full width";
  // 150 / 612 is 24.5 %, rounded up to 25 %, so the image gets 153 pixels, more than asked for and
  // too wide to be cut.
  ASSERT_EQ(book.PageImages().RenderPrintImage(2, 150, 1000, true, false, 1, nullptr, nullptr)->width(), 153);
  EXPECT_EQ(drawInto(2), 1);
  // Scaled to a width of 100 the page is about 129 rows high, so the upper 70 rows of the cell
  // stay black.
  EXPECT_EQ(cell.pixelColor(50, 0), QColor(Qt::black)) << "scaled down, standing on the bottom edge";
}

// On a screen of two device pixels per pixel the thumbnail has twice the pixels and keeps its size in the cell: each
// of its pixels lands on one device pixel.
TEST(PageImages, DrawsAThumbnailInTheScreensDevicePixels) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(1, 612, 792)), 3, 100);
  CPDFBook& book = drawn.book();
  const QSize logical(100, 200);
  auto drawnRows = [&](qreal ratio) {
    QImage cell(logical * ratio, QImage::Format_RGB32);
    cell.setDevicePixelRatio(ratio);
    cell.fill(Qt::black);
    QPainter painter(&cell);
    EXPECT_EQ(book.PageImages().DrawThumbnail(painter, QRect(QPoint(0, 0), logical), 1, ratio), 1);
    painter.end();
    int rows = 0;
    // Height and pixel positions of the image count device pixels, whereas the painter above works
    // in logical ones. The middle column is enough, as the page is drawn as one upright block.
    for (int y = 0; y < cell.height(); ++y) rows += cell.pixelColor(cell.width() / 2, y) != QColor(Qt::black);
    return rows;
  };
  const SharedImage single = book.PageImages().RenderPrintImage(1, 98, 1000, true, false, 1, nullptr, nullptr);
  ASSERT_TRUE(single);
  const int singleRows = drawnRows(1);
  EXPECT_EQ(singleRows, single->height());
  // Drops the small image, so that the doubled one is the only print image left for the second
  // drawing.
  book.PageImages().EmptyPrintImageCache();
  const SharedImage doubled = book.PageImages().RenderPrintImage(1, 196, 1000, true, false, 1, nullptr, nullptr);
  ASSERT_TRUE(doubled);
  // Both widths are rounded on their own, so the doubled one may miss the exact double by a
  // little.
  EXPECT_NEAR(doubled->width(), 2 * single->width(), 2);
  EXPECT_NEAR(drawnRows(2), doubled->height(), 1) << "one image pixel per device pixel";
  EXPECT_NEAR(drawnRows(2) / 2.0, singleRows, 1) << "the same size in the cell";
}

// A layer that shows on screen but not in print: the print preview leaves it out, and the screen keeps showing it.
TEST(PageImages, PreviewsPrintLayersWithoutChangingTheScreen) {
  // Numbers are reserved first because the catalog, the page tree and the layer are referred to
  // before or while they are written.
  PdfBuilder pdf;
  const int catalog = pdf.reserve(), pages = pdf.reserve(), ocg = pdf.reserve();
  pdf.object(ocg, "<< /Type /OCG /Name (Screen only) /Usage << /Print << /PrintState /OFF >> >> >>");
  const int content = pdf.stream("", "/OC /oc1 BDC 1 0 0 rg 0 0 200 200 re f EMC\n");
  const int page = pdf.object("<< /Type /Page /Parent " + std::to_string(pages) +
                              " 0 R /MediaBox [0 0 200 200] /Resources << /Properties << /oc1 " + std::to_string(ocg) +
                              " 0 R >> >> /Contents " + std::to_string(content) + " 0 R >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  // The layer is on by default; the /AS entry applies its print state only for the print event.
  // This is why one document can look different on screen and in print.
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R /OCProperties << /OCGs [" +
                          std::to_string(ocg) + " 0 R] /D << /ON [" + std::to_string(ocg) +
                          " 0 R] /AS [<< /Event /Print /OCGs [" + std::to_string(ocg) +
                          " 0 R] /Category [/Print] >>] >> >> >>");
  pdf.xrefTable(catalog);
  DrawnBook drawn(pdf.bytes(), 1, 100);
  CPDFBook& book = drawn.book();
  // Samples the centre of the page, which the layer's square covers. A null image counts as not
  // red.
  auto red = [](const SharedImage& image) {
    return image && image->pixelColor(image->width() / 2, image->height() / 2).red() > 200 &&
           image->pixelColor(image->width() / 2, image->height() / 2).green() < 60;
  };
  EXPECT_TRUE(red(book.PageImages().RenderPrintImage(1, 100, 100, false, false, 1, nullptr, nullptr)));
  EXPECT_FALSE(red(book.PageImages().RenderPrintImage(1, 100, 100, false, true, 1, nullptr, nullptr)));
  // Comes after the preview on purpose: a layer state left switched over by the preview would show
  // up here.
  EXPECT_TRUE(red(book.PageImages().GetPageImage(1, 0)));
}
