/*
 * Checks how typed page ranges are parsed and written back, and how a print loop looks pages up in
 * them. Each text of the first test is parsed with 10 as the last page and the result is formatted
 * again, so both directions are held to one table.
 */
#include "app/shell/print_dialog/page_ranges.h"

#include <gtest/gtest.h>

namespace {

TEST(PageRangesTest, WhatTheUserTypedNamesPagesOfATenPageDocument) {
  const struct {
    const char* text;
    PageRanges ranges;
    const char* normalised;
  } cases[] = {
      {"1-3, 5", {{1, 3}, {5, 5}}, "1-3,5"},
      {"7-", {{7, 7}}, "7"},
      {"-4", {{4, 4}}, "4"},
      {"0", {{1, 1}}, "1"},
      {"12", {{10, 10}}, "10"},
      {"8-3", {{8, 8}}, "8"},
      {"2~4", {{2, 4}}, "2-4"},
      {"abc", {{1, 1}}, "1"},
      {"3-5-7", {{3, 5}}, "3-5"},
      {" ,,2 - 3,\t,\n9,-", {{2, 3}, {9, 9}}, "2-3,9"},
      {"99999999999999", {{10, 10}}, "10"},
      {"", {}, ""},
      {" , - ,", {}, ""},
  };
  for (const auto& c : cases) {
    const PageRanges ranges = ParsePageRanges(c.text, 10);
    EXPECT_EQ(ranges, c.ranges) << c.text;
    EXPECT_EQ(FormatPageRanges(ranges), c.normalised) << c.text;
  }
}

TEST(PageRangesTest, ThePrintLoopWalksTheRangesInOrder) {
  const PageRanges ranges{{2, 4}, {9, 9}};
  EXPECT_EQ(GetRangePageCount(ranges), 4);
  // Positions count printed pages from 1, so {2, 4}, {9, 9} gives 2, 3, 4, 9 for n = 1 to 4. A 0
  // marks a position outside the ranges, here n = 0 and n = 5.
  const int expected[] = {0, 2, 3, 4, 9, 0};
  for (int n = 0; n <= 5; ++n) EXPECT_EQ(getPageInRanges(ranges, n), expected[n]) << n;
  EXPECT_EQ(GetRangeIndexOfPage(ranges, 9), 4);
  EXPECT_EQ(GetRangeIndexOfPage(ranges, 5), 0);

  PageRanges cut;
  EXPECT_EQ(truncatePageRanges(cut, ranges, 2), 2);
  EXPECT_EQ(cut, (PageRanges{{2, 3}}));
  EXPECT_EQ(truncatePageRanges(cut, ranges, 7), 4);
  EXPECT_EQ(cut, ranges);
  EXPECT_EQ(truncatePageRanges(cut, ranges, 0), 0);
  EXPECT_TRUE(cut.empty());
}

}  // namespace
