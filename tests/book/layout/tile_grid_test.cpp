#include "book/layout/drawing/tile_grid.h"

#include <gtest/gtest.h>

namespace {

// Exclusive edges, as the tiles keep them.
struct Edges {
  int left, top, right, bottom;
  bool operator==(const Edges&) const = default;
};
Edges EdgesOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

TEST(TileGrid, DividesThePageIntoEqualTilesNoLargerThanOne) {
  auto tiles = SplitPageIntoTiles(QRect(10, 20, 1000, 700), 0, 600, 400);
  ASSERT_EQ(tiles.size(), 4u);
  EXPECT_EQ(tiles[0].x2, 500);
  EXPECT_EQ(tiles[0].y2, 350);
  EXPECT_EQ(tiles[3].x2, 1000);
  EXPECT_EQ(tiles[3].y2, 700);
  EXPECT_EQ(EdgesOf(tiles[3].device), (Edges{510, 370, 1010, 720}));
}

TEST(TileGrid, BuildsTheGridOnTheUprightImageWhenTheViewTurns) {
  // On screen 1000 x 700 after a quarter turn: the upright image is 700 x 1000, 2 columns by 3 rows.
  auto tiles = SplitPageIntoTiles(QRect(0, 0, 1000, 700), 1, 600, 400);
  ASSERT_EQ(tiles.size(), 6u);
  EXPECT_EQ(tiles[1].x1, 350);
  EXPECT_EQ(tiles[1].x2, 700);
  EXPECT_EQ(tiles[5].y2, 1000);
  // The upright top-left tile (0, 0)-(350, 333) lies at the right edge once turned clockwise.
  EXPECT_EQ(EdgesOf(tiles[0].device), (Edges{1000 - 333, 0, 1000, 350}));
}

TEST(TileGrid, PlacesUprightRectanglesForEveryQuarterTurn) {
  const QRect page(100, 200, 400, 300);  // right 500, bottom 500
  struct Case {
    int q;
    Edges expected;
  } cases[] = {
      {0, {110, 220, 130, 260}}, {1, {440, 210, 480, 230}}, {2, {470, 440, 490, 480}}, {3, {120, 470, 160, 490}}};
  for (const Case& c : cases) EXPECT_EQ(EdgesOf(PlaceUprightRect(page, c.q, 10, 20, 30, 60)), c.expected) << c.q;
}
