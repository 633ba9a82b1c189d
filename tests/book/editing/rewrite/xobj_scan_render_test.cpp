/*
 * Erases one word from a page, draws the page before and after the rewrite with mutool, and
 * compares the two pictures byte by byte. Inside a margin around the word no dark pixel may be
 * left; outside it the pictures must be identical. The rewritten file must also pass qpdf's check,
 * and its content must no longer hold the word.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "book/editing/rewrite/rewrite_fixture.h"
#include "book/editing/rewrite/xobj_scan_output_dev.h"
#include "support/outside_tools.h"

using rewritetest::onePage;
using rewritetest::rectQuad;

namespace {

// One byte per pixel, row after row; 0 is black and 255 white. A failed render leaves the size at
// 0.
struct Gray {
  int width = 0, height = 0;
  std::string pixels;
};

// Page 1 drawn by the outside renderer at 72 dpi in gray.
Gray render(const std::string& pdf, const std::string& folder, const std::string& name) {
  const std::string pgm = folder + "/" + name + ".pgm";
  // The empty picture has width 0, so the caller's width checks stop the test before a pixel is
  // read.
  if (outsidetools::run("mutool draw -q -r 72 -c gray -o '" + pgm + "' '" + pdf + "' 1").second != 0) return {};
  std::ifstream in(pgm, std::ios::binary);
  std::string magic;
  Gray image;
  int maxValue = 0;
  in >> magic >> image.width >> image.height >> maxValue;
  // A single whitespace byte ends the PGM header. Left in place, it would become the first pixel
  // and shift all the others by one.
  in.get();
  image.pixels.assign(std::istreambuf_iterator<char>(in), {});
  return image;
}

TEST(XObjScanRenderTest, TextAroundAnErasedWordRendersAsBefore) {
  if (!outsidetools::have("mutool") || !outsidetools::have("qpdf")) GTEST_SKIP() << "mutool and qpdf are not installed";
  // Lines after a Q, in a form that inherits its font, at 99.99 % scaling and with spacing; the word "XYZ" in the
  // middle line goes (x 100 to 124, y 100 to 110).
  const std::string content =
      "BT /F1 10 Tf 2 Tc ET q BT /F1 14 Tf 1 Tw 20 150 Td (Inside a block) Tj ET Q "
      "BT 20 130 Td (After the block) Tj ET "
      "BT 99.99 Tz 3 Tc 0 100 Td (Before ) Tj 100 0 Td (XYZ) Tj ( after) Tj ET "
      "/X1 Do BT 50 TL 20 60 Td 1 2 (Quoted) \" ET";
  const std::string resources = "<< /Font << /F1 5 0 R >> /XObject << /X1 10 0 R >> >>";
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(onePage(content, resources,
                                   {rewritetest::streamObject(10, "/Type /XObject /Subtype /Form /BBox [0 0 200 200]",
                                                              "BT 20 80 Td (In a form) Tj ET")})));
  ASSERT_EQ(fixture.rewrite({rectQuad(99, 99, 125, 111)}), XObjScanOutputDev::PageResult::Rewritten);
  const std::string saved = fixture.save();
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(outsidetools::run("qpdf --check '" + saved + "'").second, 0);

  const Gray before = render(fixture.inputPath(), fixture.folder(), "before");
  const Gray after = render(saved, fixture.folder(), "after");
  ASSERT_EQ(before.width, 200);
  ASSERT_EQ(after.width, before.width);
  // Equal sizes let one index serve both pictures in the loop below.
  ASSERT_EQ(after.pixels.size(), before.pixels.size());
  int differing = 0, erasedInk = 0;
  for (int y = 0; y < before.height; ++y) {
    for (int x = 0; x < before.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * before.width + x;
      // Pixel rows run from the top; the erased word sits at y 100 to 110 in page space.
      const bool inArea = x >= 97 && x <= 127 && before.height - y >= 97 && before.height - y <= 113;
      if (inArea) {
        // Where plain char is signed, a light pixel such as 200 would read as -56 and count as ink
        // without the cast.
        if (static_cast<unsigned char>(after.pixels[i]) < 128) ++erasedInk;
      } else if (before.pixels[i] != after.pixels[i]) {
        ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(erasedInk, 0);
  EXPECT_EQ(fixture.content().find("XYZ"), std::string::npos);
}

}  // namespace
