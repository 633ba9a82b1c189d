/*
 * Checks image scaling on small sources whose scaled bytes can be worked out by hand or recomputed
 * in the test. A test fills a request with the source size, the scaled size and sometimes a
 * rectangle or flags, hands it to a scaler with a row callback or a memory stream, and compares
 * the bytes that come back. The callback source keeps a row cursor and a count of rows served, so
 * a test can also tell how far the scaler read. Reading uses up both kinds of source, which is why
 * comparisons of two scalings build two of them.
 */
#include "engine/render/rasterizer/image/image_resample.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/stream/mem_stream.h"
#include "image_test_support.h"

namespace {

// The stream is given a span, which does not own the bytes, so callers keep the vector in a local
// variable that outlives the stream.
std::unique_ptr<MemStream> memStream(const std::vector<std::uint8_t>& bytes) {
  auto s = std::make_unique<MemStream>(std::span<const std::uint8_t>(bytes), 0, static_cast<std::int64_t>(bytes.size()),
                                       Object());
  s->reset();
  return s;
}

// A request for the whole copy of a srcWidth x srcHeight source at scaledWidth x scaledHeight.
RasterScaleRequest wholeCopy(int srcWidth, int srcHeight, int scaledWidth, int scaledHeight) {
  // The rectangle fields keep their defaults, which ask for the whole copy; a caller that wants a
  // part sets them afterwards.
  RasterScaleRequest req;
  req.srcWidth = srcWidth;
  req.srcHeight = srcHeight;
  req.scaledWidth = scaledWidth;
  req.scaledHeight = scaledHeight;
  return req;
}

TEST(ImageResample, IndexAndCoordMaps) {
  // For 4 source and 2 scaled positions, i * 2 / 4 is 0, 0.5, 1, 1.5. Rounding gives 0, 1, 1, 2
  // and the last is clamped to 1, so scaled position 0 gets one source position and 1 gets three.
  EXPECT_EQ(rasterMakeIndexMap(4, 2, true), (std::vector<int>{0, 1, 1, 1}));
  // Without rounding the same products are truncated, which shares the positions evenly.
  EXPECT_EQ(rasterMakeIndexMap(4, 2, false), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_TRUE(rasterMakeIndexMap(0, 2, true).empty());
  // The coordinate map keeps the fraction and clamps at the last scaled position, so 1.5 becomes
  // 1.0.
  EXPECT_EQ(rasterMakeCoordMap(4, 2), (std::vector<double>{0, 0.5, 1.0, 1.0}));
}

// The expected rows are rebuilt from rasterMakeIndexMap, so scaler and map have to agree on
// rounding and clamping. For 7 -> 3 the map is 0, 0, 1, 1, 2, 2, 2 and the source rows hold 0, 37,
// 74, 111, 148, 185, 222, which makes the scaled rows 37 / 2 = 18, 185 / 2 = 92 and 555 / 3 = 185.
TEST(ImageResample, BoxRowsFollowTheRoundedRowMap) {
  // Each scaled row is the truncated mean of exactly the source rows the rounded map sends to it.
  const int cases[][2] = {{100, 10}, {7, 3}, {1000, 999}, {3, 1}, {41, 40}, {17, 16}, {2, 2}};
  for (const auto& [n, m] : cases) {
    TestImage img = greyImage(1, n, [](int, int y) { return (y * 37) % 251; });
    RasterScaleRequest req;
    req.srcWidth = 1;
    req.srcHeight = n;
    req.scaledWidth = 1;
    req.scaledHeight = m;
    const RasterScaled out = rasterScaleSourceImage(&TestImage::source, &img, req, 1);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(m));
    const std::vector<int> map = rasterMakeIndexMap(n, m, true);
    std::vector<int> sum(static_cast<std::size_t>(m)), count(static_cast<std::size_t>(m));
    for (int y = 0; y < n; ++y) {
      sum[static_cast<std::size_t>(map[static_cast<std::size_t>(y)])] += (y * 37) % 251;
      ++count[static_cast<std::size_t>(map[static_cast<std::size_t>(y)])];
    }
    // No case enlarges, so the map skips no scaled row and count[r] is at least 1. Integer
    // division truncates just as the box filter does.
    for (int r = 0; r < m; ++r)
      EXPECT_EQ(out[static_cast<std::size_t>(r)], sum[static_cast<std::size_t>(r)] / count[static_cast<std::size_t>(r)])
          << n << " -> " << m << " row " << r;
  }
}

TEST(ImageResample, BoxColumnsOfAPartFollowTheRoundedColumnMap) {
  // A part [x0, x1) of the scaled copy averages exactly the source columns that the rounded map sends to each of its
  // columns, counted without a map of the source's width.
  struct Case {
    int n, m, x0, x1;
  };
  // In 41 -> 40 the part is the last column alone. Source column 40 maps to 40 * 40 / 41 = 39.02,
  // rounded to 39, while column 39 maps to 38, so the result is the single value 40 * 37 % 251 =
  // 225.
  for (const Case& c : {Case{100, 10, 0, 10}, Case{1000, 999, 500, 520}, Case{7, 3, 1, 3}, Case{41, 40, 39, 40}}) {
    TestImage img = greyImage(c.n, 1, [](int x, int) { return (x * 37) % 251; });
    RasterScaleRequest req;
    req.srcWidth = c.n;
    req.scaledWidth = c.m;
    req.x0 = c.x0;
    req.x1 = c.x1;
    // With y1 = 1 the rectangle is not empty, so it is taken as a part and one row of x1 - x0
    // bytes comes back.
    req.y1 = 1;
    const RasterScaled out = rasterScaleSourceImage(&TestImage::source, &img, req, 1);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(c.x1 - c.x0));
    const std::vector<int> map = rasterMakeIndexMap(c.n, c.m, true);
    std::vector<int> sum(static_cast<std::size_t>(c.m)), count(static_cast<std::size_t>(c.m));
    for (int x = 0; x < c.n; ++x) {
      sum[static_cast<std::size_t>(map[static_cast<std::size_t>(x)])] += (x * 37) % 251;
      ++count[static_cast<std::size_t>(map[static_cast<std::size_t>(x)])];
    }
    // The map and the sums cover the full scaled width while out begins at x0, hence the shift in
    // its index.
    for (int k = c.x0; k < c.x1; ++k)
      EXPECT_EQ(out[static_cast<std::size_t>(k - c.x0)],
                sum[static_cast<std::size_t>(k)] / count[static_cast<std::size_t>(k)])
          << c.n << " -> " << c.m << " column " << k;
  }
}

TEST(ImageResample, SourceRowsBeyondTheImageBudgetMakeNothing) {
  // A source of 2^31 − 1 columns would need gigabytes for one row: nothing is made and the source is never asked.
  TestImage img = greyImage(4, 4, [](int, int) { return 9; });
  const RasterScaleRequest req = wholeCopy(2147483647, 4, 100, 2);
  EXPECT_TRUE(rasterScaleSourceImage(&TestImage::source, &img, req, 3).empty());
  // The callback copies straight into the row buffer it is given, so the size check has to come
  // before the first call.
  EXPECT_EQ(img.rowsServed, 0);
}

TEST(ImageResample, SourceThatRunsDryEndsQuicklyAndRepeatsItsLastRow) {
  // Images that claim far more rows than they have: nothing is sized by the claimed height, the source is not asked
  // again once it has given up, and the rows after the end repeat its last one.
  struct Case {
    int claimedHeight, scaledHeight;
    bool smooth;
  };
  for (const Case& c : {Case{2147483647, 500, false}, Case{1000, 400, true}}) {
    // The three real rows hold 90, 60 and 30, so a repeat of the last one can be told from zero
    // filling or from a repeat of an earlier row.
    TestImage img = greyImage(4, 3, [](int, int y) { return 30 * (3 - y); });
    RasterScaleRequest req;
    req.srcWidth = 4;
    req.srcHeight = c.claimedHeight;
    req.scaledWidth = 2;
    req.scaledHeight = c.scaledHeight;
    req.smooth = c.smooth;
    const RasterScaled out = rasterScaleSourceImage(&TestImage::source, &img, req, 1);
    ASSERT_EQ(out.size(), 2u * c.scaledHeight);
    EXPECT_EQ(out.back(), 30);
    EXPECT_EQ(out[out.size() / 2], 30);
    // rowsServed rises only on a successful call, so the refusal that ends the data is not
    // counted.
    EXPECT_EQ(img.rowsServed, 3);
  }
}

TEST(ImageResample, UnpacksRowsOfEveryDepth) {
  std::vector<std::uint8_t> oneBit = {0xA5, 0x80};
  auto s = memStream(oneBit);
  // There is room for 16 samples though 10 are asked for: one-bit rows are unpacked in whole
  // bytes, so the 6 padding bits are written too and the comparison below can cover them.
  std::uint8_t raw[2], samples[16];
  ASSERT_NE(rasterReadImageRow(*s, raw, 2, 1, 10, samples), nullptr);
  const std::uint8_t want[16] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(samples, want, 16), 0);

  std::vector<std::uint8_t> fourBit = {0xAB, 0xC0};
  auto s4 = memStream(fourBit);
  // Three 4-bit samples fill 12 bits, so the row takes 2 bytes and the last half byte is padding.
  // The high half of a byte comes first.
  std::uint8_t out4[8] = {};
  ASSERT_NE(rasterReadImageRow(*s4, raw, 2, 4, 3, out4), nullptr);
  EXPECT_EQ(out4[0], 0x0A);
  EXPECT_EQ(out4[1], 0x0B);
  EXPECT_EQ(out4[2], 0x0C);
  // A short read leaves the samples alone.
  EXPECT_EQ(rasterReadImageRow(*s4, raw, 2, 4, 3, out4), nullptr);
  EXPECT_EQ(out4[0], 0x0A);
}

TEST(ImageResample, BoxFilterAveragesWholeBoxes) {
  // Rounded maps 0, 1, 1, 1: output (0, 0) is source (0, 0) alone, (1, 1) the mean of a 3 x 3 box.
  TestImage img = greyImage(4, 4, [](int x, int y) { return x == 0 || y == 0 ? 200 : (x == 3 && y == 3 ? 8 : 0); });
  RasterScaleRequest req;
  req.srcWidth = req.srcHeight = 4;
  req.scaledWidth = req.scaledHeight = 2;
  req.x0 = req.x1 = 5;  // an empty rectangle asks for the whole copy
  RasterScaled out = rasterScaleSourceImage(&TestImage::source, &img, req, 1);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], 200);
  EXPECT_EQ(out[3], 0);  // 8 / 9 truncated
  // Scaled row 0 and column 0 take just source row 0 and column 0, so these two outputs average
  // three border pixels of 200 and nothing from the interior.
  EXPECT_EQ(out[1], 200);
  EXPECT_EQ(out[2], 200);
}

// At 2:1 a source pixel of a 2 x 2 block weighs 1024 out of 4096, and 2048 is added before the
// division. The left block's mean of 0.75 then rounds to 1, where truncation would give 0; the
// right block, 0, 255, 255, 255, has the mean 191.25 and stays 191.
TEST(ImageResample, WeightedFilterRoundsEvenShares) {
  TestImage img = greyImage(4, 4, [](int x, int y) { return (x % 2 == 0 && y % 2 == 0) ? 0 : (x < 2 ? 1 : 255); });
  RasterScaleRequest req;
  req.srcWidth = req.srcHeight = 4;
  req.scaledWidth = req.scaledHeight = 2;
  req.smooth = true;
  RasterScaled out = rasterScaleSourceImage(&TestImage::source, &img, req, 1);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], 1);  // block 0, 1, 1, 1: (1024 * 3 + 2048) / 4096
  EXPECT_EQ(out[1], 191);
}

// Neither 37 / 10 nor 23 / 7 is whole, so source pixels are shared unevenly. If the shares of a
// scaled pixel summed to slightly less than the whole, 255 would come out as 254.
TEST(ImageResample, UniformImagesKeepTheirValueThroughBothFilters) {
  for (bool smooth : {false, true}) {
    TestImage img = greyImage(37, 23, [](int, int) { return 255; });
    RasterScaleRequest req = wholeCopy(37, 23, 10, 7);
    req.smooth = smooth;
    RasterScaled out = rasterScaleSourceImage(&TestImage::source, &img, req, 1);
    ASSERT_EQ(out.size(), 70u);
    for (std::uint8_t v : out) ASSERT_EQ(v, 255) << "smooth " << smooth;
  }
}

TEST(ImageResample, SubRectangleSkipsRowsAndMatchesTheWholeCopy) {
  auto f = [](int x, int y) { return (x * 7 + y * 13) % 256; };
  // Two images with equal pixels, since scaling moves an image's row cursor and the second scaling
  // must start at row 0.
  TestImage whole = greyImage(100, 100, f), part = greyImage(100, 100, f);
  RasterScaleRequest req;
  req.srcWidth = req.srcHeight = 100;
  req.scaledWidth = req.scaledHeight = 10;
  RasterScaled all = rasterScaleSourceImage(&TestImage::source, &whole, req, 1);
  req.x0 = 2;
  req.x1 = 6;
  req.y0 = 5;
  req.y1 = 8;
  RasterScaled sub = rasterScaleSourceImage(&TestImage::source, &part, req, 1);
  ASSERT_EQ(sub.size(), 12u);
  // The part has rows of 4 pixels and the whole copy rows of 10; pixel (0, 0) of the part is (2,
  // 5) of the copy.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(sub[y * 4 + x], all[(y + 5) * 10 + x + 2]);
  // Scaled row 7 is the last one wanted. By the rounded map it ends at source row 74, as row 75
  // gives 7.5 and goes to row 8.
  EXPECT_LT(part.rowsServed, 100);  // rows below the rectangle are never asked for
}

TEST(ImageResample, StreamModeInterleavesColourAndAlphaRows) {
  TestImage img = greyImage(2, 2, [](int x, int y) { return 10 * (y * 2 + x); });
  img.alpha = {1, 2, 3, 4};
  auto store = std::make_shared<CFileBlockCache>(std::nullopt, 0, 16, 0, 1024);
  CachedBlockStream out(Object(), store);
  RasterScaleRequest req;
  req.srcWidth = req.srcHeight = req.scaledWidth = req.scaledHeight = 2;
  req.hasAlpha = true;
  // With an output stream set, the rows go there and the returned vector stays empty, so emptiness
  // does not mean failure in this mode.
  req.outStream = &out;
  EXPECT_TRUE(rasterScaleSourceImage(&TestImage::source, &img, req, 1).empty());
  out.setPos(0);
  std::uint8_t got[8] = {};
  ASSERT_EQ(out.readBytes(got), 8);
  // The two colour bytes of a row are followed by its two alpha bytes: 0, 10 then 1, 2, and for
  // the next row 20, 30 then 3, 4.
  const std::uint8_t want[8] = {0, 10, 1, 2, 20, 30, 3, 4};
  EXPECT_EQ(std::memcmp(got, want, 8), 0);
}

TEST(ImageResample, CachedRowsTakeTransferTablesAndConvertCMYK) {
  // One CMYK pixel row, scaled 1:1, with a transfer table that inverts cyan.
  std::vector<std::uint8_t> rows = {255, 0, 0, 0, 0, 0, 0, 255};
  RasterTransfer inv{}, id = rasterIdentityTransfer();
  for (int i = 0; i < 256; ++i) inv[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
  // The set holds pointers to the tables, so inv and id must live until the last scaling is done.
  RasterTransferSet set = {&inv, &id, &id, &id};
  RasterScaleRequest req;
  req.srcWidth = 2;
  req.srcHeight = 1;
  req.scaledWidth = 2;
  req.scaledHeight = 1;
  auto s = memStream(rows);
  RasterScaled plain = rasterScaleCachedImage(*s, req, 4, nullptr);
  EXPECT_EQ(plain, (std::vector<std::uint8_t>{0, 255, 255, 0, 0, 0}));
  auto s2 = memStream(rows);
  RasterScaled moved = rasterScaleCachedImage(*s2, req, 4, &set);
  // The table works on the ink value before the conversion. The first pixel's cyan drops from 255
  // to 0 and the pixel turns white. The second one's cyan rises to 255, yet full black still gives
  // 0, 0, 0; a table applied to red after the conversion would give 255, 0, 0 there.
  EXPECT_EQ(moved, (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0}));
}

TEST(ImageResample, StreamImageThroughLookupAndWithoutOne) {
  std::vector<std::uint8_t> bits = {0x50};  // 0 1 0 1 in 2 bits per sample... as 1-bit: 0,1,0,1
  const std::uint8_t lookup[6] = {10, 20, 30, 40, 50, 60};
  RasterScaleRequest req;
  req.srcWidth = 4;
  req.srcHeight = 1;
  req.scaledWidth = 4;
  req.scaledHeight = 1;
  auto s = memStream(bits);
  RasterScaled rgb = rasterScaleStreamImage(*s, req, 3, 1, lookup);
  // A sample selects three consecutive lookup bytes: 0 reads lookup[0] to lookup[2], 1 reads
  // lookup[3] to lookup[5].
  EXPECT_EQ(rgb, (std::vector<std::uint8_t>{10, 20, 30, 40, 50, 60, 10, 20, 30, 40, 50, 60}));
  auto s2 = memStream(bits);
  // Without a table, one-bit samples asked for as three components still give a copy of full size,
  // 4 * 3 = 12 bytes, filled with zeros.
  EXPECT_EQ(rasterScaleStreamImage(*s2, req, 3, 1, nullptr), std::vector<std::uint8_t>(12, 0));
}

TEST(ImageResample, GreyTableToRGBMatchesTheGreyCopyInBothFilters) {
  // 1-bit rows of a varied pattern, reduced by 3 (weighted when smooth) and by 9 (box).
  std::vector<std::uint8_t> bits(9 * 36);
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(i * 151 + (i >> 3) * 7);
  // The RGB table repeats each grey value three times, so the three-component copy has to be the
  // grey copy with its bytes tripled.
  const std::uint8_t grey[2] = {40, 230}, rgb[6] = {40, 40, 40, 230, 230, 230};
  for (int scaled : {24, 8})
    for (bool smooth : {false, true}) {
      RasterScaleRequest req;
      req.srcWidth = 72;
      req.srcHeight = 36;
      req.scaledWidth = scaled;
      req.scaledHeight = scaled / 2;
      req.smooth = smooth;
      auto s1 = memStream(bits), s3 = memStream(bits);
      const RasterScaled one = rasterScaleStreamImage(*s1, req, 1, 1, grey);
      const RasterScaled three = rasterScaleStreamImage(*s3, req, 3, 1, rgb);
      ASSERT_EQ(three.size(), 3 * one.size());
      for (std::size_t i = 0; i < one.size(); ++i)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(three[3 * i + c], one[i]) << scaled << " " << smooth << " " << i;
    }
}

TEST(ImageResample, PackedOneBitRowsGiveTheCopyOfTheirUnpackedValues) {
  // One-bit rows (read packed, a run of bits at a time) and the same values as 8-bit samples make the same
  // weighted copy, for whole, uneven and tiny ratios and for parts; runs of clear and of set bits included.
  const int w = 101, h = 37;
  // A row takes (101 + 7) / 8 = 13 bytes, with 3 unused bits at its end.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>((w + 7) / 8) * h), bytes;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool set = y < 5 ? false : y < 9 ? true : ((x * 7 + y * 13) % 11) < 4;
      // The leftmost pixel is the highest bit: x = 100 sets 0x80 >> 4 = 0x08 in byte 12 of the
      // row.
      if (set) bits[static_cast<std::size_t>(y) * ((w + 7) / 8) + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      bytes.push_back(set ? 230 : 40);
    }
  const std::uint8_t grey[2] = {40, 230};
  struct Case {
    int sw, sh, x0, y0, x1, y1;
  };
  // Four zeros make an empty rectangle, which asks for the whole copy; the last case asks for 31 x
  // 18 pixels of a 60 x 30 copy.
  for (const Case& c : {Case{50, 18, 0, 0, 0, 0}, Case{33, 20, 0, 0, 0, 0}, Case{100, 36, 0, 0, 0, 0},
                        Case{7, 5, 0, 0, 0, 0}, Case{60, 30, 10, 4, 41, 22}}) {
    RasterScaleRequest req = wholeCopy(w, h, c.sw, c.sh);
    req.x0 = c.x0, req.y0 = c.y0, req.x1 = c.x1, req.y1 = c.y1;
    req.smooth = true;
    auto packed = memStream(bits), unpacked = memStream(bytes);
    const RasterScaled one = rasterScaleStreamImage(*packed, req, 1, 1, grey);
    const RasterScaled eight = rasterScaleStreamImage(*unpacked, req, 1, 8, nullptr);
    // Two failed scalings would compare equal, so an empty result is ruled out first.
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one, eight) << c.sw << " x " << c.sh;
  }
}

TEST(ImageResample, AbortReleasesTheResult) {
  TestImage img = greyImage(400, 400, [](int, int) { return 9; });
  RasterScaleRequest req;
  req.srcWidth = req.srcHeight = 400;
  req.scaledWidth = req.scaledHeight = 200;
  // The check asks to stop whenever it is polled. The caller must then get an empty vector, not a
  // copy with rows missing.
  req.abortCheck = [](void*) { return true; };
  EXPECT_TRUE(rasterScaleSourceImage(&TestImage::source, &img, req, 1).empty());
}

}  // namespace
