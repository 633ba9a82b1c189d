/*
 * Checks the memory layout of RasterBitmap, its filling of rows on first use, and the number
 * helpers for rounding, snapping and saturation. Each test builds its own bitmap with create and
 * shares nothing with the others. Pixels are written through row, alphaRow or the raw data and
 * read back through getPixel or the bytes, so both the stored order and the reported colour are
 * pinned down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/rasterizer/bitmap/raster_bitmap.h"

TEST(RasterBitmap, RowSizeFollowsModeAndPad) {
  struct Case {
    int width, pad;
    RasterColorMode mode;
    int rowSize;
  };
  // Five RGB pixels take 15 bytes, which a pad of 4 rounds up to 16; nine one-bit pixels need 2
  // bytes at a pad of 1.
  for (const Case& c : {Case{1, 4, rasterModeMono1, 4}, Case{5, 4, rasterModeRGB8, 16}, Case{9, 1, rasterModeMono1, 2},
                        Case{7, 1, rasterModeMono8, 7}, Case{3, 1, rasterModeBGR8, 9}}) {
    auto bm = RasterBitmap::create(c.width, 2, c.pad, c.mode, false);
    ASSERT_TRUE(bm);
    EXPECT_EQ(bm->rowSize, c.rowSize) << c.width << " " << c.mode;
    EXPECT_EQ(bm->alpha, nullptr);
  }
}

TEST(RasterBitmap, SizesItCannotHoldGiveNoBitmap) {
  EXPECT_FALSE(RasterBitmap::create(0, 5, 1, rasterModeMono8, false));
  EXPECT_FALSE(RasterBitmap::create(5, 0, 1, rasterModeMono8, false));
  // At three bytes a pixel this row would need 2147483649 bytes, just past the largest 32-bit int;
  // one pixel less gives 2147483646 and still fits.
  EXPECT_FALSE(RasterBitmap::create(715827883, 1, 1, rasterModeRGB8, false));
  EXPECT_EQ(RasterBitmap::rowBytes(715827882, rasterModeRGB8), 2147483646);
}

TEST(RasterBitmap, BottomUpRowsAndPixelReads) {
  auto bm = RasterBitmap::create(2, 3, 1, rasterModeBGR8, true, false);
  ASSERT_TRUE(bm);
  // Bottom-up storage shows as a negative rowSize: data points at the top image row, and each
  // further row lies 6 bytes lower in memory.
  EXPECT_LT(bm->rowSize, 0);
  // The top image row is the last row of the buffer in memory.
  std::uint8_t* lowest = bm->data + static_cast<std::ptrdiff_t>(bm->rowSize) * (bm->height - 1);
  EXPECT_EQ(bm->row(0), lowest + 2 * 6);
  bm->row(0)[0] = 10;
  bm->row(0)[1] = 20;
  bm->row(0)[2] = 30;
  RasterColor c = {0, 0, 0};
  bm->getPixel(0, 0, c);
  // The bytes were stored blue first, while getPixel reports red first.
  EXPECT_EQ(c, (RasterColor{30, 20, 10}));

  RasterColor untouched = {255, 7, 7};
  // Column 2 equals the width and row -1 lies above the image; reads out of range must leave the
  // caller's colour as it was.
  bm->getPixel(2, 0, untouched);
  bm->getPixel(0, -1, untouched);
  EXPECT_EQ(untouched, (RasterColor{255, 7, 7}));
}

TEST(RasterBitmap, MonoOneBitReadsAsWhiteOrBlack) {
  auto bm = RasterBitmap::create(10, 1, 1, rasterModeMono1, false);
  // The highest bit is the leftmost pixel, so 0x40 sets the second one.
  bm->data[0] = 0x40;  // pixel 1
  bm->data[1] = 0x00;
  RasterColor c = {9, 9, 9};
  bm->getPixel(1, 0, c);
  EXPECT_EQ(c[0], 255);
  bm->getPixel(0, 0, c);
  EXPECT_EQ(c[0], 0);
}

TEST(RasterNumbers, RoundingAndProducts) {
  // Halves round toward positive infinity, so -1.5 gives -1 and not -2.
  EXPECT_EQ(rasterRound(-0.5), 0);
  EXPECT_EQ(rasterRound(2.5), 3);
  EXPECT_EQ(rasterRound(-1.5), -1);
  EXPECT_EQ(snapUpperEdge(true, 3.2), 3);
  EXPECT_EQ(snapUpperEdge(false, 3.2), 4);
  // An exact half goes down here, unlike in rasterRound.
  EXPECT_EQ(snapLowerEdge(true, 3.5), 3);
  EXPECT_EQ(snapLowerEdge(true, 3.6), 4);
  EXPECT_EQ(rasterDist(0, 0, 0, -3), 3);
  EXPECT_DOUBLE_EQ(rasterDist(0, 0, 3, 4), 5);
  EXPECT_EQ(div255(255 * 255), 255);
  EXPECT_EQ(div255(0), 0);
  EXPECT_EQ(div255(128 * 255), 128);
  EXPECT_EQ(clip255(-4), 0);
  EXPECT_EQ(clip255(256), 255);
  // The determinant is 5e-7, below the 1e-6 limit.
  EXPECT_FALSE(rasterCheckDet(1, 0, 0, 0.0000005, 0.000001));
  EXPECT_TRUE(rasterCheckDet(1, 0, 0, 1, 0.000001));
}

TEST(RasterNumbers, HugeAndNonFiniteCoordinatesSaturate) {
  EXPECT_EQ(rasterFloor(1e10), rasterIntLimit);
  EXPECT_EQ(rasterCeil(-1e10), -rasterIntLimit);
  EXPECT_EQ(rasterFloor(std::numeric_limits<double>::infinity()), rasterIntLimit);
  // NaN fails every ordered comparison, so clamping to the limits alone would not settle its
  // result.
  EXPECT_EQ(rasterFloor(std::nan("")), 0);
  // Room is left for the offsets added to a saturated value.
  EXPECT_GT(rasterFloorNext(1e300), rasterIntLimit);
}

TEST(RasterBitmap, RowsFilledOnFirstUseTakeTheFillOnceInEveryPixelOrder) {
  for (const bool topDown : {true, false}) {
    SCOPED_TRACE(topDown);
    auto bm = RasterBitmap::create(3, 4, 1, rasterModeBGR8, true, topDown);
    ASSERT_TRUE(bm);
    // This different colour and alpha make sure that the values checked below can come only from
    // the fill on first use.
    bm->fill({1, 2, 3}, 9);
    bm->fillOnFirstUse({10, 20, 30}, 0);
    EXPECT_TRUE(bm->isRowUnused(1));
    EXPECT_FALSE(bm->isRowUnused(-1));
    EXPECT_FALSE(bm->isRowUnused(4));
    // The first use of a row fills both its planes, whichever is asked for first; later uses change nothing.
    bm->alphaRow(1)[0] = 77;
    bm->row(1)[0] = 5;
    EXPECT_FALSE(bm->isRowUnused(1));
    EXPECT_EQ(bm->alphaRow(1)[0], 77);
    // Alpha 0 comes from the fill, while the 77 beside it shows that the later call to row did not
    // fill the row again.
    EXPECT_EQ(bm->alphaRow(1)[1], 0);
    RasterColor c;
    bm->getPixel(1, 1, c);
    EXPECT_EQ(c, (RasterColor{10, 20, 30}));
    bm->getPixel(0, 1, c);
    // Byte 0 is blue in this mode, so writing 5 changes only the third component.
    EXPECT_EQ(c, (RasterColor{10, 20, 5}));
    // The rows left take the fill with the alpha given at the end; the row used keeps its pixels.
    bm->fillRowsLeft(255);
    EXPECT_FALSE(bm->isRowUnused(3));
    for (int y : {0, 2, 3}) {
      bm->getPixel(2, y, c);
      EXPECT_EQ(c, (RasterColor{10, 20, 30})) << y;
      EXPECT_EQ(bm->alphaRow(y)[2], 255) << y;
    }
    EXPECT_EQ(bm->alphaRow(1)[0], 77);
  }
}

TEST(RasterBitmap, WholeBufferReadsFillTheRowsLeft) {
  auto bm = RasterBitmap::create(9, 3, 1, rasterModeMono1, false);
  ASSERT_TRUE(bm);
  bm->fillOnFirstUse({255, 255, 255}, 0);
  bm->row(0)[0] = 0x0f;
  const std::uint8_t* bytes = bm->getDataPtr();
  EXPECT_EQ(bytes[0], 0x0f);
  // Rows are 2 bytes long, so index 2 starts at row 1, which nothing has touched before
  // getDataPtr.
  for (std::size_t i = 2; i < bm->dataSize(); ++i) EXPECT_EQ(bytes[i], 0xff) << i;
  // An eager fill ends a fill on first use.
  bm->fillOnFirstUse({0, 0, 0}, 0);
  bm->fill({255, 255, 255}, 0);
  EXPECT_FALSE(bm->isRowUnused(2));
  EXPECT_EQ(bm->getDataPtr()[4], 0xff);
}
