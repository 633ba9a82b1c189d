#include "book/layout/geometry/book_layout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "book/layout/geometry/rect_edges.h"
#include "table_document.h"

namespace {

struct Edges {
  int left, top, right, bottom;
  bool operator==(const Edges&) const = default;
};

Edges EdgesOf(const QRect& r) { return {r.x(), r.y(), RightEdge(r), BottomEdge(r)}; }

std::ostream& operator<<(std::ostream& os, const Edges& e) {
  return os << "(" << e.left << ", " << e.top << ", " << e.right << ", " << e.bottom << ")";
}

TEST(BookLayout, OneColumnCentresNarrowPagesAndKeepsTheContentSize) {
  auto doc = TableDocument::OfSizes({{600, 800}, {400, 500}});
  BookLayout layout;
  layout.Recalc(doc, doc.Inputs(3, {608, 300}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(1)), (Edges{4, 4, 604, 804}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(2)), (Edges{104, 812, 504, 1312}));
  EXPECT_EQ(layout.Width(), 608);
  EXPECT_EQ(layout.Height(), 1316);

  // A window taller and wider than the content centres it; the scroll size stays the content's.
  layout.Recalc(doc, doc.Inputs(3, {708, 1416}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(1)), (Edges{54, 54, 654, 854}));
  EXPECT_EQ(EdgesOf(layout.Bounds()), (Edges{50, 50, 658, 1366}));
  EXPECT_EQ(layout.Width(), 608);
  EXPECT_EQ(layout.Height(), 1316);
  // Clamped page numbers.
  EXPECT_EQ(layout.PageWindowRect(0), layout.PageWindowRect(1));
  EXPECT_EQ(layout.PageWindowRect(9), layout.PageWindowRect(2));
}

TEST(BookLayout, TwoColumnsMeetAtTheGutterInBothReadingOrders) {
  auto doc = TableDocument::OfSizes({{300, 400}, {200, 300}, {250, 400}});
  BookLayout layout;
  LayoutInputs in = doc.Inputs(4);

  // Page 1 alone on the right, then pages 2 and 3; the left column leans on the 2-pixel gutter.
  layout.Recalc(doc, in);
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(1)), (Edges{206, 4, 506, 404}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(2)), (Edges{4, 462, 204, 762}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(3)), (Edges{206, 412, 456, 812}));
  EXPECT_EQ(layout.Width(), 200 + 300 + 8 + 2);
  EXPECT_EQ(layout.Height(), 816);

  // Right to left, page 1 stands alone in the left column and later pages sit on the left.
  in.rightToLeft = true;
  layout.Recalc(doc, in);
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(1)), (Edges{4, 4, 304, 404}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(3)), (Edges{54, 412, 304, 812}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(2)), (Edges{306, 462, 506, 762}));

  // Pairs from the left: (1, 2), (3).
  in.rightToLeft = false;
  in.startAtLeft = true;
  layout.Recalc(doc, in);
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(1)), (Edges{4, 4, 304, 404}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(2)), (Edges{306, 54, 506, 354}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(3)), (Edges{54, 412, 304, 812}));
}

TEST(BookLayout, TwoPagesKeepASlotForTheMissingPartnerOfTheCover) {
  auto doc = TableDocument::OfSizes({{300, 400}, {300, 400}, {300, 400}});
  BookLayout layout;
  LayoutInputs in = doc.Inputs(2);
  in.spreadStart = 0;
  layout.Recalc(doc, in);
  EXPECT_EQ(EdgesOf(layout.Bounds()), (Edges{4, 4, 604, 404}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(0)), (Edges{4, 4, 304, 404}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(1)), (Edges{304, 4, 604, 404}));
  EXPECT_FALSE(layout.IsVerticalSpread());

  in.rightToLeft = true;
  layout.Recalc(doc, in);
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(1)), (Edges{4, 4, 304, 404}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(0)), (Edges{304, 4, 604, 404}));
  EXPECT_EQ(layout.Width(), 608);
}

TEST(BookLayout, LandscapeSpreadsStackAndCentreEachPage) {
  auto doc = TableDocument::OfSizes({{500, 300}, {600, 350}, {500, 300}});
  BookLayout layout;
  LayoutInputs in = doc.Inputs(2, {2000, 2000});
  in.spreadStart = 1;
  in.startAtLeft = true;
  layout.Recalc(doc, in);
  EXPECT_TRUE(layout.IsVerticalSpread());
  EXPECT_EQ(layout.Width(), 608);
  EXPECT_EQ(layout.Height(), 658);
  const int left = 4 + (2000 - 608) / 2, top = 4 + (2000 - 658) / 2;
  EXPECT_EQ(EdgesOf(layout.Bounds()), (Edges{left, top, left + 600, top + 650}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(1)), (Edges{left + 50, top, left + 550, top + 300}));
  EXPECT_EQ(EdgesOf(layout.PageWindowRect(2)), (Edges{left, top + 300, left + 600, top + 650}));

  // Turning sideways keeps the pages side by side, and the lower one is centred.
  in.pageTurnDirection = 1;
  layout.Recalc(doc, in);
  EXPECT_FALSE(layout.IsVerticalSpread());
  EXPECT_EQ(layout.Width(), 1108);
}

TEST(BookLayout, ContentSizeFollowsTheMode) {
  auto doc = TableDocument::OfSizes({{100, 200}, {300, 100}, {200, 300}});
  BookLayout layout;
  struct Case {
    int mode;
    bool startAtLeft;
    int page;
    QSize size;
  } cases[] = {
      {3, false, -1, {300, 600}},                             // widest page, all heights
      {4, false, -1, {500, 500}},                             // rows (-, 1), (2, 3)
      {4, true, -1, {500, 500}},                              // rows (1, 2), (3, -)
      {1, false, 2, {300, 100}},  {2, false, 3, {500, 300}},  // spread 2-3
      {2, false, 1, {200, 200}},                              // the cover beside an empty slot of its size
      {2, true, 3, {400, 300}},                               // page 3 beside an empty slot
  };
  for (const Case& c : cases) {
    LayoutInputs in = doc.Inputs(c.mode);
    in.startAtLeft = c.startAtLeft;
    in.pageTurnDirection = 1;
    EXPECT_EQ(layout.ContentSize(doc, in, 0, c.page), c.size) << "mode " << c.mode << " page " << c.page;
  }
  // At twice the scale.
  EXPECT_EQ(layout.ContentSize(doc, doc.Inputs(3), 144, -1), QSize(600, 1200));
}

TEST(BookLayout, PagesNotYetDownloadedBorrowThePageOnesSize) {
  auto doc = TableDocument::OfSizes({{300, 400}, {500, 700}, {200, 100}});
  doc.readyOnly = true;
  doc.pages[1].ready = false;
  BookLayout layout;
  layout.Recalc(doc, doc.Inputs(3));
  EXPECT_EQ(layout.PageWindowRect(2).size(), QSize(300, 400));
  EXPECT_EQ(layout.PageWindowRect(3).size(), QSize(200, 100));
  // The empty slot beside page 1 takes page 1's size too, so the columns are two of page 1 wide.
  layout.Recalc(doc, doc.Inputs(4));
  EXPECT_EQ(layout.Width(), 300 + 300 + 10);
}

TEST(BookLayout, ArticleViewPutsTheBeadAtTheMargin) {
  auto doc = TableDocument::OfSizes({{600, 800}});
  BookLayout layout;
  LayoutInputs in = doc.Inputs(0);
  in.scale = 96;
  in.hasBead = true;
  in.bead = {150, 300, 450, 500};  // 400 x 267 pixels at 96 dpi
  layout.Recalc(doc, in);
  EXPECT_EQ(EdgesOf(layout.BeadWindowRect()), (Edges{4, 4, 404, 271}));
  EXPECT_EQ(layout.Width(), 408);
  EXPECT_EQ(layout.Height(), 275);
  // The page's top-left lies where the bead's top-left is m pixels from the origin.
  EXPECT_EQ(EdgesOf(layout.Bounds()), (Edges{4 - 200, 4 - 400, 4 - 200 + 800, 4 - 400 + 1067}));
  EXPECT_EQ(layout.ContentSize(doc, in, -1, 1), QSize(400, 267));

  // Turned a quarter, the bead's sides swap.
  doc.viewRotation = 90;
  layout.Recalc(doc, in);
  EXPECT_EQ(layout.BeadWindowRect().size(), QSize(267, 400));
  EXPECT_EQ(layout.ContentSize(doc, in, -1, 1), QSize(267, 400));

  // Asked for another page, the bead is measured from that page's box, which rounds differently here.
  doc.viewRotation = 0;
  doc.pages.push_back({PageBox{0.9, 0, 600, 800}});
  in.pageCount = 2;
  in.scale = 72;
  in.bead = {0.3, 0, 10.3, 10};
  EXPECT_EQ(layout.ContentSize(doc, in, -1, 1).width(), 10);
  EXPECT_EQ(layout.ContentSize(doc, in, -1, 2).width(), 9);

  in.hasBead = false;
  layout.Recalc(doc, in);
  EXPECT_EQ(layout.Width(), 8);
  EXPECT_EQ(layout.PageWindowRect(1), QRect());
}

TEST(BookLayout, HitTestsUseTheBandsAroundEachPage) {
  // Pages at y 4..1060 and 1068..2124, bands 0..1064 and 1064..2128.
  auto doc = TableDocument::OfSizes({{600, 1056}, {600, 1056}});
  BookLayout layout;
  layout.Recalc(doc, doc.Inputs(3));
  struct Case {
    int y, page;
  } column[] = {{-50, 1}, {1064, 1}, {1065, 2}, {2128, 2}, {5000, 2}};
  for (const Case& c : column) EXPECT_EQ(layout.PageAtPoint(-1, 9999, c.y), c.page) << c.y;
  EXPECT_EQ(layout.PageAtPoint(5, 0, 0), 2);  // a given page wins, clamped

  // Two columns: the right page starts at x 602; the split lies in the gutter's middle.
  auto pair = TableDocument::OfSizes({{598, 800}, {598, 800}});
  LayoutInputs in = pair.Inputs(4);
  in.startAtLeft = true;
  layout.Recalc(pair, in);
  ASSERT_EQ(layout.PageWindowRect(2).x(), 604);
  EXPECT_EQ(layout.PageAtPoint(-1, 602, 100), 1);
  EXPECT_EQ(layout.PageAtPoint(-1, 603, 100), 2);

  // The page modes: a given page of 0 takes the spread start without a hit test.
  LayoutInputs spread = pair.Inputs(2);
  spread.spreadStart = 1;
  spread.startAtLeft = true;
  layout.Recalc(pair, spread);
  EXPECT_EQ(layout.PageAtPoint(0, 700, 100), 1);
  EXPECT_EQ(layout.PageAtPoint(-1, 700, 100), 2);
  EXPECT_EQ(layout.PageAtPoint(-1, -5, -5), 2);  // outside every slot: the last slot
}

// The pages' rule for a hit, walked page by page.
int WalkForPage(const LayoutGeometry& g, int x, int y) {
  const int m = g.inputs.margin;
  auto band = [&](int page) {
    QRect r = g.rects[page - 1];
    return r.y() - m <= y && y <= BottomEdge(r) + m;
  };
  for (const PageRow& row : g.rows) {
    bool left = row.leftPage && band(row.leftPage), right = row.rightPage && band(row.rightPage);
    if (left && right) return x + (m / 2) / 2 < g.rects[row.rightPage - 1].x() ? row.leftPage : row.rightPage;
    if (left || right) return left ? row.leftPage : row.rightPage;
  }
  return y <= BottomEdge(g.rects[0]) ? 1 : g.inputs.pageCount;
}

TEST(BookLayout, BisectedHitTestsAgreeWithAWalkOverEveryPage) {
  std::mt19937 random(11);
  TableDocument doc;
  for (int i = 0; i < 500; ++i) {
    doc.pages.push_back({PageBox{0, 0, double(100 + random() % 500), double(1 + random() % 700)}});
  }
  BookLayout layout;
  for (int mode : {3, 4}) {
    for (bool rightToLeft : {false, true}) {
      LayoutInputs in = doc.Inputs(mode, {3000, 400});
      in.rightToLeft = rightToLeft;
      in.margin = 7;
      layout.Recalc(doc, in);
      const LayoutGeometry& g = layout.Geometry();
      for (int i = 0; i < 4000; ++i) {
        int x = int(random() % (g.width + 2000)), y = int(random() % (g.height + 40)) - 20;
        ASSERT_EQ(layout.PageAtPoint(-1, x, y), WalkForPage(g, x, y)) << mode << " " << x << "," << y;
      }
      // Every page's slot meets an area in its middle, and the range finds it.
      for (int page = 1; page <= doc.PageCount(); page += 37) {
        QRect slot = layout.PageWindowRect(page);
        auto [first, last] = g.PagesMeeting(QRect(slot.center(), QSize(1, 1)));
        EXPECT_LE(first, page);
        EXPECT_GE(last, page);
      }
    }
  }
}

TEST(BookLayout, SnapshotsKeepTheirLayoutAcrossARelayout) {
  auto doc = TableDocument::OfSizes({{300, 400}, {300, 400}, {300, 400}});
  BookLayout layout;
  layout.Recalc(doc, doc.Inputs(3));
  layout.SetVisibleArea(QRect(0, 0, 300, 500));
  LayoutSnapshot before = layout.Snapshot();

  layout.Recalc(doc, doc.Inputs(1));
  layout.SetVisibleArea(QRect(0, 700, 300, 500));
  EXPECT_EQ(before.ViewMode(), 3);
  EXPECT_TRUE(before.IsPageVisible(1));
  EXPECT_TRUE(before.IsPageVisible(2));
  EXPECT_FALSE(before.IsPageVisible(3));
  EXPECT_EQ(before.PageWindowRect(3).y(), 820);

  // The page modes see the spread, whatever the area.
  LayoutSnapshot after = layout.Snapshot();
  EXPECT_TRUE(after.IsPageVisible(1));
  EXPECT_FALSE(after.IsPageVisible(2));
  EXPECT_EQ(after.visibleArea.y(), 700);
}

TEST(BookLayout, WorkersReadWholeLayoutsWhileTheGuiThreadLaysOut) {
  TableDocument doc;
  for (int i = 0; i < 200; ++i) doc.pages.push_back({PageBox{0, 0, 300, 400}});
  BookLayout layout;
  layout.Recalc(doc, doc.Inputs(3));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread worker([&] {
    while (!stop) {
      LayoutSnapshot s = layout.Snapshot();
      if (s.geometry->rects.size() != static_cast<size_t>(s.PageCount())) ++torn;
      s.IsPageVisible(200);
    }
  });
  for (int i = 0; i < 300; ++i) {
    LayoutInputs in = doc.Inputs(i % 2 ? 4 : 3);
    in.pageCount = 100 + i % 100;  // the array shrinks and grows under the reader
    layout.Recalc(doc, in);
    layout.SetVisibleArea(QRect(0, i * 10, 600, 400));
  }
  stop = true;
  worker.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
