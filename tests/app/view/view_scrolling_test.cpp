#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "app/view/commands/view_commands.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "view_fixture.h"

using viewtest::ShownView;

namespace {

void wheel(CSorvikView& view, int delta, QPoint at = {200, 200}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = view.viewport();
  QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(target, &event);
  viewtest::settle();
}

void key(CSorvikView& view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(&view, static_cast<Qt::Key>(key), modifiers);
  viewtest::settle();
}

}  // namespace

// A letter page at 200 % is taller than the window: Page Down walks down it a window at a time, then turns to the
// top of the next page; Page Up from there shows the bottom of the previous page.
TEST(ViewScrolling, PageDownScrollsThroughTheZoomedPageThenTurnsIt) {
  ShownView shown(booktest::pagesDocument(3), 1);
  CSorvikView& view = shown.view();
  view.setFocus();
  view.ApplyZoom(200);
  shown.paint();
  ASSERT_TRUE(view.showsVerticalScrollBar());
  const int bottom = view.verticalScrollBar()->maximum();
  int steps = 0;
  while (shown.scroll().y() < bottom && steps < 20) {
    const int before = shown.scroll().y();
    key(view, Qt::Key_PageDown);
    EXPECT_EQ(shown.book().Navigation().CurrentPage(), 1);
    EXPECT_EQ(shown.scroll().y(), std::min(bottom, before + view.clientSize().height()));
    ++steps;
  }
  EXPECT_GT(steps, 1);
  key(view, Qt::Key_PageDown);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 2);
  EXPECT_EQ(shown.scroll().y(), shown.book().GetPageWindowRect(2).y());
  EXPECT_EQ(shown.book().GetZoomPercent(), 200);

  // The first press takes the margin above the page, the next one goes back.
  key(view, Qt::Key_PageUp);
  EXPECT_EQ(shown.scroll().y(), 0);
  key(view, Qt::Key_PageUp);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 1);
  EXPECT_EQ(shown.scroll().y(), view.verticalScrollBar()->maximum());
}

// In one column the wheel moves by lines, also across the border between two pages: the current page follows what
// is shown, and the position never jumps to a page's top.
TEST(ViewScrolling, WheelInOneColumnCrossesPageBordersWithoutAJump) {
  ShownView shown(booktest::pagesDocument(4, 612, 400), 3);
  CSorvikView& view = shown.view();
  const int border = shown.book().GetPageWindowRect(2).y();
  int steps = 0;
  while (shown.book().Navigation().CurrentPage() < 2 || shown.scroll().y() < border + 100) {
    const int before = shown.scroll().y();
    wheel(view, -120);
    shown.paint();
    ASSERT_EQ(shown.scroll().y(), before + QApplication::wheelScrollLines() * 20) << "step " << steps;
    ASSERT_LT(++steps, 200);
  }
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 2);
}

// A touchpad's small deltas add up: eight of 15 scroll as far as one notch of 120.
TEST(ViewScrolling, SmallWheelDeltasAddUpToLines) {
  ShownView shown(booktest::pagesDocument(4, 612, 400), 3);
  CSorvikView& view = shown.view();
  const int start = shown.scroll().y();
  wheel(view, -15);
  EXPECT_EQ(shown.scroll().y(), start) << "less than a line waits";
  for (int i = 1; i < 8; ++i) wheel(view, -15);
  EXPECT_EQ(shown.scroll().y(), start + QApplication::wheelScrollLines() * 20);
}

// However many lines a notch scrolls, each gathered piece scrolls a whole line, and none is lost.
TEST(ViewScrolling, SmallWheelDeltasScrollWithAnyLinesPerNotch) {
  ShownView shown(booktest::pagesDocument(4, 612, 400), 3);
  CSorvikView& view = shown.view();
  const int saved = QApplication::wheelScrollLines();
  QApplication::setWheelScrollLines(7);
  const int start = shown.scroll().y();
  for (int i = 0; i < 24; ++i) wheel(view, -5);
  QApplication::setWheelScrollLines(saved);
  // 120 in pieces of 5: seven lines of 20 pixels, as one notch would scroll.
  EXPECT_EQ(shown.scroll().y(), start + 7 * 20);
}

// A page that fits the window turns for a whole notch, not for each line's worth of a touchpad's deltas; a mouse
// still turns one page per notch.
TEST(ViewScrolling, FittedPageTurnsOncePerNotchOfSmallDeltas) {
  ShownView shown(booktest::pagesDocument(5), 1);
  CSorvikView& view = shown.view();
  ASSERT_FALSE(view.showsVerticalScrollBar());
  for (int i = 0; i < 8; ++i) wheel(view, -15);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 2);
  wheel(view, -120);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 3);
  wheel(view, 120);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 2);
}

// Ctrl with the wheel zooms by the book's steps and keeps the page point under the mouse where it was.
TEST(ViewScrolling, ControlWheelZoomsAboutThePointUnderTheMouse) {
  ShownView shown(booktest::pagesDocument(3), 3);
  CSorvikView& view = shown.view();
  view.ApplyZoom(100);
  view.ScrollTo(0, 300);
  shown.paint();
  const QPoint mouse(300, 250);
  int page = -1;
  const QPointF before = shown.book().Coords().WindowToPagePoint(&page, mouse);
  const int zoom = shown.book().GetZoomPercent();
  wheel(view, 120, mouse, Qt::ControlModifier);
  EXPECT_GT(shown.book().GetZoomPercent(), zoom);
  EXPECT_EQ(view.fitKind(), FitKind::kNone);
  int after_page = page;
  const QPointF after = shown.book().Coords().WindowToPagePoint(&after_page, mouse);
  EXPECT_EQ(after_page, page);
  EXPECT_NEAR(after.x(), before.x(), 1.0);
  EXPECT_NEAR(after.y(), before.y(), 1.0);

  // At the largest zoom a further step up keeps it.
  view.ApplyZoom(6400);
  wheel(view, 120, mouse, Qt::ControlModifier);
  EXPECT_EQ(shown.book().GetZoomPercent(), 6400);
}

// Fit Width follows the window: wider makes the zoom larger, and a quarter turn fits the turned page's width.
TEST(ViewScrolling, FitWidthFollowsResizeAndRotation) {
  ShownView shown(booktest::pagesDocument(3, 612, 792), 3);
  CSorvikView& view = shown.view();
  ASSERT_EQ(view.fitKind(), FitKind::kWidth);
  CPDFBook& book = shown.book();
  const int narrow = book.GetZoomPercent();
  EXPECT_EQ(narrow, book.CalcZoomForFit(book.Navigation().CurrentPage(), 2));
  view.resize(1200, 600);
  shown.paint();
  const int wide = book.GetZoomPercent();
  EXPECT_GT(wide, narrow);
  EXPECT_EQ(wide, book.CalcZoomForFit(book.Navigation().CurrentPage(), 2));

  view.executeCommand(view_command::kRotateClockwise);
  shown.paint();
  EXPECT_LT(book.GetZoomPercent(), wide) << "the turned page is wider";
  EXPECT_EQ(book.GetZoomPercent(), book.CalcZoomForFit(book.Navigation().CurrentPage(), 2));
  EXPECT_EQ(view.fitKind(), FitKind::kWidth);
}

// A middle click starts panning: the page moves towards the pointer while it is away from the origin, and the next
// click ends it without reaching the layers.
TEST(ViewScrolling, MiddleClickPansUntilTheNextClick) {
  ShownView shown(booktest::pagesDocument(4), 3);
  CSorvikView& view = shown.view();
  QTest::mouseClick(view.viewport(), Qt::MiddleButton, Qt::NoModifier, {300, 300});
  ASSERT_TRUE(view.isPanning());
  const int start = shown.scroll().y();
  QTest::mouseMove(view.viewport(), {300, 400});
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown.scroll().y() > start + 50; }, 3000));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, {300, 400});
  EXPECT_FALSE(view.isPanning());
  const int stopped = shown.scroll().y();
  QTest::qWait(60);
  EXPECT_EQ(shown.scroll().y(), stopped);
}

// With page turning on, the next page comes by the book's animation, driven by the window's timer.
TEST(ViewScrolling, PageTurnAnimationRunsOnTheWindowsTimer) {
  ShownView shown(booktest::pagesDocument(3), 1);
  shown.book().SetPageTurnMode(2);
  shown.view().executeCommand(view_command::kNextPage);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        shown.paint();
        return shown.book().Navigation().CurrentPage() == 2 && !shown.book().PageTurn().Tool();
      },
      5000));
}
