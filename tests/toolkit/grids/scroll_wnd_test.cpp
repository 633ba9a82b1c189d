/*
 * Checks the pixel-scrolling window and the scroll bar control it can use. ContentWnd supplies the
 * content, line and page sizes; after a change of total, UpdateScrollBars decides which bars show
 * and brings the position back within the limits. The tests then scroll by code, by wheel event or
 * by the bar's own actions, and these paths must agree on one position and one limit. The last
 * test works without a scrolling window and passes layout records to two crossing bars directly.
 */
#include "toolkit/grids/scroll/scroll_wnd.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWheelEvent>

#include "../core/test_resources.h"
#include "grid_test_support.h"
#include "toolkit/controls/popup_menu/menu_tracking_flag.h"
#include "toolkit/controls/popup_menu/popup_menu_wnd.h"
#include "toolkit/grids/scroll/ext_scroll_bar.h"

namespace velto::toolkit::testing {
namespace {

// A pixel window over content of a settable size, with 10-pixel lines and pages of the client's size.
class ContentWnd : public CExtScrollWnd {
 public:
  QSize total{0, 0};
  // Lines per wheel notch; -1 stands for a page per notch.
  int lines = 3;
  int stateRuns = 0;
  bool reenter = false;

  QSize QueryTotalSize() const override { return total; }
  QSize QueryLineSize(int) const override { return {10, 10}; }
  QSize QueryPageSize(int) const override { return clientRect().size(); }
  int QueryWheelLines(unsigned, int, QPoint) const override { return lines; }
  void CalcScrollBarState(QSize client, QSize* needed, QSize* range, QPoint* moveTo, bool inside) override {
    // Counted before the nested call, so stateRuns shows how many levels really got as far as
    // calculating.
    ++stateRuns;
    if (reenter) UpdateScrollBars();
    CExtScrollWnd::CalcScrollBarState(client, needed, range, moveTo, inside);
  }
};

// Sends one turn synchronously and tells whether the window accepted it. The delta is in Qt's
// units, where 120 is one notch and a negative value scrolls down.
bool wheel(QWidget* window, int delta, Qt::KeyboardModifiers modifiers = {}) {
  const QPointF at(20, 20);
  QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(window, &event);
  return event.isAccepted();
}

TEST(ScrollWndTest, BarsFollowTheContentAndCodesStopAtTheLimits) {
  ContentWnd window;
  window.resize(200, 150);
  window.total = QSize(190, 400);
  window.UpdateScrollBars();
  // The content is narrower than the window, but the vertical bar takes room: both bars show.
  EXPECT_TRUE(window.hasOwnBarStyle(CExtScrollWnd::kVert));
  EXPECT_TRUE(window.hasOwnBarStyle(CExtScrollWnd::kHorz));
  // Read after the update, since the bars that have just appeared make the client area smaller and
  // the limit larger.
  const int limit = 400 - window.clientRect().height();
  EXPECT_EQ(window.QueryScrollLimit(CExtScrollWnd::kVert), limit);

  EXPECT_TRUE(window.HandleScrollCode(0xFF | (CExtScrollWnd::kBottom << 8), 0, true));
  EXPECT_EQ(window.GetScrollPosition().y(), limit);
  // At the limit a further line down reports false, so a caller can tell that nothing moved.
  EXPECT_FALSE(window.HandleScrollCode(0xFF | (CExtScrollWnd::kLineDown << 8), 0, true));
  EXPECT_EQ(window.GetScrollPosition().y(), limit);
  EXPECT_TRUE(window.HandleScrollCode(0xFF | (CExtScrollWnd::kTop << 8), 0, true));
  EXPECT_EQ(window.GetScrollPosition().y(), 0);

  // One call moves both directions: the low byte is a line to the right, the second byte a page
  // down.
  window.HandleScrollCode(CExtScrollWnd::kLineDown | (CExtScrollWnd::kPageDown << 8), 0, true);
  EXPECT_NE(window.GetScrollPosition(), QPoint(0, 0));
  window.total = QSize(100, 100);
  window.UpdateScrollBars();
  EXPECT_FALSE(window.hasOwnBarStyle(CExtScrollWnd::kVert));
  EXPECT_FALSE(window.hasOwnBarStyle(CExtScrollWnd::kHorz));
  // The smaller content fits without bars, so the update also has to take the position back to the
  // origin.
  EXPECT_EQ(window.GetScrollPosition(), QPoint(0, 0));
}

TEST(ScrollWndTest, UpdateScrollBarsRunsTwoLevelsDeepAndNoFurther) {
  ContentWnd window;
  window.resize(200, 150);
  window.reenter = true;
  window.UpdateScrollBars();
  // The first update calculates and re-enters, the second calculates and re-enters again, and the
  // third returns before calculating: two runs.
  EXPECT_EQ(window.stateRuns, 2);
  // The nesting count must unwind fully, or the next update would start as if it were already
  // nested.
  EXPECT_EQ(window.updateNesting(), 0);
}

TEST(ScrollWndTest, PhysicalScrollingMovesOnlyAsFarAsTheBars) {
  struct Counting : ContentWnd {
    // Sums the distances handed to ScrollContents, to be compared with the distance the bar
    // position went.
    QPoint moved;
    void ScrollContents(int dx, int dy, const QRect* r, const QRect* c) override {
      moved += QPoint(dx, dy);
      ContentWnd::ScrollContents(dx, dy, r, c);
    }
  } window;
  window.SetScrollOptions(window.GetScrollOptions() | CExtScrollWnd::kScrollPhysically);
  window.resize(200, 150);
  window.total = QSize(190, 400);
  window.UpdateScrollBars();
  // Cleared after the bars are set up, so that the jump below is all that counts.
  window.moved = QPoint();
  window.ScrollToPosition(QPoint(0, 100000));
  EXPECT_EQ(window.GetScrollPosition().y(), window.QueryScrollLimit(CExtScrollWnd::kVert));
  // Scrolling down moves the contents up, hence the minus sign. The request for 100000 must be cut
  // to the limit before the contents move, or they would part from the bars.
  EXPECT_EQ(-window.moved.y(), window.GetScrollPosition().y());
}

TEST(ScrollWndTest, WheelTurnsScrollByLinesAndSmallPiecesAddUp) {
  ContentWnd window;
  window.resize(200, 150);
  window.total = QSize(600, 1000);
  ASSERT_TRUE(showActive(&window));
  window.UpdateScrollBars();

  EXPECT_TRUE(wheel(&window, -120));
  // One notch is 3 lines of 10 pixels.
  EXPECT_EQ(window.GetScrollPosition(), QPoint(0, 30));
  // Shift turns the same notch to the horizontal direction, leaving y at 30.
  EXPECT_TRUE(wheel(&window, -120, Qt::ShiftModifier));
  EXPECT_EQ(window.GetScrollPosition(), QPoint(30, 30));
  // Pieces of a turn: eight of -15 go as far as one notch.
  for (int i = 0; i < 8; ++i) wheel(&window, -15);
  // Each piece is worth 3 * 15 / 120 = 0.375 of a line, so the remainders must be carried from
  // event to event. Together they add 30 pixels to the 30 already there.
  EXPECT_EQ(window.GetScrollPosition().y(), 60);
  // A third of a notch up is one line, not a page.
  EXPECT_TRUE(wheel(&window, 40));
  // 40 / 120 of 3 lines is one line, so 60 goes back to 50.
  EXPECT_EQ(window.GetScrollPosition().y(), 50);
  // A page per turn only when the desktop asks for it.
  window.lines = -1;
  wheel(&window, -120);
  EXPECT_EQ(window.GetScrollPosition().y(), 50 + window.clientRect().height());
  window.lines = 3;
  // Ctrl belongs to someone else.
  EXPECT_FALSE(wheel(&window, -120, Qt::ControlModifier));

  // While a bar's menu is tracked, nothing scrolls and the turn goes on.
  const QPoint before = window.GetScrollPosition();
  SetMenuTrackingFlag(true);
  EXPECT_FALSE(wheel(&window, -120));
  // The flag is set without naming a window, so it has to be cleared here or it would still be set
  // for the tests that follow.
  SetMenuTrackingFlag(false);
  EXPECT_EQ(window.GetScrollPosition(), before);
}

TEST(ScrollWndTest, AWindowWithoutAVerticalBarOrUnderAnOpenMenuLeavesTheWheelAlone) {
  testResourceRoot();
  ContentWnd window;
  window.resize(200, 150);
  // Wide but low content gives a horizontal bar alone. The wheel must not fall back to scrolling
  // sideways.
  window.total = QSize(600, 100);
  ASSERT_TRUE(showActive(&window));
  window.UpdateScrollBars();
  ASSERT_FALSE(window.HasScrollBar(false));
  EXPECT_FALSE(wheel(&window, -120));
  EXPECT_EQ(window.GetScrollPosition(), QPoint(0, 0));

  window.total = QSize(600, 1000);
  window.UpdateScrollBars();
  // The QPointer turns null if the menu is deleted, so it never dangles after the cancel.
  QPointer<CExtPopupMenuWnd> menu = new CExtPopupMenuWnd;
  ASSERT_TRUE(menu->LoadMenu(&window, "IDR_TEST"));
  ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kAlignLeftToRight, window.mapToGlobal(QPoint(150, 100))));
  ASSERT_TRUE(CExtPopupMenuTracker::IsActive());
  // The result is ignored, because what matters is that the window under the menu stays where it
  // is.
  wheel(&window, -120);
  EXPECT_EQ(window.GetScrollPosition(), QPoint(0, 0));
  CExtPopupMenuTracker::Cancel();
  // No event loop runs here to carry out deferred deletions, so they are flushed by hand before
  // the wheel is tried again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The same turn now scrolls, which shows that the open menu was what held it back.
  EXPECT_TRUE(wheel(&window, -120));
}

TEST(ScrollWndTest, TheBarsOwnStepsGoThroughTheWindow) {
  ContentWnd window;
  window.resize(200, 150);
  window.total = QSize(190, 400);
  window.UpdateScrollBars();
  QScrollBar* bar = window.ownScrollBar(CExtScrollWnd::kVert);
  // triggerAction takes the path of a user's click on the bar, so the step must come out as the
  // window's line of 10 pixels.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(window.GetScrollPosition().y(), 10);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(window.GetScrollPosition().y(), window.QueryScrollLimit(CExtScrollWnd::kVert));
  // With the 32-bit option off, a thumb position comes from the message.
  window.SetScrollOptions(window.GetScrollOptions() & ~unsigned(CExtScrollWnd::kFullScrollInfo));
  // The bar stands at its maximum, so arriving at 42 proves that the argument was used and not the
  // bar's own position.
  window.HandleScrollCode(0xFF | (CExtScrollWnd::kThumbPosition << 8), 42, true);
  EXPECT_EQ(window.GetScrollPosition().y(), 42);
}

TEST(ScrollWndTest, BarControlsAreLaidOutInsideTheWindowAndShareTheCorner) {
  struct WithControls : ContentWnd {
    // The bars are children of the window but also its members. Members are destroyed before the
    // QWidget base, so they leave the child list before the base would delete its children.
    CExtScrollBar horizontal{Qt::Horizontal, this};
    CExtScrollBar vertical{Qt::Vertical, this};
    QScrollBar* GetScrollBarCtrl(int bar) const override {
      return bar == kHorz ? const_cast<CExtScrollBar*>(&horizontal) : const_cast<CExtScrollBar*>(&vertical);
    }
  } window;
  window.resize(200, 150);
  window.total = QSize(500, 500);
  window.UpdateScrollBars();
  // The thicknesses come from the bars themselves, so the expected rectangles hold whatever the
  // style's sizes are.
  const int w = window.vertical.verticalBarWidth(), h = window.horizontal.horizontalBarHeight();
  // The window's own bar style stays off while HasScrollBar is true, as the controls stand in for
  // the window's bars.
  EXPECT_FALSE(window.hasOwnBarStyle(CExtScrollWnd::kVert));
  EXPECT_TRUE(window.HasScrollBar(true));
  EXPECT_TRUE(window.HasScrollBar(false));
  EXPECT_EQ(window.GetScrollClientRect(), QRect(0, 0, 200 - w, 150 - h));
  // The horizontal bar stops at 200 - w and the vertical one at 150 - h, leaving the w by h corner
  // to neither.
  EXPECT_EQ(window.horizontal.geometry(), QRect(0, 150 - h, 200 - w, h));
  EXPECT_EQ(window.vertical.geometry(), QRect(200 - w, 0, w, 150 - h));
  window.vertical.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(window.GetScrollPosition().y(), window.clientRect().height());
  window.total = QSize(50, 50);
  window.UpdateScrollBars();
  EXPECT_TRUE(window.horizontal.isHidden());
  EXPECT_TRUE(window.vertical.isHidden());
  // Once the controls are hidden, the room they took goes back to the client area.
  EXPECT_EQ(window.GetScrollClientRect(), window.rect());
}

// A parent of two crossing bars and their buddies.
TEST(ExtScrollBarTest, SidesCornersBuddiesAndQueries) {
  QWidget parent;
  parent.resize(300, 200);
  CExtScrollBar horizontal(Qt::Horizontal, &parent);
  CExtScrollBar vertical(Qt::Vertical, &parent);
  horizontal.ensurePolished();
  vertical.ensurePolished();
  EXPECT_EQ(horizontal.GetOrientation(), CExtScrollBar::kBottom);
  EXPECT_EQ(vertical.GetOrientation(), CExtScrollBar::kRight);
  horizontal.setAlignStyle(CExtScrollBar::kAlignTopLeft);
  EXPECT_EQ(horizontal.GetOrientation(), CExtScrollBar::kTop);
  // Back to the bottom edge, which the geometry checks below rely on.
  horizontal.setAlignStyle(0);

  horizontal.AdjustCornerReserve(&vertical);
  vertical.AdjustCornerReserve(&horizontal);
  // The horizontal bar is laid out first, while the full width is still free, so it is the one
  // that must leave the corner. The vertical bar then finds the height already reduced and needs
  // no reserve.
  EXPECT_TRUE(horizontal.options() & CExtScrollBar::kReserveCornerAfter);
  EXPECT_FALSE(vertical.options() & (CExtScrollBar::kReserveCornerBefore | CExtScrollBar::kReserveCornerAfter));
  vertical.hide();
  // The reserve is worked out anew on this call; a hidden partner leaves no corner to keep free.
  horizontal.AdjustCornerReserve(&vertical);
  EXPECT_FALSE(horizontal.options() & (CExtScrollBar::kReserveCornerBefore | CExtScrollBar::kReserveCornerAfter));
  vertical.show();
  horizontal.AdjustCornerReserve(&vertical);

  // A query measures and moves nothing.
  const QRect before = horizontal.geometry();
  // The first field tells a query from a real layout. The record is passed from bar to bar: each
  // takes its strip off remaining and adds its thickness to total.
  BarLayoutRecord query{false, parent.rect(), QSize(0, 0)};
  horizontal.OnSizeParent(query);
  vertical.OnSizeParent(query);
  const int h = horizontal.horizontalBarHeight(), w = vertical.verticalBarWidth();
  EXPECT_EQ(query.remaining, QRect(0, 0, 300 - w, 200 - h));
  EXPECT_EQ(query.total, QSize(w, h));
  EXPECT_EQ(horizontal.geometry(), before);

  // A fresh record is needed, since the query has already shrunk its own rectangle.
  BarLayoutRecord layout{true, parent.rect(), QSize(0, 0)};
  horizontal.OnSizeParent(layout);
  EXPECT_EQ(horizontal.geometry(), QRect(0, 200 - h, 300 - w, h));

  // A buddy too wide for the bar is hidden instead of squeezing it; a narrow one takes its end.
  QWidget wide(&parent), narrow(&parent);
  // Of the 300 - w pixels in the strip, 290 would leave the bar fewer than 10.
  wide.setGeometry(0, 0, 290, 10);
  narrow.setGeometry(0, 0, 40, 10);
  horizontal.setWindowBefore(&wide);
  horizontal.setWindowAfter(&narrow);
  // Both buddies are shown first, so that a hidden one can be put down to the layout.
  wide.show();
  narrow.show();
  BarLayoutRecord again{true, parent.rect(), QSize(0, 0)};
  horizontal.OnSizeParent(again);
  EXPECT_TRUE(wide.isHidden());
  EXPECT_FALSE(narrow.isHidden());
  // The narrow buddy keeps its width of 40 but is stretched from 10 to the bar's height.
  EXPECT_EQ(narrow.geometry(), QRect(300 - w - 40, 200 - h, 40, h));
  // QRect::right() is the last pixel inside, so the bar ends one pixel before the buddy's left
  // edge.
  EXPECT_EQ(horizontal.geometry().right(), 300 - w - 40 - 1);
}

}  // namespace
}  // namespace velto::toolkit::testing
