/*
 * Checks the conversions between page points, layout pixels and window pixels, and the mapping of
 * a page box onto a destination rectangle. Page coordinates start at the lower left and grow
 * upwards, pixels start at the upper left, so the mappings flip y as well as scale and turn. A
 * test lays out a table document, hands the geometry to PageCoords with a resolution and a view,
 * and compares both directions. Window coordinates are layout coordinates less the view's cached
 * scroll position. The DeviceCoords test calls free functions that need neither layout nor view.
 */
#include "book/layout/coords/page_coords.h"

#include <gtest/gtest.h>

#include <cmath>

#include "book/core/notify/book_view.h"
#include "book/layout/coords/device_coords.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/geometry/rect_edges.h"
#include "table_document.h"

namespace {

// One letter page in the single-page view at 96 dpi, its slot at (10, 20)-(826, 1076).
struct LetterPage {
  TableDocument doc = TableDocument::OfSizes({{612, 792}});
  BookLayout layout;
  CPDFBookView view;

  // The rotations have to be in the document before Relayout, which takes the page's pixel size
  // from it.
  explicit LetterPage(int rotate = 0, int viewRotation = 0) {
    doc.pages[0].rotate = rotate;
    doc.viewRotation = viewRotation;
    Relayout();
    view.SetCachedScroll(0, 0);
  }
  // At 96 dpi the unturned page is 816 x 1056 pixels, so the client area is 836 x 1096. The spare
  // 20 and 40 pixels are split evenly around the page, which puts the slot at (10, 20).
  void Relayout() {
    LayoutInputs in = doc.Inputs(1);
    in.scale = 96;
    in.margin = 10;
    QSize page = doc.PageSizePixels(1, 96);
    in.client = QSize(page.width() + 20, page.height() + 40);
    layout.Recalc(doc, in);
  }
  // The result keeps a pointer to the view, so this object must outlive it, and a scroll position
  // set later still takes effect.
  PageCoords Coords(bool wholePage = false) const { return PageCoords(layout.Geometry(), doc, 96, wholePage, &view); }
};

TEST(PageCoords, MapsTheBoxCornersOntoTheSlot) {
  LetterPage letter;
  ASSERT_EQ(letter.layout.PageWindowRect(1), EdgeRect(10, 20, 826, 1076));
  PageCoords c = letter.Coords();
  EXPECT_EQ(c.PageToLayoutPoint(1, 0, 0), QPoint(10, 1076));
  EXPECT_EQ(c.PageToLayoutPoint(1, 612, 792), QPoint(826, 20));
  // A page of -1 asks for the page under the point to be looked up.
  PagePoint pp{-1};
  EXPECT_TRUE(c.LayoutToPage(10, 1076, pp));
  EXPECT_EQ(pp.page, 1);
  EXPECT_DOUBLE_EQ(pp.x, 0);
  EXPECT_DOUBLE_EQ(pp.y, 0);

  // Client coordinates take the scroll position off.
  letter.view.SetCachedScroll(5, 100);
  // The layout point (10, 1076) less the scroll of (5, 100).
  EXPECT_EQ(c.PageToWindowPoint(1, 0, 0), QPoint(5, 976));
  int page = -1;
  QPointF back = c.WindowToPagePoint(&page, QPoint(5, 976));
  EXPECT_EQ(page, 1);
  EXPECT_NEAR(back.x(), 0, 1e-4);
  EXPECT_NEAR(back.y(), 0, 1e-4);
}

TEST(PageCoords, EveryRotationMapsThereAndBack) {
  for (int rotate : {0, 90, 180, 270}) {
    for (bool wholePage : {false, true}) {
      LetterPage letter(rotate, 0);
      PageCoords c = letter.Coords(wholePage);
      letter.view.SetCachedScroll(3, 7);
      for (auto [x, y] : {std::pair{0.0, 0.0}, {612.0, 792.0}, {100.0, 700.0}, {306.0, 12.5}}) {
        QPoint window = c.PageToWindowPoint(1, x, y);
        int page = -1;
        QPointF back = c.WindowToPagePoint(&page, window);
        // Window points are whole pixels, and a pixel at 96 dpi is 72 / 96 = 0.75 points, so the
        // way back can be off by that much.
        EXPECT_NEAR(back.x(), x, 0.75) << rotate << " " << wholePage;
        EXPECT_NEAR(back.y(), y, 0.75) << rotate << " " << wholePage;
      }
      // The box's lower-left corner sits on the slot corner that the rotation turns it to.
      QRect slot = letter.layout.PageWindowRect(1).translated(-3, -7);
      // For whole-page images the corner is expected 2 pixels further right at 90 and 180 and 2
      // further down at 180 and 270. At 180 the slot's upper right corner is (823, 13) after
      // scrolling, and the point lands on (825, 15).
      int shiftRight = wholePage && (rotate == 90 || rotate == 180) ? 2 : 0;
      int shiftDown = wholePage && (rotate == 180 || rotate == 270) ? 2 : 0;
      QPoint corner = rotate == 0     ? QPoint(slot.x(), BottomEdge(slot))
                      : rotate == 90  ? slot.topLeft()
                      : rotate == 180 ? QPoint(RightEdge(slot), slot.y())
                                      : QPoint(RightEdge(slot), BottomEdge(slot));
      EXPECT_EQ(c.PageToWindowPoint(1, 0, 0), corner + QPoint(shiftRight, shiftDown)) << rotate << " " << wholePage;
    }
  }
}

TEST(PageCoords, TheTwoRectangleConversionsRoundDifferently) {
  TableDocument doc = TableDocument::OfSizes({{600, 800}});
  BookLayout layout;
  layout.Recalc(doc, doc.Inputs(1));
  CPDFBookView view;
  view.SetCachedScroll(0, 0);
  PageCoords c(layout.Geometry(), doc, 72, false, &view);
  // The slot spans (4, 4)-(604, 804), so this square runs from 4 to 4.4 across and from 803.6 to
  // 804 down. Rounded to the nearest pixel both sides vanish, while the layout conversion puts
  // 803.6 at 803 and keeps a height of 1.
  EXPECT_TRUE(c.PageToWindowRect(1, 0, 0, 0.4, 0.4).isEmpty());
  QRect layoutRect = c.PageToLayoutRect({1, 0, 0, 0.4, 0.4});
  EXPECT_EQ(layoutRect.width(), 0);
  EXPECT_EQ(layoutRect.height(), 1);
  // Across, 4 is added to 10 and 110; down, 70 and 20 are taken from the slot's bottom at 804,
  // giving 734 and 784.
  EXPECT_EQ(c.PageToWindowRect(1, 10, 20, 110, 70), EdgeRect(14, 734, 114, 784));

  // And back: the rectangle's corners, ordered.
  int page = -1;
  PageRect r = c.WindowRectToPageRect(EdgeRect(14, 734, 114, 784), &page);
  EXPECT_EQ(page, 1);
  EXPECT_DOUBLE_EQ(r.x1, 10);
  EXPECT_DOUBLE_EQ(r.y1, 20);
  EXPECT_DOUBLE_EQ(r.x2, 110);
  EXPECT_DOUBLE_EQ(r.y2, 70);

  float xy[] = {0, 0, 600, 800, 1, 2};
  QPoint out[2];
  c.PageToWindowPointsF(1, xy, out);  // as many pairs as there are points for
  EXPECT_EQ(out[0], QPoint(4, 804));
  EXPECT_EQ(out[1], QPoint(604, 4));
  // A point is one pixel at 72 dpi; at 144 dpi, 144 pixels are an inch and so 72 points.
  EXPECT_FLOAT_EQ(c.PointsToPixels(72), 72);
  EXPECT_FLOAT_EQ(PageCoords(layout.Geometry(), doc, 144, false, &view).PixelsToPoints(144), 72);
}

TEST(PageCoords, ClientPointsFindTheirPageInTheScrollModes) {
  auto doc = TableDocument::OfSizes({{600, 1056}, {600, 1056}});
  BookLayout layout;
  layout.Recalc(doc, doc.Inputs(3));
  CPDFBookView view;
  view.SetCachedScroll(0, 1000);
  PageCoords c(layout.Geometry(), doc, 72, false, &view);
  int page = -1;
  QPointF p = c.WindowToPagePoint(&page, QPoint(14, 78));  // layout (14, 1078): page 2, 10 below its top
  EXPECT_EQ(page, 2);
  EXPECT_FLOAT_EQ(p.x(), 10);
  // Measured from the bottom of the page: 1056 less the 10 pixels below its top.
  EXPECT_FLOAT_EQ(p.y(), 1046);
  // A given page is taken as it is.
  page = 1;
  // Layout y 1078 lies on page 2, yet the page passed in stays 1, so a caller that wants a lookup
  // must reset the variable to -1.
  c.WindowToPagePoint(&page, QPoint(14, 78));
  EXPECT_EQ(page, 1);
}

// The destination is filled whatever its proportions. At 90 its width of 306 takes the 792 side of
// the box and its height of 396 the 612 side, so the two scales differ and a length uses their
// mean, about 0.517. An angle other than the four sends points to (0, 0) but leaves lengths
// unscaled.
TEST(DeviceCoords, FillTheDestinationAndRefuseEmptyBoxes) {
  PageBox letter{0, 0, 612, 792};
  QRect half = EdgeRect(0, 0, 306, 396);
  EXPECT_EQ(PageToDevicePoint(letter, 0, 612, 792, half), QPoint(306, 0));
  EXPECT_EQ(PageToDevicePoint(letter, 90, 0, 0, half), QPoint(0, 0));
  EXPECT_EQ(PageToDevicePoint(letter, 180, 0, 0, half), QPoint(306, 0));
  EXPECT_EQ(PageToDevicePoint(letter, 270, 0, 0, half), QPoint(306, 396));
  EXPECT_EQ(PageToDevicePoint(letter, -90, 100, 100, half), QPoint(0, 0));  // only the four angles map
  EXPECT_FLOAT_EQ(PageToDeviceLength(letter, 90, 1, half), static_cast<float>(0.5 * (306.0 / 792 + 396.0 / 612)));
  EXPECT_FLOAT_EQ(PageToDeviceLength(letter, 0, 2, half), 1);
  EXPECT_FLOAT_EQ(PageToDeviceLength(letter, 45, 2, half), 2);
  EXPECT_FLOAT_EQ(PageToDeviceLength(letter, 0, 2, QRect()), 0);

  // A box without width or height would divide by zero.
  for (PageBox empty : {PageBox{0, 0, 0, 792}, PageBox{10, 10, 500, 10}, PageBox{}}) {
    EXPECT_EQ(PageToDevicePoint(empty, 0, 5, 5, half), QPoint(0, 0));
    EXPECT_EQ(PageToDevicePoint(empty, 90, 5, 5, half), QPoint(0, 0));
    EXPECT_EQ(PageToDeviceLength(empty, 0, 5, half), 0);
    // A quarter turn sets the box's sides against the other sides of the destination. Here the
    // check asks just that the result is a number, not which one.
    EXPECT_FALSE(std::isnan(PageToDeviceLength(empty, 90, 5, half)));
  }
}

}  // namespace
