/*
 * Deflates predicted rows, reads them back through FlateStream and compares the result with the
 * plain rows. Predictors 10, 12 and 15 take PNG rows here, where a tag byte ahead of each row
 * picks the filter; predictor 2 takes TIFF rows, which have no tag and hold differences from the
 * pixel before. With unusable parameters, or through raw reads, the inflated bytes come out as
 * they are, tags included.
 */
#include "engine/core/filter/predictor/row_predictor.h"

#include <gtest/gtest.h>

#include "engine/core/filter/flate/deflate_for_tests.h"
#include "engine/core/filter/flate/flate_stream.h"
#include "engine/core/filter/lzw/lzw_stream.h"
#include "engine/core/stream/stream_reading.h"

namespace {

// Blocks of 5 end inside the 3-byte rows, so the stream must keep its place in a row between
// reads.
std::string predicted(std::string_view rows, int predictor, int columns, int colors = 1, int bits = 8) {
  FlateStream str(memStream(deflateForTests(rows)), predictor, columns, colors, bits);
  return readByBlock(str, 5);
}

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// Average, traced: 1 + (0 + 10) / 2 = 6, 1 + (6 + 20) / 2 = 14, 1 + (14 + 30) / 2 = 23. Paeth
// picks whichever of left, up and upper left is nearest to left + up - upper left: for the second
// byte of the "left" case that is 60 + 20 - 10 = 70, nearest to 60, giving 61.
TEST(RowPredictor, UndoesEachPngFilter) {
  struct Case {
    const char* what;
    std::string rows;
    std::string expected;
  } cases[] = {
      // Columns 3: the first row, then the row that each tag rebuilds from it.
      {"none", bytes({0, 10, 20, 30}), bytes({10, 20, 30})},
      {"sub", bytes({1, 10, 5, 5}), bytes({10, 15, 20})},
      {"up", bytes({0, 10, 20, 30, 2, 1, 2, 3}), bytes({10, 20, 30, 11, 22, 33})},
      {"average", bytes({0, 10, 20, 30, 3, 1, 1, 1}), bytes({10, 20, 30, 6, 14, 23})},
      {"paeth", bytes({0, 10, 20, 30, 4, 1, 2, 3}), bytes({10, 20, 30, 11, 22, 33})},
      {"paeth takes the left", bytes({0, 10, 20, 30, 4, 50, 1, 1}), bytes({10, 20, 30, 60, 61, 62})},
      {"sums wrap", bytes({1, 200, 100, 0}), bytes({200, 44, 44})},
      {"an unknown tag copies the row", bytes({0, 10, 20, 30, 5, 7, 8, 9}), bytes({10, 20, 30, 7, 8, 9})},
  };
  for (const auto& c : cases) EXPECT_EQ(predicted(c.rows, 12, 3), c.expected) << c.what;
}

// PNG filters add byte by byte without a carry: 0x01 + 0xff leaves 0x00 and the high byte stays
// 0x01, where a 16-bit sum would give 0x0200.
TEST(RowPredictor, PngPixelsOfSeveralBytesUseTheWholePixelToTheLeft) {
  // Two pixels of 2 components: Sub adds the same component of the pixel before.
  EXPECT_EQ(predicted(bytes({1, 1, 2, 3, 4}), 10, 2, 2), bytes({1, 2, 4, 6}));
  // 16-bit grey: a pixel is two bytes.
  EXPECT_EQ(predicted(bytes({1, 0x01, 0xff, 0x00, 0x01}), 15, 2, 1, 16), bytes({0x01, 0xff, 0x01, 0x00}));
}

TEST(RowPredictor, ARowCutShortKeepsTheRestOfTheRowBefore) {
  EXPECT_EQ(predicted(bytes({0, 1, 2, 3, 4, 0, 9}), 12, 4), bytes({1, 2, 3, 4, 9, 2, 3, 4}));
  EXPECT_EQ(predicted(bytes({0, 1, 2, 3, 4, 0}), 12, 4), bytes({1, 2, 3, 4}));  // a tag alone is no row
}

TEST(RowPredictor, PngRowsOfTenColumnsDropTheirTags) {
  std::string rows, expected;
  for (int r = 0; r < 50; ++r) {
    rows += '\0';
    for (int i = 0; i < 10; ++i) {
      rows += static_cast<char>(r * 10 + i);
      expected += static_cast<char>(r * 10 + i);
    }
  }
  EXPECT_EQ(predicted(rows, 15, 10), expected);
}

TEST(RowPredictor, UndoesTiffDifferencesAtEveryWidth) {
  struct Case {
    const char* what;
    // This order differs from the parameters of predicted(), which takes columns before colours
    // and bits.
    int colors, bits, columns;
    std::string rows, expected;
  } cases[] = {
      {"8 bits, 2 colours", 2, 8, 3, bytes({1, 2, 1, 1, 1, 1}), bytes({1, 2, 2, 3, 3, 4})},
      {"16 bits carry", 1, 16, 2, bytes({0x00, 0xff, 0x00, 0x01}), bytes({0x00, 0xff, 0x01, 0x00})},
      // 4-bit samples, 3 components, 2 pixels: each adds the sample three before it; rows restart.
      {"4 bits, 3 colours", 3, 4, 2, bytes({0x12, 0x31, 0x11, 0x12, 0x31, 0x11}),
       bytes({0x12, 0x32, 0x34, 0x12, 0x32, 0x34})},
      // 1-bit samples wrap, and the spare low bits of the last byte stay.
      {"1 bit", 1, 1, 5, bytes({0b10001'101}), bytes({0b11110'101})},
  };
  for (const auto& c : cases) EXPECT_EQ(predicted(c.rows, 2, c.columns, c.colors, c.bits), c.expected) << c.what;
}

TEST(RowPredictor, UnusableParametersLeaveTheDataUnpredicted) {
  const std::string rows = bytes({1, 10, 5, 5});
  EXPECT_EQ(predicted(rows, 12, 3, 33), rows);
  EXPECT_EQ(predicted(rows, 12, 3, 1, 0), rows);
  EXPECT_EQ(predicted(rows, 12, 0), rows);
  // 2^30 columns of 16 bits make 2^34 bits a row, more than a 32-bit int can hold.
  EXPECT_EQ(predicted(rows, 12, 1 << 30, 1, 16), rows);
}

TEST(RowPredictor, RawCharsComeBeforePrediction) {
  FlateStream str(memStream(deflateForTests(bytes({1, 10, 5, 5}))), 12, 3, 1, 8);
  str.reset();
  // The tag comes first and 10 follows; predicted output would start with 10, 15.
  EXPECT_EQ(str.getRawChar(), 1);
  EXPECT_EQ(str.getRawChar(), 10);
}

}  // namespace
