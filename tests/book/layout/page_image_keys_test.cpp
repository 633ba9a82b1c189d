/*
 * Checks the text keys that name cached page images: how a zoom becomes the number in them, how
 * they are spelled, which prefixes select them and how a tile key is read back.
 */
#include "book/layout/images/page_image_keys.h"

#include <gtest/gtest.h>

namespace keys = page_image_keys;

TEST(PageImageKeys, NameImagesByTheirSingleprecisionScale) {
  struct Case {
    int zoom;
    int z;
  } cases[] = {{100, 9600}, {110, 10559}, {5, 480}, {6400, 614400}};
  // The number is zoom times 96, cut to an integer. For 110 % that would be 10560, but single
  // precision lands just below it, hence 10559.
  for (const Case& c : cases) EXPECT_EQ(keys::ScaleField(keys::ScaleForZoom(c.zoom, 96.0f)), c.z) << "zoom " << c.zoom;

  EXPECT_EQ(keys::WholePage(7, 0, 9600, true), "000007-0-9600-A");
  EXPECT_EQ(keys::WholePage(7, 3, 480, false), "000007-3-0480");
  EXPECT_EQ(keys::Tile(7, 0, 9600, 0, 0, 600, 400, true), "B-000007-0-9600-0-0-0-600-400-A");
  EXPECT_EQ(keys::Annotation(12, 345, 9600, 0, 1), "A-000012-345-9600-0-1");
  EXPECT_EQ(keys::Print(3), "000003");
}

TEST(PageImageKeys, PrefixesSelectOnlyTheirPage) {
  EXPECT_TRUE(keys::WholePage(3, 0, 9600, true).startsWith(keys::PageAndState(3, 0)));
  EXPECT_FALSE(keys::WholePage(3, 1, 9600, true).startsWith(keys::PageAndState(3, 0)));
  EXPECT_FALSE(keys::TilesOf(15).startsWith(keys::TilesOf(1)));
  EXPECT_TRUE(keys::Annotation(3, 12, 9600, 0, 0).startsWith(keys::AnnotationsOf(3, 12)));
  // The annotation number is not padded, so the prefix has to end behind its separator; otherwise
  // 12 would also select 120.
  EXPECT_FALSE(keys::Annotation(3, 120, 9600, 0, 0).startsWith(keys::AnnotationsOf(3, 12)));
}

TEST(PageImageKeys, ReadTheNumbersOfATileBack) {
  auto fields = keys::ParseTile(keys::Tile(9, 2, 19200, 600, 400, 1200, 800, true));
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->z, 19200);
  EXPECT_EQ(fields->rotation, 0);
  EXPECT_EQ(fields->x1, 600);
  EXPECT_EQ(fields->y2, 800);
  EXPECT_FALSE(keys::ParseTile("B-000009-0-9600"));
  EXPECT_FALSE(keys::ParseTile(keys::WholePage(9, 0, 9600, true)));
}
