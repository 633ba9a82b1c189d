#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../areas/areas_fixture.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/writer/velto_writer.h"
#include "image_samples.h"

namespace {

using namespace areastest;
using namespace imagesamples;

// One image of kSide x kSide samples, drawn 100 points square; its own stream and what it needs besides.
struct Picture {
  const char* what;
  std::string entries, data;
  int comps;
  std::vector<std::uint8_t> expected;  // the samples as the new stream unpacks them
  int blank, tolerance;
};

// A page that draws the pictures side by side, each 100 points square, from object 10 on; further objects follow.
std::string document(const std::vector<Picture>& pictures, const std::vector<std::string>& extra) {
  PdfBuilder pdf;
  std::string xobjects, content;
  int num = 10;
  for (std::size_t i = 0; i < pictures.size(); ++i, ++num) {
    pdf.stream(num, "/Type /XObject /Subtype /Image /Width 10 /Height 10 " + pictures[i].entries, pictures[i].data);
    xobjects += "/I" + std::to_string(i) + " " + std::to_string(num) + " 0 R ";
    content += "q 100 0 0 100 " + std::to_string(100 * i) + " 0 cm /I" + std::to_string(i) + " Do Q\n";
  }
  for (const std::string& object : extra) pdf.object(num++, object);
  const std::string width = std::to_string(100 * std::max<std::size_t>(pictures.size(), 2));
  const std::string resources = " /Resources << /XObject << " + xobjects + ">> >>";
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width + " 100] /Contents 4 0 R" + resources + " >>");
  pdf.stream(4, "", content);
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.xrefTable(1);
  return pdf.bytes();
}

Object currentValue(Edited& book, int num) { return book.session().writer()->getObject(num, 0)->currentValue(); }

// The soft mask an image made by the erase carries: a copy of the original's, made with it.
Object softMaskOf(const Object& image) {
  auto* made = dynamic_cast<XEditObj*>(image.streamGetDict()->lookupNF("SMask").getEditObj());
  return made ? made->currentValue() : Object::null();
}

// The images that the erase made for the drawings it met on the page (object 3), in the order they were drawn.
std::vector<Object> erasedCopies(Edited& book) {
  const Object xobjects = currentValue(book, 3).dictLookup("Resources").dictLookup("XObject");
  std::map<int, Object> copies;
  for (int i = 0; xobjects.isDict() && i < xobjects.dictGetLength(); ++i) {
    if (auto* made = dynamic_cast<XEditObj*>(xobjects.dictGetValNF(i).getEditObj())) {
      copies.emplace(made->num, made->currentValue());
    }
  }
  std::vector<Object> drawn;
  for (auto& [num, value] : copies) drawn.push_back(value);
  return drawn;
}

// The pixel of the page as the outside renderer draws it at 72 dpi.
unsigned char drawnAt(const Gray& page, int x, int y) { return page.at(x, page.height - 1 - y); }

TEST(EraseImages, FullErasingBlanksTheCoveredPixelsOfEveryKindOfImage) {
  const auto rgb = samples(3, [](int x, int y, int c) { return 20 + 15 * x + 5 * y + 30 * c; });
  const auto smooth = samples(3, [](int, int, int c) { return 60 + 40 * c; });
  const auto bits = samples(1, [](int x, int y, int) { return (x + y) % 2; });
  const auto nibbles = samples(1, [](int x, int, int) { return x % 8; });
  const auto cmyk = samples(4, [](int x, int, int c) { return 40 + 10 * x + 20 * c; });
  const auto gray = samples(1, [](int, int, int) { return 0; });
  const auto opaque = samples(1, [](int, int, int) { return 255; });
  std::vector<std::uint8_t> scaled;
  for (std::uint8_t v : nibbles) scaled.push_back(static_cast<std::uint8_t>(v * 17));
  const std::vector<Picture> pictures = {
      {"Flate", "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode", PdfBuilder::deflate(bytesOf(rgb)), 3,
       rgb, 255, 0},
      {"JPEG", "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", jpeg(smooth, 3), 3, smooth, 255, 40},
      {"1-bit", "/ColorSpace /DeviceGray /BitsPerComponent 1", bytesOf(pack(bits, 10, 1)), 1, bits, 1, 0},
      {"4-bit", "/ColorSpace /DeviceGray /BitsPerComponent 4", bytesOf(pack(nibbles, 10, 4)), 1, scaled, 255, 0},
      {"CMYK", "/ColorSpace /DeviceCMYK /BitsPerComponent 8", bytesOf(cmyk), 4, cmyk, 0, 0},
      {"soft-masked", "/ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 16 0 R", bytesOf(gray), 1, gray, 255, 0},
  };
  const std::string softMask =
      "<< /Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray "
      "/BitsPerComponent 8 /Length 100 >>\nstream\n" +
      bytesOf(opaque) + "\nendstream";
  Folder folder;
  Edited book(folder, document(pictures, {softMask}));
  ASSERT_TRUE(book.ok());
  std::vector<DRect> areas;
  // Each area covers the right half of its image, short of the next one.
  for (std::size_t i = 0; i < pictures.size(); ++i) areas.push_back({100.0 * i + 50, -10, 100.0 * i + 95, 110});
  ASSERT_EQ(book.session().eraseRects(areas, 1, true, false), 1);

  const std::vector<Object> copies = erasedCopies(book);
  ASSERT_EQ(copies.size(), pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    expectRightHalfBlank(decoded(copies[i], p.comps), p.expected, p.comps, p.blank, p.tolerance, p.what);
  }
  EXPECT_TRUE(copies[1].streamGetDict()->lookup("Filter").isName("DCTDecode")) << "JPEG stays JPEG";
  EXPECT_TRUE(copies[2].streamGetDict()->lookup("Filter").isName("CCITTFaxDecode"));
  expectRightHalfBlank(decoded(softMaskOf(copies[5]), 1), opaque, 1, 0, 0, "the soft mask");
  EXPECT_EQ(decoded(currentValue(book, 16), 1), opaque) << "the original's soft mask stays whole";

  ASSERT_EQ(book.session().context()->writeUpdateInfo(nullptr, false), 1);
  if (!haveTools()) GTEST_SKIP() << "needs qpdf and mutool";
  const auto [check, status] = outsidetools::run("qpdf --check " + quoted(book.path()));
  EXPECT_EQ(status, 0) << check;
  const Gray page = render(book.path(), folder.file("page.pgm"));
  ASSERT_GT(page.width, 0);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_GE(drawnAt(page, 100 * static_cast<int>(i) + 80, 50), 250) << pictures[i].what << ": the erased half";
  }
  EXPECT_LT(drawnAt(page, 520, 50), 100) << "the soft-masked image still shows where it was not erased";
}

TEST(EraseImages, AnImageSharedWithAnotherPageKeepsWhatThisPageDoesNotShow) {
  // Page 1 shows only the left half of the image, and an area erases its lower left quarter.
  const auto gray = samples(1, [](int x, int y, int) { return 10 * x + y; });
  Folder folder;
  const std::string clipped = "q 0 0 50 100 re W n q 100 0 0 100 0 0 cm /I0 Do Q Q\n";
  Edited book(folder, [&] {
    PdfBuilder pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>");
    const std::string resources = " /Resources << /XObject << /I0 10 0 R >> >>";
    pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R" + resources + " >>");
    pdf.stream(4, "", clipped);
    pdf.object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 6 0 R" + resources + " >>");
    pdf.stream(6, "", "q 100 0 0 100 0 0 cm /I0 Do Q\n");
    pdf.stream(10, "/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray /BitsPerComponent 8",
               bytesOf(gray));
    pdf.xrefTable(1);
    return pdf.bytes();
  }());
  ASSERT_TRUE(book.ok());
  const DRect areas[] = {{-10, -10, 30, 50}};
  ASSERT_EQ(book.session().eraseRects(areas, 1, true, false), 1);
  // Rows from the top: the lower half is rows 5 to 9; the area reaches x = 30 points, pixel 3.
  const std::vector<Object> copies = erasedCopies(book);
  ASSERT_EQ(copies.size(), 1u);
  expectBlankWhere(decoded(copies[0], 1), gray, 255, [](int x, int y) { return y >= 5 && x <= 3; });
  EXPECT_EQ(decoded(currentValue(book, 10), 1), gray) << "page 2 draws the image whole";
}

TEST(EraseImages, AnImageDrawnInTwoCellsKeepsTheCellThatWasNotErased) {
  // One image drawn twice, as two cells of a grid: erasing the first cell leaves the second one's picture drawn.
  const auto gray = samples(1, [](int, int, int) { return 0; });
  Folder folder;
  Edited book(folder, [&] {
    PdfBuilder pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.object(3,
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
               "/Resources << /XObject << /I0 10 0 R >> >> >>");
    pdf.stream(4, "", "q 100 0 0 100 0 0 cm /I0 Do Q q 100 0 0 100 100 0 cm /I0 Do Q\n");
    pdf.stream(10, "/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray /BitsPerComponent 8",
               bytesOf(gray));
    pdf.xrefTable(1);
    return pdf.bytes();
  }());
  ASSERT_TRUE(book.ok());
  const DRect areas[] = {{-10, -10, 95, 110}};
  ASSERT_EQ(book.session().eraseRects(areas, 1, true, false), 1);
  EXPECT_EQ(decoded(currentValue(book, 10), 1), gray) << "the image itself stays whole";
  ASSERT_EQ(book.session().context()->writeUpdateInfo(nullptr, false), 1);
  if (!haveTools()) GTEST_SKIP() << "needs qpdf and mutool";
  const Gray page = render(book.path(), folder.file("page.pgm"));
  ASSERT_GT(page.width, 0);
  EXPECT_GE(drawnAt(page, 50, 50), 250) << "the erased cell";
  EXPECT_LT(drawnAt(page, 150, 50), 20) << "the other cell";
}

TEST(EraseImages, AnImageWhoseDataEndEarlyGetsItsCoveredRowsBlank) {
  const auto gray = samples(1, [](int x, int y, int) { return 10 * x + y; });
  const std::vector<Picture> pictures = {
      {"short", "/ColorSpace /DeviceGray /BitsPerComponent 8", bytesOf(gray).substr(0, 45), 1, gray, 255, 0}};
  Folder folder;
  Edited book(folder, document(pictures, {}));
  ASSERT_TRUE(book.ok());
  const DRect areas[] = {{50, -10, 110, 110}};
  ASSERT_EQ(book.session().eraseRects(areas, 1, true, false), 1);
  const std::vector<Object> copies = erasedCopies(book);
  ASSERT_EQ(copies.size(), 1u);
  expectBlankWhere(decoded(copies[0], 1), gray, 255, [](int x, int y) { return y >= 4 || x >= 5; });
}

TEST(EraseImages, AFailedImageBringsBackTheMasksOfThoseReencodedBeforeIt) {
  // The first image, with a soft mask, is re-encoded; the second, a photograph too large for memory whose scratch
  // folder is missing, cannot be. The erase answers 0, and the first image comes back with its soft mask whole.
  const auto gray = samples(1, [](int x, int y, int) { return 10 * x + y; });
  const auto opaque = samples(1, [](int, int, int) { return 255; });
  std::string noise(1200 * 1200, '\0');
  unsigned state = 4242;
  for (char& c : noise) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  Folder folder;
  Edited book(
      folder,
      [&] {
        PdfBuilder pdf;
        pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.object(3,
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
                   "/Resources << /XObject << /I0 10 0 R /I1 11 0 R >> >> >>");
        pdf.stream(4, "", "q 100 0 0 100 0 0 cm /I0 Do Q q 100 0 0 100 100 0 cm /I1 Do Q\n");
        pdf.stream(10,
                   "/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                   "/SMask 12 0 R",
                   bytesOf(gray));
        pdf.stream(11,
                   "/Type /XObject /Subtype /Image /Width 1200 /Height 1200 /ColorSpace /DeviceGray "
                   "/BitsPerComponent 8",
                   noise);
        pdf.stream(12,
                   "/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray /BitsPerComponent 8",
                   bytesOf(opaque));
        pdf.xrefTable(1);
        return pdf.bytes();
      }(),
      "book.pdf", folder.file("missing"));
  ASSERT_TRUE(book.ok());
  // Only a strip of the photograph, so that its blanked copy stays too large for memory.
  const DRect areas[] = {{50, -10, 105, 110}};
  ASSERT_EQ(book.session().eraseRects(areas, 1, true, false), 0);
  EXPECT_EQ(decoded(currentValue(book, 10), 1), gray);
  EXPECT_EQ(decoded(currentValue(book, 12), 1), opaque) << "the soft mask is whole again";
}

}  // namespace
