#include <gtest/gtest.h>

#include <vector>

#include "engine/render/fontengine/glyph/raster_glyph_bitmap.h"
#include "engine/render/rasterizer/glyph/scale_mask.h"
#include "engine/render/rasterizer/raster_test_support.h"

namespace {

// A mask source over rows of '#' (paint) and '.' characters; counts the rows it hands over.
struct TextMask {
  std::vector<std::string> rows;
  int read = 0;
  int w() const { return static_cast<int>(rows[0].size()); }
  int h() const { return static_cast<int>(rows.size()); }
  static bool next(void* data, std::uint8_t* row) {
    auto& m = *static_cast<TextMask*>(data);
    if (m.read >= m.h()) return false;
    const std::string& r = m.rows[static_cast<std::size_t>(m.read++)];
    for (std::size_t i = 0; i < r.size(); ++i) row[i] = r[i] == '#';
    return true;
  }
};

RasterError fillMask(RasterCanvas& canvas, TextMask& mask, const RasterMatrix& mat, bool glyphMode = false) {
  return canvas.raster->fillImageMask(&TextMask::next, &mask, mask.w(), mask.h(), mat, glyphMode);
}

}  // namespace

TEST(ImageMask, UprightBoxesKeepFullCoverageAndFlipWithNegativeHeight) {
  // Both shrinking (3 x 3 source boxes) and growing: a wholly set box gives full coverage, 0 and not 1.
  for (double scale : {1.0 / 3.0, 4.0}) {
    SCOPED_TRACE(scale);
    RasterCanvas canvas(40, 40);
    TextMask mask{{"######", "######", "######", "......", "......", "......"}};
    ASSERT_EQ(fillMask(canvas, mask, {6 * scale, 0, 0, 6 * scale, 2, 2}, true), rasterOk);
    EXPECT_EQ(canvas.grey(2, 2), 0);
    EXPECT_EQ(canvas.grey(2, 2 + static_cast<int>(6 * scale) - 1), 255);
  }
  // d < 0: the first source row lands on the bottom row.
  RasterCanvas canvas(10, 10);
  TextMask mask{{"##", ".."}};
  ASSERT_EQ(fillMask(canvas, mask, {2, 0, 0, -2, 0, 2}, true), rasterOk);
  EXPECT_EQ(canvas.grey(0, 1), 0);
  EXPECT_EQ(canvas.grey(0, 0), 255);
  // A partly covered box averages: 2 of 4.
  RasterCanvas half(4, 4);
  TextMask checker{{"#.", ".#"}};
  ASSERT_EQ(fillMask(half, checker, {1, 0, 0, 1, 0, 0}, true), rasterOk);
  EXPECT_EQ(half.grey(0, 0), 128);
  EXPECT_EQ(half.grey(1, 0), 255);
}

TEST(ImageMask, SingularMatricesAndHugeZoomsStayBounded) {
  RasterCanvas canvas(20, 20);
  TextMask mask{{"#."}};
  EXPECT_EQ(fillMask(canvas, mask, {0.001, 0, 0, 0.0005, 0, 0}), rasterErrSingularMatrix);
  EXPECT_EQ(canvas.inkTotal(), 0);
  // A 2 x 2 stencil scaled to 1e10 pixels: only the clipped part is made. The top-left quarter covers the canvas.
  TextMask big{{"#.", ".."}};
  ASSERT_EQ(fillMask(canvas, big, {1e10, 0, 0, 1e10, -10, -10}), rasterOk);
  EXPECT_EQ(canvas.inkTotal(), 400);
  // Rotated by a little at the same zoom: the same quarter still covers everything.
  RasterCanvas turned(20, 20);
  TextMask big2{{"#.", ".."}};
  ASSERT_EQ(fillMask(turned, big2, {1e10, 1e7, -1e7, 1e10, -1e8, -1e8}), rasterOk);
  EXPECT_EQ(turned.inkTotal(), 400);
  RasterCanvas none(20, 20);
  TextMask big3{{"#.", ".."}};
  EXPECT_EQ(fillMask(none, big3, {std::nan(""), 0, 0, 1e10, 0, 0}), rasterOk);
  EXPECT_EQ(none.inkTotal(), 0);
  // Sheared until its rows are nearly parallel, a mask asks for a window of hundreds of millions of rows, whose span
  // tables alone would take gigabytes: it is left out, without reading a row, and its sliver misses the canvas anyway.
  TextMask thin{{"#.", ".#"}};
  EXPECT_EQ(rasterScaleMask(&TextMask::next, &thin, 2, 2, 1, 300'000'000, 0, 0, 1, 300'000'000), nullptr);
  EXPECT_EQ(thin.read, 0);
  RasterCanvas sheared(20, 20);
  ASSERT_EQ(fillMask(sheared, thin, {20, 0, 2e9, 400, 0, -200}), rasterOk);
  EXPECT_EQ(sheared.inkTotal(), 0);
}

TEST(ImageMask, MaskClaimingHugeHeightAddsNothingPastItsEnd) {
  RasterCanvas canvas(20, 20);
  TextMask mask{{"##", "##"}};
  ASSERT_EQ(canvas.raster->fillImageMask(&TextMask::next, &mask, 2, 2147483647, {20, 0, 0, 20, 0, 0}, false), rasterOk);
  EXPECT_EQ(mask.read, 2);
  EXPECT_EQ(canvas.inkTotal(), 0);  // two painted rows among 2^31 give no visible coverage
}

TEST(ImageMask, RotatedMasksMatchTheirUprightPixels) {
  // A quarter turn: x' = -y + 8, y' = x. Source column 0 (set) maps to the top row.
  RasterCanvas canvas(10, 10);
  TextMask mask{{"#...", "#...", "#...", "#..."}};
  ASSERT_EQ(fillMask(canvas, mask, {0, 8, -8, 0, 8, 0}, true), rasterOk);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.grey(x, 1), 0) << x;
  EXPECT_EQ(canvas.grey(4, 5), 255);
  EXPECT_EQ(canvas.inkTotal(), 16);
  // Lying on one row, a turned mask still paints two rows.
  RasterCanvas thin(20, 6);
  TextMask bar{{"####"}};
  ASSERT_EQ(fillMask(thin, bar, {10, 0.1, -0.1, 0.3, 2, 2.1}), rasterOk);
  EXPECT_GT(thin.inkInRow(2), 0);
  EXPECT_GT(thin.inkInRow(3), 0);
}

TEST(GlyphFill, ClipsBitmapsAndUnpacksFromTheRightBit) {
  RasterGlyphBitmap glyph;
  glyph.x = 0;
  glyph.y = 0;
  glyph.w = 12;
  glyph.h = 2;
  glyph.aa = false;
  glyph.data = {0xA5, 0xF0, 0x0F, 0x30};  // 1010 0101 1111, 0000 1111 0011
  RasterCanvas canvas(20, 10);
  canvas.raster->getState().clip = std::make_shared<RasterClip>(3, 0, 20, 10, false);
  ASSERT_EQ(canvas.raster->fillGlyph(0, 0, glyph), rasterOk);
  const std::string row0 = ".....#.#####";
  for (int x = 0; x < 12; ++x) EXPECT_EQ(canvas.grey(x, 0), row0[static_cast<std::size_t>(x)] == '#' ? 0 : 255) << x;
  EXPECT_EQ(canvas.grey(4, 1), 0);
  EXPECT_EQ(canvas.grey(3, 1), 255);
  // Wholly outside the clip: nothing.
  ASSERT_EQ(canvas.raster->fillGlyph(-20, 0, glyph), rasterOk);
  EXPECT_EQ(canvas.inkInRow(0), 6);
  // 8-bit coverage at half opacity.
  RasterGlyphBitmap aa;
  aa.w = 2;
  aa.h = 1;
  aa.aa = true;
  aa.data = {255, 0};
  RasterCanvas grey(4, 4);
  grey.raster->getState().fillAlpha = 0.5;
  grey.raster->fillGlyph(1, 1, aa);
  EXPECT_EQ(grey.grey(1, 1), 127);
  EXPECT_EQ(grey.grey(2, 1), 255);
}
