// Drawing a page, whole or a slice of it, through the interpreter.

#include <gtest/gtest.h>

#include "gfx_fixture.h"

namespace {

using gfxtest::GfxDoc;
using gfxtest::LogDevice;

// Where a point of user space lands on the device under a matrix.
std::pair<double, double> apply(const std::array<double, 6>& m, double x, double y) {
  return {m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]};
}

TEST(PageDisplay, SlicesShowTheirPartOfTheCropBoxAtTheFinalRotation) {
  GfxDoc doc("", "0 0 m 10 10 l S", {}, "/Rotate 90");
  {
    // 90 asked on a page turned by 90: drawn at 180, the slice's corner is the page's top right.
    LogDevice dev;
    doc.page().displaySlice(&dev, 90, 0, 0, 100, 50, false, true, 1, -1, nullptr, 72, 72);
    EXPECT_EQ(dev.startRotate, 180);
    const auto [x0, y0] = apply(dev.startCTM, 612, 792);
    EXPECT_NEAR(x0, 0, 1e-9);
    EXPECT_NEAR(y0, 0, 1e-9);
    const auto [x1, y1] = apply(dev.startCTM, 512, 742);
    EXPECT_NEAR(x1, 100, 1e-9);
    EXPECT_NEAR(y1, 50, 1e-9);
    EXPECT_EQ(dev.painted("clip").size(), 1u);  // a slice clips to the crop box
    EXPECT_EQ(dev.count("stroke"), 1);
  }
  {
    // No slice: the whole crop box, without a clip; -450 turns back by 90 from the page's own 90.
    LogDevice dev;
    doc.page().displaySlice(&dev, -450, -1, -1, -1, -1, false, true, 1, -1, nullptr, 72, 72);
    EXPECT_EQ(dev.startRotate, 0);
    EXPECT_TRUE(dev.painted("clip").empty());
  }
  {
    // Without the draw-contents flag nothing is interpreted.
    LogDevice dev;
    doc.page().display(&dev, 0, false, false, 1, -1, nullptr, 72, 72);
    EXPECT_EQ(dev.count("stroke"), 0);
    EXPECT_EQ(dev.count("endPage"), 1);
  }
}

TEST(PageDisplay, APageWithoutContentsStillDumps) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
  pdf.xrefTable(1);
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(pdf.bytes().begin(), pdf.bytes().end());
  PDFDoc doc(std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::null()));
  LogDevice dev;
  doc.getCatalog()->getPage(1)->display(&dev, 0, false, true, 1, -1, nullptr, 72, 72);
  EXPECT_EQ(dev.count("dump"), 1);
}

}  // namespace

namespace {

TEST(PageDisplay, RecordsThenReplaysAndDrawsNothingForACancelledRecording) {
  GfxDoc doc("", "0 0 m 10 10 l S 0 0 5 5 re f");
  Page& page = doc.page();
  {
    // Level 0 with nothing cached interprets directly.
    LogDevice dev;
    page.display(&dev, 0, false, true, 1, 0, nullptr, 72, 72);
    EXPECT_EQ(dev.count("stroke"), 1);
  }
  {
    // A recording that the callback cuts short gives no list, so nothing is drawn.
    LogDevice dev;
    page.display(
        &dev, 0, false, true, 1, 1, [] { return true; }, 72, 72);
    EXPECT_EQ(dev.count("stroke"), 0);
    EXPECT_EQ(dev.count("fill"), 0);
  }
  for (int level : {1, 0}) {
    // Recorded at level 1, then replayed from the cache at level 0.
    SCOPED_TRACE(level);
    LogDevice dev;
    page.display(&dev, 0, false, true, 1, level, nullptr, 72, 72);
    EXPECT_EQ(dev.count("stroke"), 1);
    EXPECT_EQ(dev.count("fill"), 1);
  }
}

}  // namespace
