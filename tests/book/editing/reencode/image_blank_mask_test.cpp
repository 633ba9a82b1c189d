#include "book/editing/reencode/image_blank_mask.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TQuad unitRect(double x1, double y1, double x2, double y2) {
  const DPoint points[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  TQuad quad;
  quad.Init(points);
  return quad;
}

TEST(ImageBlankMask, AnAreaOverTheRightHalfBlanksPixelsFiveToNineOfEveryRow) {
  const TQuad hit = unitRect(0.5, -0.2, 1.3, 1.2);
  const ImageBlankMask mask(10, 10, std::span(&hit, 1), nullptr);
  ASSERT_FALSE(mask.empty());
  for (int y = 0; y < 10; ++y) {
    ASSERT_EQ(mask.rowSpans(y).size(), 1U) << y;
    EXPECT_EQ(mask.rowSpans(y)[0].begin, 5) << y;
    EXPECT_EQ(mask.rowSpans(y)[0].end, 10) << y;
  }
  // 8-bit RGB as an inline image stores it: bytes 15 to 29 of each row.
  std::vector<std::uint8_t> rgb(30, 7);
  mask.blankPackedRow(3, rgb, 3, 8);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(rgb[static_cast<std::size_t>(i)], i < 15 ? 7 : 0) << i;
}

TEST(ImageBlankMask, AnAreaReachingFarBeyondATinyImageBlanksWhatItCovers) {
  // Mapped into the unit square of an image a thousandth of a point wide, a page-sized area reaches far out; a
  // slanted one too, whose corners lie beyond the range of int in pixels.
  const TQuad far = unitRect(0.5, -1e9, 1e12, 1e12);
  const DPoint slant[4] = {{0.5, -1e10}, {1e10, -1e10}, {1e10, 1e10}, {0.5 + 1e-10, 1e10}};
  TQuad slanted;
  slanted.Init(slant);
  for (const TQuad& hit : {far, slanted}) {
    const ImageBlankMask mask(10, 10, std::span(&hit, 1), nullptr);
    for (int y = 0; y < 10; ++y) {
      ASSERT_EQ(mask.rowSpans(y).size(), 1U) << y;
      EXPECT_EQ(mask.rowSpans(y)[0].begin, 5) << y;
      EXPECT_EQ(mask.rowSpans(y)[0].end, 10) << y;
    }
  }
}

TEST(ImageBlankMask, PackedRowsLoseExactlyTheCoveredSamples) {
  const TQuad hit = unitRect(0.3, 0, 0.7, 1);  // pixels 3 to 7 of 10
  const ImageBlankMask mask(10, 4, std::span(&hit, 1), nullptr);
  struct Case {
    int comps, bits;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {1, 1, {0xe0, 0xff}},                                      // pixels 3 to 7 of the first byte
      {1, 4, {0xff, 0xf0, 0x00, 0x00, 0xff}},                    // nibbles 3 to 7
      {3, 2, {0xff, 0xff, 0xc0, 0x00, 0x00, 0x00, 0xff, 0xff}},  // 6 bits a pixel, pixel 3 from bit 18
      {3, 8, std::vector<std::uint8_t>(30, 0xff)},               // bytes 9 to 23, set below
  };
  for (const Case& c : cases) {
    const std::size_t bytes = (static_cast<std::size_t>(10 * c.comps * c.bits) + 7) / 8;
    std::vector<std::uint8_t> row(bytes, 0xff);
    std::vector<std::uint8_t> expected = c.expected;
    if (c.bits == 8) std::fill(expected.begin() + 9, expected.begin() + 24, 0);
    mask.blankPackedRow(2, row, c.comps, c.bits);
    EXPECT_EQ(row, expected) << c.comps << " x " << c.bits;
  }
  // A stencil's blank bits are set instead.
  std::vector<std::uint8_t> stencil(2, 0);
  mask.blankPackedRow(0, stencil, 1, 1, true);
  EXPECT_EQ(stencil, (std::vector<std::uint8_t>{0x1f, 0x00}));
}

TEST(ImageBlankMask, WhatNoDrawingShowedIsBlankLessAMarginOfItsRows) {
  const DRect leftHalf{0, 0, 0.5, 1};
  const ImageBlankMask mask(10, 10, {}, &leftHalf);
  for (int y = 0; y < 10; ++y) {
    ASSERT_EQ(mask.rowSpans(y).size(), 1U);
    EXPECT_EQ(mask.rowSpans(y)[0].begin, 5);
  }
  const DRect lowerHalf{0, 0, 1, 0.5};
  const ImageBlankMask rows(10, 10, {}, &lowerHalf);
  EXPECT_EQ(rows.rowSpans(3).size(), 1U) << "above the visible rows and their margin";
  EXPECT_TRUE(rows.rowSpans(4).empty());
  const DRect whole{0, 0, 1, 1};
  EXPECT_TRUE(ImageBlankMask(10, 10, {}, &whole).empty());

  // Spans of several areas in one row merge.
  const TQuad hits[] = {unitRect(0.1, 0, 0.4, 1), unitRect(0.3, 0, 0.6, 1), unitRect(0.8, 0, 0.9, 1)};
  const ImageBlankMask merged(10, 10, hits, nullptr);
  ASSERT_EQ(merged.rowSpans(0).size(), 2U);
  EXPECT_EQ(merged.rowSpans(0)[0].begin, 1);
  EXPECT_EQ(merged.rowSpans(0)[0].end, 7);
}

}  // namespace
