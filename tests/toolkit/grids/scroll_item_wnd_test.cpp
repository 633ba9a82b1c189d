/*
 * Drives the item-scrolling window in its pixel, item and virtual modes. ItemWnd answers the size
 * and extent queries from plain fields and records the painted items and the range notifications.
 * A test sets the mode and the fields, calls UpdateScrollBars so that the window takes them in,
 * then sends a scroll code, moves the bar or grabs an image, and compares the position and the
 * records.
 */
#include "toolkit/grids/scroll/scroll_item_wnd.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <climits>
#include <vector>

#include "grid_test_support.h"

namespace velto::toolkit::testing {
namespace {

// Rows of 10 pixels (row 1 has none) in columns of 50, five rows, recording what it paints and what it is told.
class ItemWnd : public CExtScrollItemWnd {
 public:
  QSize itemSize{50, 10};
  // The unit depends on the mode: a height of 1000 means pixels in pixel mode, while 50 means rows
  // in item mode.
  QSize total{0, 5};
  bool atFirst = true, atLast = true;
  std::vector<std::pair<int, QRect>> painted;
  std::vector<ScrollItemRange> told;

  QSize QueryItemSize() const override { return itemSize; }
  QSize QueryTotalSize() const override {
    QSize base = CExtScrollItemWnd::QueryTotalSize();
    // A virtual direction keeps the base's total, as its extent does not come from a count given
    // here.
    if (GetHorzMode() != kModeVirtual) base.setWidth(total.width());
    if (GetVertMode() != kModeVirtual) base.setHeight(total.height());
    return base;
  }
  int QueryRowExtent(int row, int* before, int* after) const override {
    // The callers may pass null for either margin, so both are tested before writing.
    if (before) *before = 0;
    if (after) *after = 0;
    return row == 1 ? 0 : 10;
  }
  int QueryColumnExtent(int, int* before, int* after) const override {
    if (before) *before = 1;
    if (after) *after = 1;
    return 50;
  }
  bool IsAtFirstItem(bool horizontal) const override {
    // In a virtual direction the test says whether an end of the data shows. In the other modes
    // the base works it out.
    return modeOf(horizontal) == kModeVirtual ? atFirst : CExtScrollItemWnd::IsAtFirstItem(horizontal);
  }
  bool IsAtLastItem(bool horizontal) const override {
    return modeOf(horizontal) == kModeVirtual ? atLast : CExtScrollItemWnd::IsAtLastItem(horizontal);
  }
  bool PaintItem(QPainter&, int, int, int, int row, const QRect& outer, const QRect&, const QRect&, bool&, bool&,
                 bool) override {
    painted.emplace_back(row, outer);
    return false;
  }
  bool OnVisibleRangeChanged(const ScrollItemRange& now, const ScrollItemRange&) override {
    told.push_back(now);
    // True accepts the new range. Refusing, further down, returns false and thereby stops the
    // scroll.
    return true;
  }
};

TEST(ScrollItemWndTest, APixelDirectionScrollsThreePixelsALine) {
  ItemWnd window;
  window.resize(100, 100);
  window.SetVertMode(CExtScrollItemWnd::kModePixels);
  window.total = QSize(0, 1000);
  window.UpdateScrollBars();
  ASSERT_TRUE(window.HasScrollBar(false));
  // The vertical code goes in the second byte. The low byte is the horizontal one, filled with
  // 0xFF in calls meant to move the vertical direction alone.
  EXPECT_TRUE(window.HandleScrollCode(0xFF | (CExtScrollWnd::kLineDown << 8), 0, true));
  EXPECT_EQ(window.GetScrollPosition().y(), 3);
  EXPECT_EQ(window.QueryPageSize(+1).height(), window.GetScrollClientRect().height());
}

TEST(ScrollItemWndTest, AVirtualBarHasThreePositionsAndIsOffWhenAllDataShows) {
  ItemWnd window;
  window.resize(100, 100);
  window.SetVertMode(CExtScrollItemWnd::kModeVirtual);
  window.atFirst = true;
  window.atLast = true;
  window.UpdateScrollBars();
  EXPECT_FALSE(window.HasScrollBar(false));

  window.atLast = false;
  window.UpdateScrollBars();
  ASSERT_TRUE(window.HasScrollBar(false));
  EXPECT_FALSE(window.CanTrackThumb(false));
  QScrollBar* bar = window.ownScrollBar(CExtScrollWnd::kVert);
  EXPECT_FALSE(bar->hasTracking());
  EXPECT_EQ(window.GetScrollPosition().y(), 0);
  // A live drag moves nothing.
  EXPECT_FALSE(window.HandleScrollCode(0xFF | (CExtScrollWnd::kThumbTrack << 8), 5, true));

  // Dropped anywhere but the top, the thumb goes to the end of the data.
  bar->setSliderPosition(12345);
  // With tracking off, setSliderPosition moves the thumb without triggering an action, so the drop
  // is triggered by hand. Even 12345, far nearer the top than the middle at INT_MAX / 2, goes to
  // the end.
  bar->triggerAction(QAbstractSlider::SliderMove);
  EXPECT_EQ(window.GetScrollPosition().y(), window.QueryScrollLimit(CExtScrollWnd::kVert));
  ASSERT_FALSE(window.told.empty());
  EXPECT_TRUE(window.told.back().flags & ScrollItemRange::kLastRow);
  bar->setSliderPosition(0);
  bar->triggerAction(QAbstractSlider::SliderMove);
  EXPECT_EQ(window.GetScrollPosition().y(), 0);
  EXPECT_TRUE(window.told.back().flags & ScrollItemRange::kFirstRow);

  // In the middle of the data the bar stands in the middle.
  window.atFirst = false;
  // atLast is still false from above, so now neither end shows and the bar takes its third
  // position.
  window.UpdateScrollBars();
  EXPECT_EQ(window.GetScrollPosition().y(), INT_MAX / 2);
  EXPECT_TRUE(window.HandleScrollCode(0xFF | (CExtScrollWnd::kPageDown << 8), 0, true));
}

TEST(ScrollItemWndTest, RowsWithoutExtentTakeNoRoomAndEmptyItemsPaintNothing) {
  ItemWnd window;
  window.resize(100, 100);
  window.SetVertMode(CExtScrollItemWnd::kModeItems);
  window.UpdateScrollBars();
  (void)window.grab();
  // grab() has painted synchronously, so the record is complete here.
  std::vector<int> rows;
  // An item is recorded for each column, so counting those at the left edge gives each row once.
  for (const auto& [row, rect] : window.painted)
    if (rect.left() == 0) rows.push_back(row);
  EXPECT_EQ(rows, (std::vector<int>{0, 2, 3, 4}));
  for (const auto& [row, rect] : window.painted)
    if (row == 2 && rect.left() == 0) {
      // Row 0 covers pixels 0 to 9 and row 1 adds nothing, so row 2 starts at 10.
      EXPECT_EQ(rect.top(), 10);
    }

  // Dropping the first pass's records leaves those of the zero-width pass alone to be checked.
  window.painted.clear();
  window.itemSize = QSize(0, 10);
  (void)window.grab();
  EXPECT_TRUE(window.painted.empty());
}

TEST(ScrollItemWndTest, SyncingTheVisibleRangeKeepsPositionsAndStillTells) {
  ItemWnd window;
  window.resize(100, 100);
  window.SetVertMode(CExtScrollItemWnd::kModeItems);
  window.total = QSize(0, 50);
  window.UpdateScrollBars();
  // Moving off 0 first shows that the sync keeps the position instead of resetting it.
  window.HandleScrollCode(0xFF | (CExtScrollWnd::kLineDown << 8), 0, true);
  const QPoint before = window.GetScrollPosition();
  const std::size_t told = window.told.size();
  // Passing -1 for both directions keeps the current positions, yet exactly one more notification
  // must arrive.
  EXPECT_TRUE(window.SyncVisibleRange(-1, -1, false));
  EXPECT_EQ(window.GetScrollPosition(), before);
  EXPECT_EQ(window.told.size(), told + 1);
  EXPECT_EQ(window.told.back().vPos, before.y());
  // A refused range moves nothing.
  struct Refusing : ItemWnd {
    bool OnVisibleRangeChanged(const ScrollItemRange&, const ScrollItemRange&) override { return false; }
  } refusing;
  refusing.resize(100, 100);
  refusing.SetVertMode(CExtScrollItemWnd::kModeItems);
  refusing.total = QSize(0, 50);
  refusing.UpdateScrollBars();
  // There are 50 rows of 10 pixels in a window 100 high, so there is room to scroll and the
  // refusal alone holds it at 0.
  EXPECT_FALSE(refusing.HandleScrollCode(0xFF | (CExtScrollWnd::kLineDown << 8), 0, true));
  EXPECT_EQ(refusing.GetScrollPosition().y(), 0);
}

}  // namespace
}  // namespace velto::toolkit::testing
