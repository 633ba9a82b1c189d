#include "book/layout/tags/book_tags.h"

#include <gtest/gtest.h>

#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/bookmarks/page_view_info.h"
#include "book/layout/bookmarks/user_tag_manager.h"
#include "book/layout/drawing/draw_fixture.h"
#include "book/layout/geometry/rect_edges.h"
#include "book/layout/navigation/book_navigation.h"

using drawtest::DrawnBook;
using drawtest::MarkedPages;

namespace {

void Tag(CPDFBook& book, int page, std::uint32_t color) {
  auto tag = CPageViewInfo::Create();
  tag->page = page;
  book.Bookmarks().Tags().AddTag(color, nullptr, std::move(tag));
}

bool IsGreenish(QColor c) { return c.green() > 120 && c.red() < 100 && c.blue() < 100; }

}  // namespace

// Two-page view on the last spread of five pages: the spread's range runs past the document, and the last page's
// tag still shows, wide, on the right edge, where it is hit too.
TEST(BookTags, LastPageOfAnOddBookShowsItsTagInTheTwoPageView) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(5, 300, 400)), 2, 100, {1100, 800});
  CPDFBook& book = drawn.book();
  Tag(book, 5, MakeTagColor(0, 200, 0));
  book.Navigation().GoToPage(5, true);
  ASSERT_EQ(book.Navigation().SpreadStart(), 4);
  const QImage shown = drawn.Paint();
  const QRect right = book.GetPageWindowRect(5);
  const int t = 30;
  const int y = right.y() + t / 2 + t / 2;
  EXPECT_TRUE(IsGreenish(drawtest::At(shown, RightEdge(right) + t / 2, y))) << "outside the page";
  EXPECT_TRUE(IsGreenish(drawtest::At(shown, RightEdge(right) - t - t / 2, y))) << "reaching 2t into the page";
  EXPECT_FALSE(IsGreenish(drawtest::At(shown, RightEdge(right) - 3 * t, y)));
  ASSERT_NE(book.Tags().HitTestBookmarkTag(RightEdge(right) + t / 2, y), nullptr);
  EXPECT_EQ(book.Tags().HitTestBookmarkTag(RightEdge(right) + t / 2, y)->page, 5);
  EXPECT_EQ(book.Tags().HitTestBookmarkTag(right.x() + right.width() / 2, right.y() + right.height() / 2), nullptr);
}

// The geometry of one column of tags: size, slots and the offset of a second column.
TEST(BookTags, TagsFillTheSlotsOfTheEdgeAndWrapIntoAnOffsetColumn) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(6, 300, 400)), 1, 40, {900, 700});
  CPDFBook& book = drawn.book();
  ViewPreferences::instance().drawVolumeEffect = false;
  for (int page = 1; page <= 5; ++page) Tag(book, page, MakeTagColor(page * 40, 0, 0));
  // At 40 % a tag is 12 pixels: a rectangle 100 high holds (100 - 12) / 18 = 4 slots.
  const QRect r(100, 100, 200, 100);
  auto hit = [&](int x, int y) {
    const CPageViewInfo* tag = book.Tags().HitTestTagsOfPages(r, 1, 5, -1, TagEdge::kRight, x, y);
    return tag ? tag->page : 0;
  };
  EXPECT_EQ(hit(RightEdge(r) + 6, 100 + 6 + 1), 1);
  EXPECT_EQ(hit(RightEdge(r) + 6, 100 + 6 + 18 + 1), 2);
  EXPECT_EQ(hit(RightEdge(r) + 6, 100 + 6 + 9 + 8), 5) << "the fifth tag wraps to the top, 9 pixels lower";
  EXPECT_EQ(hit(RightEdge(r) + 13, 100 + 7), 0) << "a tag is t wide outside the highlight";
  EXPECT_EQ(book.Tags().HitTestTagsOfPages(r, 2, 9, -1, TagEdge::kLeft, r.x() - 6, 100 + 6 + 18 + 11)->page, 2)
      << "a range past the document is cut to it";

  // At the least zoom the tag keeps its minimum of 3 pixels.
  book.SetZoomPercent(10);
  EXPECT_EQ(hit(RightEdge(r) + 2, 100 + 1 + 1), 1);
  EXPECT_EQ(hit(RightEdge(r) + 3, 100 + 1 + 1), 0);
}

TEST(BookTags, TwoColumnViewDrawsTagsOnTheOuterEdgesButNeverHitsThem) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(4, 300, 400)), 4, 50, {900, 900});
  CPDFBook& book = drawn.book();
  Tag(book, 1, MakeTagColor(0, 200, 0));
  Tag(book, 2, MakeTagColor(0, 200, 0));
  const QImage shown = drawn.Paint();
  // The cover sits alone on the right of the first row; pages 2 and 3 share the next.
  const QRect right = book.GetPageWindowRect(1), left = book.GetPageWindowRect(2);
  ASSERT_LT(left.x(), right.x());
  const int t = 15;
  const int y = left.y() + t / 2 + t / 2;
  bool leftTag = false, rightTag = false;
  for (int x = left.x() - t; x < left.x(); ++x) leftTag = leftTag || IsGreenish(drawtest::At(shown, x, y));
  for (int x = RightEdge(right) - 2 * t; x < RightEdge(right) + t; ++x)
    rightTag = rightTag || IsGreenish(drawtest::At(shown, x, right.y() + t));
  EXPECT_TRUE(leftTag);
  EXPECT_TRUE(rightTag);
  EXPECT_EQ(book.Tags().HitTestBookmarkTag(left.x() - t / 2, y), nullptr);
}
