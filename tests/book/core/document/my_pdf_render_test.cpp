/*
 * Renders small PDFs made in memory through CMyPDF and checks single pixels, image sizes, cache
 * keys and what the image file cache keeps. renderDocument writes the bytes, open() saves them to
 * a file and opens it in the fixture's pdf, and the tests then probe points whose colour follows
 * from the drawn shapes. At 72 dpi a point is a pixel, but page space has y up and images have y
 * down, so page point (x, y) is read at pixel (x, 792 - y) of an unrotated page.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <string>
#include <thread>
#include <vector>

#include "../default_engine_settings.h"
#include "book/core/cache/image_file_cache.h"
#include "book/core/document/my_pdf.h"
#include "book/core/jobs/book_job.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/optcontent/ocgs.h"
#include "support/book/book_documents.h"
#include "support/pdf_builder.h"

namespace {

// Pages of 612 x 792 points, each with a red rectangle from (100, 600) to (300, 700); page 1 also has a blue square
// annotation over (400, 100)-(500, 200) and a 2 x 1 image object (red, green) that no page draws.
struct RenderDocument {
  int imageObject = 0;
  std::string bytes;
};

RenderDocument renderDocument(int pages, int rotate = 0) {
  PdfBuilder pdf;
  RenderDocument doc;
  const int content = pdf.stream("", "1 0 0 rg 100 600 200 100 re f\n");
  const int appearance = pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "0 0 1 rg 0 0 100 100 re f\n");
  const int annot = pdf.object("<< /Type /Annot /Subtype /Square /Rect [400 100 500 200] /AP << /N " +
                               std::to_string(appearance) + " 0 R >> >>");
  // The length 6 is given because the pixel data hold zero bytes, at which a string made from the
  // pointer alone would end.
  doc.imageObject = pdf.stream(
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8",
      std::string("\xff\x00\x00\x00\xff\x00", 6));
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string kids;
  std::vector<int> pageNums;
  for (int i = 0; i < pages; ++i) pageNums.push_back(pdf.reserve());
  for (int i = 0; i < pages; ++i) {
    std::string entries = "/Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 612 792] /Contents " +
                          std::to_string(content) + " 0 R /Rotate " + std::to_string(rotate);
    if (i == 0) entries += " /Annots [" + std::to_string(annot) + " 0 R]";
    pdf.object(pageNums[static_cast<std::size_t>(i)], "<< " + entries + " >>");
    kids += std::to_string(pageNums[static_cast<std::size_t>(i)]) + " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  doc.bytes = pdf.bytes();
  return doc;
}

bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool isBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }
bool isWhite(QRgb p) { return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240; }

int cancelled(void*) { return 1; }

class MyPdfRenderTest : public ::testing::Test {
 protected:
  // A failed ASSERT here returns from open() alone; the calling test runs on.
  void open(int pages, int rotate = 0) {
    doc_ = renderDocument(pages, rotate);
    const QString path = env.path("render.pdf");
    ASSERT_TRUE(booktest::writeFile(path, doc_.bytes));
    ASSERT_TRUE(pdf.Open(env.folder(), path, false));
  }

  // Members are destroyed in reverse order: pdf goes while the engine settings still exist, and
  // those are put back before the surroundings go.
  booktest::BookSurroundings env;
  DefaultEngineSettings settings;
  CMyPDF pdf;
  RenderDocument doc_;
};

TEST_F(MyPdfRenderTest, RendersPagesAndRegionsThroughTheRasterDevice) {
  open(1);
  const QImage page = pdf.RenderPage(false, 1, 72, 0, 0, nullptr, 0, nullptr, nullptr);
  ASSERT_EQ(page.size(), QSize(612, 792));
  EXPECT_EQ(page.format(), QImage::Format_RGB32);
  EXPECT_TRUE(isRed(page.pixel(200, 142)));
  EXPECT_TRUE(isWhite(page.pixel(50, 50)));
  EXPECT_TRUE(isWhite(page.pixel(450, 642)));  // annotation mode 0 leaves the square out

  const QRect region(150, 100, 300, 600);
  const QImage tile = pdf.RenderPage(false, 1, 72, 0, 0, &region, 1, nullptr, nullptr);
  ASSERT_EQ(tile.size(), QSize(300, 600));
  // Tile pixels count from the region's corner: (50, 42) is page pixel (200, 142), and (299, 542)
  // below is (449, 642), inside the blue square.
  EXPECT_TRUE(isRed(tile.pixel(50, 42)));
  EXPECT_TRUE(isBlue(tile.pixel(300 - 1, 542)));

  // The view rotation turns the page; a resolution of 0 is the wrapper's own (72 dpi unless set).
  pdf.SetViewRotation(90);
  EXPECT_EQ(pdf.RenderPage(false, 1, 0, -1, 0, nullptr, 0, nullptr, nullptr).size(), QSize(792, 612));
  EXPECT_TRUE(pdf.RenderPage(false, 2, 72, 0, 0, nullptr, 0, nullptr, nullptr).isNull());
}

TEST_F(MyPdfRenderTest, TheCanvasDeviceDrawsTheSamePage) {
  open(1);
  const QImage page = pdf.RenderPage(true, 1, 36, 0, 0, nullptr, 1, nullptr, nullptr);
  ASSERT_EQ(page.size(), QSize(306, 396));
  // Half a pixel per point at 36 dpi: (100, 71) is page point (200, 650) and (225, 321) is (450,
  // 150).
  EXPECT_TRUE(isRed(page.pixel(100, 71)));
  EXPECT_TRUE(isBlue(page.pixel(225, 321)));
  EXPECT_TRUE(isWhite(page.pixel(10, 10)));
}

TEST_F(MyPdfRenderTest, KeysNameTheRenderAsStored) {
  open(3);
  pdf.SetLayerStateId(2);
  // After the page come the resolution times 100, the rotation, the rectangle's left, top, right
  // and bottom edges, and last the layer state, so renders made under different layer states do
  // not share an entry.
  EXPECT_EQ(pdf.RegionRenderKey(3, 96, 0, QRect(0, 0, 600, 400)), "B-24-3-9600-0-0-0-600-400-2");
  pdf.SetLayerStateId(0);
  // Resolution 0 becomes 72 and rotation -1 the view rotation, here 0, before the key is built; a
  // whole page carries its box in place of pixels.
  EXPECT_EQ(pdf.PageRenderKey(1, 0, -1), "P-24-1-7200-0-0.000-0.000-612.000-792.000-0");
  // 105.6f is stored a little below 105.6, so times 100 it is cut to 10559. The right and bottom
  // edges are 5 + 10 = 15 and 6 + 10 = 16.
  EXPECT_EQ(pdf.RegionRenderKey(1, 105.6f, 270, QRect(5, 6, 10, 10)), "B-24-1-10559-270-5-6-15-16-0");
}

TEST_F(MyPdfRenderTest, AnnotationPassesReuseTheStoredBaseImage) {
  open(2);
  CPageImageFileCache* files = pdf.GetFileCache();
  ASSERT_NE(files, nullptr);
  const QImage first = pdf.RenderPage(false, 1, 72, 0, 0, nullptr, 1, nullptr, nullptr);
  EXPECT_EQ(files->GetCount(), 1);
  // The stored base image has no annotations; the second render draws them over it again.
  std::unique_ptr<RasterBitmap> base = files->Lookup(pdf.PageRenderKey(1, 72, 0));
  ASSERT_TRUE(base);
  RasterColor stored;
  base->getPixel(450, 642, stored);
  // The blue square would leave one of these two channels at 0; both at 255 fit the white page
  // beneath it.
  EXPECT_EQ(stored[2], 255);
  EXPECT_EQ(stored[0], 255);
  const QImage second = pdf.RenderPage(false, 1, 72, 0, 0, nullptr, 1, nullptr, nullptr);
  EXPECT_EQ(files->GetCount(), 1);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(isBlue(second.pixel(450, 642)));

  // A print-pane image draws with the printing switch and leaves the file cache alone; so does a cancelled render.
  EXPECT_FALSE(pdf.RenderPage(false, 2, 72, 0, -1, nullptr, 1, nullptr, nullptr).isNull());
  EXPECT_TRUE(pdf.RenderPage(false, 2, 50, 0, 0, nullptr, 1, cancelled, nullptr).isNull());
  EXPECT_EQ(files->GetCount(), 1);
  // A rendering one pixel wide is answered but not stored.
  const QRect sliver(10, 10, 1, 40);
  EXPECT_EQ(pdf.RenderPage(false, 2, 72, 0, 0, &sliver, 0, nullptr, nullptr).size(), QSize(1, 40));
  EXPECT_EQ(files->GetCount(), 1);
}

TEST_F(MyPdfRenderTest, PurgesTheChangedPartOfAPage) {
  open(15);
  CPageImageFileCache* files = pdf.GetFileCache();
  ASSERT_NE(files, nullptr);
  const QRect top(0, 0, 612, 100), middle(0, 300, 612, 100);
  for (int page : {5, 15}) {
    (void)pdf.RenderPage(false, page, 72, 0, 0, nullptr, 0, nullptr, nullptr);
    (void)pdf.RenderPage(false, page, 72, 0, 0, &top, 0, nullptr, nullptr);
    (void)pdf.RenderPage(false, page, 72, 0, 0, &middle, 0, nullptr, nullptr);
  }
  ASSERT_EQ(files->GetCount(), 6);
  // A change near the top of page 5 (page space is y up): its whole-page image and its top band go.
  EXPECT_TRUE(pdf.PurgeRenderFileCache(5, 10, 700, 20, 720));
  // Points 700 to 720 lie 72 to 92 pixels below the top edge, inside the top band (0 to 100) and
  // outside the middle one (300 to 400). The returned number counts the keys that match the
  // prefix, and no list is needed for it.
  EXPECT_EQ(files->CollectKeys(nullptr, "P-24-5-"), 0);
  EXPECT_EQ(files->CollectKeys(nullptr, "B-24-5-"), 1);
  EXPECT_TRUE(files->Lookup(pdf.RegionRenderKey(5, 72, 0, middle)));
  EXPECT_EQ(files->CollectKeys(nullptr, "B-24-15-"), 2);
  // No area: everything of the page; page 15 is still untouched.
  EXPECT_TRUE(pdf.PurgeRenderFileCache(5, 0, 0, 0, 0));
  EXPECT_EQ(files->CollectKeys(nullptr, "B-24-5-"), 0);
  EXPECT_EQ(files->GetCount(), 3);
  // Page 0 stands for the whole document.
  EXPECT_TRUE(pdf.PurgeRenderFileCache(0, 0, 0, 0, 0));
  EXPECT_EQ(files->GetCount(), 0);
}

TEST_F(MyPdfRenderTest, PixelRectanglesMapBackThroughThePagesRotation) {
  struct Case {
    int rotate;
    PDFRectangle expected;
  };
  // Pixels (10, 20)-(30, 60) at 2 pixels per point of a 612 x 792 page.
  for (const Case& c : {Case{0, {5, 782, 15, 762}}, Case{90, {10, 5, 30, 15}}, Case{180, {607, 10, 597, 30}},
                        Case{270, {602, 787, 582, 777}}}) {
    SCOPED_TRACE(c.rotate);
    pdf.Close();
    open(1, c.rotate);
    PDFRectangle out;
    // The rectangle is 5 to 15 points across and 10 to 30 down. Unrotated, y turns over: 792 - 10
    // = 782 and 792 - 30 = 762. At 90 degrees the axes swap, and at 180 x gives 612 - 5 = 607 and
    // 597; the corners keep their mapped order, so the first may be the larger.
    ASSERT_TRUE(CMyPDF::PixelRectToPageRect(pdf.GetDoc(), 1, QRect(10, 20, 20, 40), 2, out));
    EXPECT_EQ(out, c.expected);
  }
  PDFRectangle out;
  EXPECT_FALSE(CMyPDF::PixelRectToPageRect(nullptr, 1, QRect(), 1, out));
}

TEST_F(MyPdfRenderTest, ScreenImagesAreRefusedWhileLayersShowTheirPrintStates) {
  open(1);
  ASSERT_TRUE(pdf.BeginPrint({}));
  EXPECT_TRUE(pdf.RenderPage(false, 1, 72, 0, 0, nullptr, 0, nullptr, nullptr).isNull());
  // The -1 marks a print-pane image, which may use the print states; the 0 above asks for a screen
  // image, which would show the wrong layers.
  EXPECT_FALSE(pdf.RenderPage(false, 1, 72, 0, -1, nullptr, 0, nullptr, nullptr).isNull());
  QImage band;
  const QRect strip(0, 0, 612, 200);
  // The top 200 rows reach down to page y 592, so the band includes the red rectangle.
  EXPECT_EQ(pdf.RenderPrintPage(&strip, nullptr, 1, 72, 0, 1, 1, nullptr, &band), 1);
  ASSERT_EQ(band.size(), QSize(612, 200));
  EXPECT_TRUE(isRed(band.pixel(200, 142)));
  pdf.EndPrint({});
  EXPECT_EQ(pdf.RenderPrintPage(nullptr, nullptr, 1, 72, 0, 1, 1, nullptr, &band), 0);  // no print job
  EXPECT_FALSE(pdf.RenderPage(false, 1, 72, 0, 0, nullptr, 0, nullptr, nullptr).isNull());
}

TEST_F(MyPdfRenderTest, RendersOneAnnotationWithTransparencyAround) {
  open(1);
  ASSERT_GT(pdf.GetPageCount(), 0);
  const QImage annot = pdf.RenderAnnotationsImage(1, 3, 72, false, false, nullptr, nullptr);
  ASSERT_FALSE(annot.isNull());
  EXPECT_TRUE(annot.hasAlphaChannel());
  EXPECT_EQ(annot.size(), QSize(100, 100));
  EXPECT_TRUE(isBlue(annot.pixel(50, 50)));
  EXPECT_TRUE(pdf.RenderAnnotationsImage(1, 3, 72, false, false, cancelled, nullptr).isNull());
}

TEST_F(MyPdfRenderTest, DrawsAnImageObjectAtTheAskedSize) {
  open(1);
  const QImage image = pdf.RenderImageXObject(doc_.imageObject, 100, 50, 24);
  ASSERT_EQ(image.size(), QSize(100, 50));
  // Each of the two source pixels stretches over 50 columns: 20 falls in the red one, 80 in the
  // green one.
  EXPECT_TRUE(isRed(image.pixel(20, 25)));
  EXPECT_EQ(qGreen(image.pixel(80, 25)), 255);
  EXPECT_TRUE(pdf.RenderImageXObject(doc_.imageObject, 0, 50, 24).isNull());
}

// Workers render pages and regions of one document at once, each with its own device; what they share guards itself.
TEST_F(MyPdfRenderTest, ThreadsRenderTheSameDocumentAtOnce) {
  open(4);
  const QRect region(100, 100, 200, 200);
  const QImage expected = pdf.RenderPage(false, 2, 96, 0, 0, &region, 1, nullptr, nullptr);
  std::vector<std::thread> workers;
  // One slot per worker, sized before they start, so no two threads write the same element; the
  // main thread reads them after the joins.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 6; ++i) {
        if (pdf.RenderPage(false, 2, 96, 0, 0, &region, 1, nullptr, nullptr) != expected) ++mismatches[t];
        (void)pdf.RenderPage(false, 1 + (i + t) % 4, 24.0f * (1 + i % 3), 90 * t, 0, nullptr, 1, nullptr, nullptr);
        (void)pdf.RenderAnnotationsImage(1, 3, 48, false, false, nullptr, nullptr);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
