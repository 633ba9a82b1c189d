/*
 * Exercises the popup that expands an item's content over a widget, first with a recording owner
 * and then through a grid. Popup takes a rectangle in the owner's coordinates; the owner paints
 * the content when an ItemContentPaintEvent asks it to, and presses and drops on the popup are
 * passed on. Owner and Target record what arrives, so the tests can compare exact positions and
 * window pointers. The tests that call Popup themselves pass kNoCapture, while ExpandingGrid
 * leaves it out and shows the popup from the grid's expand timer.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <vector>

#include "grid_test_support.h"
#include "toolkit/grids/content_expand/content_expand_wnd.h"
#include "toolkit/grids/grid_base/grid_base_wnd.h"

namespace velto::toolkit::testing {
namespace {

using W = CExtContentExpandWnd;

// An owner that records the input passed on to it and paints what it is asked to.
class Owner : public QWidget {
 public:
  std::vector<std::pair<QEvent::Type, QPoint>> input;
  int paintRequests = 0;

 protected:
  void mousePressEvent(QMouseEvent* e) override { input.emplace_back(e->type(), e->position().toPoint()); }
  void mouseMoveEvent(QMouseEvent* e) override { input.emplace_back(e->type(), e->position().toPoint()); }
  bool event(QEvent* e) override {
    if (e->type() == ItemContentPaintEvent::eventType()) {
      auto* request = static_cast<ItemContentPaintEvent*>(e);
      ++paintRequests;
      request->request->dc->fillRect(request->request->rect, Qt::blue);
      // Tells the sender that the content was drawn. For a widget without such a handler
      // SendItemContentPaintRequest gives false, as the silent widget further down shows.
      request->painted = true;
      return true;
    }
    return QWidget::event(e);
  }
};

// A drop target that remembers the window it was handed.
struct Target : OleDropTarget {
  QWidget* window = nullptr;
  int drops = 0;
  unsigned OnDragEnter(QWidget* w, const QMimeData*, unsigned, QPoint) override {
    window = w;
    return drop_effect::kCopy;
  }
  bool OnDrop(QWidget* w, const QMimeData*, unsigned, QPoint) override {
    window = w;
    ++drops;
    return true;
  }
};

TEST(ContentExpandTest, DefaultOptionsForwardPressesAndCloseButNotMoves) {
  Owner owner;
  owner.resize(300, 200);
  ASSERT_TRUE(showActive(&owner));
  W popup;
  ASSERT_TRUE(popup.Popup(QRect(40, 30, 100, 20), &owner, W::kDefaultOptions | W::kNoCapture));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  // The rectangle was given in the owner's coordinates, so its corner is mapped to the screen
  // while the size stays 100 by 20.
  EXPECT_EQ(popup.geometry(), QRect(owner.mapToGlobal(QPoint(40, 30)), QSize(100, 20)));
  // The content came from the owner.
  const QImage picture = popup.grab().toImage();
  EXPECT_GT(owner.paintRequests, 0);
  EXPECT_EQ(picture.pixelColor(50, 10), QColor(Qt::blue));

  ASSERT_TRUE(restPointer(&popup, QPoint(10, 5)));
  EXPECT_TRUE(owner.input.empty());
  EXPECT_TRUE(popup.isShown());
  QTest::mousePress(&popup, Qt::LeftButton, {}, QPoint(10, 5));
  ASSERT_EQ(owner.input.size(), 1u);
  EXPECT_EQ(owner.input[0].first, QEvent::MouseButtonPress);
  // The popup's offset is added back: (10, 5) in the popup plus its corner (40, 30) gives (50, 35)
  // in the owner.
  EXPECT_EQ(owner.input[0].second, QPoint(50, 35));
  EXPECT_FALSE(popup.isShown());
  // The button goes up again, so that no later test starts with it held.
  QTest::mouseRelease(&owner, Qt::LeftButton, {}, QPoint(50, 35));
}

TEST(ContentExpandTest, MarkersShapesAndReplacement) {
  Owner owner;
  owner.resize(300, 200);
  ASSERT_TRUE(showActive(&owner));
  W popup;
  ASSERT_TRUE(popup.Popup(QRect(50, 50, 0, 40), &owner, W::kArrowHeads | W::kNoCapture));
  EXPECT_TRUE(popup.state() & W::kVerticalMarker);
  // A width of zero makes the marker vertical: 40 pixels of height plus 12 at either end give 64,
  // and the marker is 12 wide.
  EXPECT_EQ(popup.geometry().size(), QSize(12, 64));
  EXPECT_FALSE(popup.decorationRegion().isEmpty());
  EXPECT_EQ(popup.windowRegion(), popup.decorationRegion());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  EXPECT_EQ(popup.grab().toImage().pixelColor(6, 2), QColor(255, 0, 0));
  const WId first = popup.winId();

  ASSERT_TRUE(popup.Popup(QRect(20, 100, 120, 0), &owner, W::kArrowHeads | W::kDotted | W::kNoCapture));
  EXPECT_FALSE(popup.state() & W::kVerticalMarker);
  // The same sum lying down: 120 + 2 * 12 = 144.
  EXPECT_EQ(popup.geometry().size(), QSize(144, 12));
  // A second Popup without a Dismiss in between puts up another native window, so a window id kept
  // from the first showing is stale.
  EXPECT_NE(popup.winId(), first);

  // With the item cut out, only the decorations are part of the window.
  ASSERT_TRUE(
      popup.Popup(QRect(60, 60, 80, 30), &owner, W::kContentMode | W::kArrowHeads | W::kCutOutItem | W::kNoCapture));
  EXPECT_FALSE(popup.windowRegion().contains(popup.shapeRect().center()));
  EXPECT_TRUE(popup.windowRegion().contains(QPoint(1, 1)));
  QTest::qWait(50);
  const QPoint middle = owner.mapToGlobal(QPoint(100, 75));
  // The item starts at (60, 60) and is 80 by 30, so its middle is (100, 75); through the hole
  // there the owner is found and not the popup.
  EXPECT_EQ(QApplication::widgetAt(middle), &owner);
  popup.Dismiss();
  EXPECT_FALSE(popup.isShown());
  EXPECT_EQ(popup.options(), W::kDefaultOptions);
}

TEST(ContentExpandTest, AnOwnerThatGoesAwayTakesThePopupDownButNotItsHolder) {
  W popup;
  auto* owner = new Owner;
  owner->resize(200, 100);
  ASSERT_TRUE(showActive(owner));
  ASSERT_TRUE(popup.Popup(QRect(10, 10, 50, 20), owner, W::kDefaultOptions | W::kNoCapture));
  // Without a Qt parent the popup is not deleted along with its owner, which matters because here
  // it lives on the stack.
  EXPECT_EQ(popup.parent(), nullptr);
  delete owner;
  EXPECT_FALSE(popup.isShown());
  EXPECT_EQ(popup.owner(), nullptr);
  // The popup can still be shown for someone else.
  Owner next;
  next.resize(200, 100);
  ASSERT_TRUE(showActive(&next));
  EXPECT_TRUE(popup.Popup(QRect(10, 10, 50, 20), &next, W::kDefaultOptions | W::kNoCapture));
  popup.Dismiss();
}

TEST(ContentExpandTest, PaintRequestsAndDropsReachTheRightWindow) {
  Owner owner;
  QImage image(20, 20, QImage::Format_ARGB32);
  QPainter dc(&image);
  // An empty rectangle counts as done, although the owner is not asked to paint.
  EXPECT_TRUE(SendItemContentPaintRequest(&owner, dc, QRect()));
  EXPECT_EQ(owner.paintRequests, 0);
  EXPECT_TRUE(SendItemContentPaintRequest(&owner, dc, QRect(2, 2, 5, 5)));
  EXPECT_EQ(owner.paintRequests, 1);
  QWidget silent;
  EXPECT_FALSE(SendItemContentPaintRequest(&silent, dc, QRect(2, 2, 5, 5)));
  dc.end();

  owner.resize(200, 100);
  ASSERT_TRUE(showActive(&owner));
  Target target;
  W popup;
  // The last argument picks the window the target is given: false hands over the popup, true the
  // owner.
  ASSERT_TRUE(popup.Popup(QRect(10, 10, 50, 20), &owner, W::kDefaultOptions | W::kNoCapture, &target, false));
  QMimeData data;
  data.setText("x");
  QDragEnterEvent enter(QPoint(3, 3), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&popup, &enter);
  EXPECT_EQ(target.window, &popup);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(3, 3), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&popup, &drop);
  EXPECT_EQ(target.drops, 1);

  ASSERT_TRUE(popup.Popup(QRect(10, 10, 50, 20), &owner, W::kDefaultOptions | W::kNoCapture, &target, true));
  QDragEnterEvent again(QPoint(3, 3), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&popup, &again);
  EXPECT_EQ(target.window, &owner);
}

// A grid whose data cells show the popup when the pointer rests on them.
class ExpandingGrid : public CExtGridBaseWnd {
 public:
  bool StartExpandTimer(const GridHitInfo& info, int delay) override {
    // A real delay goes to the base class, which starts the timer; a delay of 0 means show now.
    // The test below sees both: the timer runs first and the popup comes later.
    if (delay != 0) return CExtGridBaseWnd::StartExpandTimer(info, delay);
    return contentExpandWnd().Popup(info.cellRect, this, CExtContentExpandWnd::kDefaultOptions);
  }
};

TEST(ContentExpandTest, RestingOnACellShowsThePopupAndThePointerMayEnterIt) {
  ExpandingGrid grid;
  grid.ModifyItemStyle(CExtGridBaseWnd::kSelectCells, 0, false);
  grid.ModifyItemStyleEx(CExtGridBaseWnd::kExpandData | CExtGridBaseWnd::kHoverData | CExtGridBaseWnd::kHoverCell, 0,
                         false);
  grid.SetColumnCount(4, false);
  grid.SetRowCount(4, false);
  grid.resize(300, 200);
  grid.UpdateScrollBars();
  ASSERT_TRUE(showActive(&grid));
  // Middle of the cell in column 1, row 1: cells are 60 by 24 here, so it covers x 60 to 119 and y
  // 24 to 47.
  const QPoint inCell(90, 36);
  ASSERT_TRUE(restPointer(&grid, inCell));
  EXPECT_TRUE(grid.IsGridTimerActive(CExtGridBaseWnd::kTimerExpandDelay));
  EXPECT_FALSE(grid.contentExpandWnd().isShown());
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.contentExpandWnd().isShown(); }, 5000));
  EXPECT_EQ(grid.contentExpandWnd().geometry(), QRect(grid.mapToGlobal(QPoint(60, 24)), QSize(60, 24)));
  EXPECT_FALSE(grid.hoverInfo().IsEmpty());
  // The pointer moves into the popup: the grid is left, but the hover stays.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&grid, &leave);
  // Gives the grid time to drop the hover, so that a late reset would fail the checks below.
  QTest::qWait(60);
  EXPECT_FALSE(grid.hoverInfo().IsEmpty());
  EXPECT_TRUE(grid.contentExpandWnd().isShown());
  // Once the pointer is elsewhere the popup goes.
  ASSERT_TRUE(placePointer(grid.mapToGlobal(QPoint(280, 190)) + QPoint(200, 200)));
  // Polled with a limit, since the popup goes some time after the pointer has left.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !grid.contentExpandWnd().isShown(); }, 5000));
}

}  // namespace
}  // namespace velto::toolkit::testing
