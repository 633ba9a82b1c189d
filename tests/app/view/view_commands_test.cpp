#include "app/view/commands/view_commands.h"

#include <gtest/gtest.h>

#include <QTest>

#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/navigation/book_navigation.h"
#include "recording_parts.h"
#include "view_fixture.h"

using velto::platform::CommandUpdate;
using viewtest::ShownView;
namespace cmd = view_command;

namespace {

CommandUpdate stateOf(CSorvikView& view, int command) {
  CommandUpdate update(command);
  view.commandTarget().updateCommand(update);
  return update;
}

}  // namespace

// Choosing the current fit again returns to an explicit zoom without changing the page's size on screen; a zoom
// step that lands on the width fit checks Fit Width, and the largest zoom steps no further.
TEST(ViewCommands, FitsToggleAndZoomStepsFindTheFits) {
  ShownView shown(booktest::pagesDocument(4), 3);
  CSorvikView& view = shown.view();
  CPDFBook& book = shown.book();
  ASSERT_EQ(view.fitKind(), FitKind::kWidth);
  EXPECT_EQ(stateOf(view, cmd::kFitWidth).check(), CommandUpdate::Check::kChecked);
  const int zoom = book.GetZoomPercent();
  view.executeCommand(cmd::kFitWidth);
  EXPECT_EQ(view.fitKind(), FitKind::kNone);
  EXPECT_EQ(book.GetZoomPercent(), zoom);

  view.ApplyZoom(25);
  const int width = book.CalcZoomForFit(book.Navigation().CurrentPage(), 2);
  for (int i = 0; i < 40 && book.GetZoomPercent() < width; ++i) view.executeCommand(cmd::kZoomIn);
  if (book.GetZoomPercent() == width) {
    EXPECT_EQ(view.fitKind(), FitKind::kWidth);
  }
  view.ApplyZoom(6400);
  view.executeCommand(cmd::kZoomIn);
  EXPECT_EQ(book.GetZoomPercent(), 6400);

  view.executeCommand(cmd::kFitPage);
  shown.paint();
  EXPECT_EQ(view.fitKind(), FitKind::kPage);
  EXPECT_EQ(book.GetZoomPercent(), book.CalcZoomForFit(book.Navigation().SpreadStart(), 1));
  view.executeCommand(cmd::kZoom150);
  EXPECT_EQ(book.GetZoomPercent(), 150);
  EXPECT_EQ(view.fitKind(), FitKind::kNone);
}

// Leaving two pages for one while the right-hand page is current keeps that page; the modes take their initial fit.
TEST(ViewCommands, ViewModesKeepThePageAndTakeTheirFit) {
  ShownView shown(booktest::pagesDocument(8), 2);
  CSorvikView& view = shown.view();
  CPDFBook& book = shown.book();
  book.Navigation().GoToPage(5, true);
  ASSERT_NE(book.Navigation().SpreadStart(), 5);
  view.executeCommand(cmd::kSinglePage);
  EXPECT_EQ(book.GetViewMode(), 1);
  EXPECT_EQ(book.Navigation().CurrentPage(), 5);
  EXPECT_EQ(view.fitKind(), FitKind::kPage);
  EXPECT_EQ(stateOf(view, cmd::kSinglePage).check(), CommandUpdate::Check::kChecked);
  view.executeCommand(cmd::kOneColumn);
  EXPECT_EQ(book.GetViewMode(), 3);
  EXPECT_EQ(view.fitKind(), FitKind::kWidth);
  EXPECT_EQ(book.Navigation().CurrentPage(), 5);
}

// Escape deselects, stops the slide show and returns from a zoom tool to the hand, but keeps the text tool.
TEST(ViewCommands, EscapeReturnsToTheHandFromAnyToolButTheTextTool) {
  ShownView shown(booktest::pagesDocument(3), 1);
  CSorvikView& view = shown.view();
  view.executeCommand(cmd::kZoomInTool);
  ASSERT_EQ(view.toolId(), cmd::kZoomInTool);
  EXPECT_EQ(stateOf(view, cmd::kZoomInTool).check(), CommandUpdate::Check::kChecked);
  view.executeCommand(cmd::kSlideShow);
  EXPECT_TRUE(view.isSlideShowRunning());
  view.executeCommand(cmd::kEscape);
  EXPECT_EQ(view.toolId(), cmd::kHandTool);
  EXPECT_FALSE(view.isSlideShowRunning());
  view.executeCommand(cmd::kTextSelectTool);
  view.executeCommand(cmd::kEscape);
  EXPECT_EQ(view.toolId(), cmd::kTextSelectTool);
}

// The slide show turns a page per interval and starts again at the end when it repeats.
TEST(ViewCommands, SlideShowTurnsPagesAndRepeats) {
  ShownView shown(booktest::pagesDocument(2), 1);
  shown.host().viewSettings.slideShowInterval = 10;
  CSorvikView& view = shown.view();
  view.executeCommand(cmd::kSlideShow);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown.book().Navigation().CurrentPage() == 2; }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown.book().Navigation().CurrentPage() == 1; }, 3000));
  shown.host().viewSettings.slideShowRepeat = false;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isSlideShowRunning(); }, 3000));
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 2);
}

// Navigation enables by what the book can do; the skinned tool windows' numbers act as the commands they stand for.
TEST(ViewCommands, NavigationAndTheSkinNumbers) {
  ShownView shown(booktest::pagesDocument(3), 1);
  CSorvikView& view = shown.view();
  EXPECT_FALSE(stateOf(view, cmd::kPreviousPage).enabled());
  EXPECT_TRUE(stateOf(view, cmd::kNextPage).enabled());
  view.executeCommand(314);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 2);
  view.executeCommand(cmd::kLastPage);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 3);
  EXPECT_FALSE(stateOf(view, 315).enabled());
  view.executeCommand(312);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 1);
}

// Copy goes to the first layer that can copy; without one it is enabled only by selected words.
TEST(ViewCommands, CopyGoesToTheFirstLayerThatCan) {
  std::vector<std::string> log;
  ShownView shown(booktest::pagesDocument(2), 1);
  CSorvikView& view = shown.view();
  EXPECT_FALSE(stateOf(view, cmd::kCopy).enabled());
  auto layer = std::make_unique<viewtest::RecordingLayer>("A", log);
  layer->canCopy = true;
  view.appendLayer(std::move(layer));
  EXPECT_TRUE(stateOf(view, cmd::kCopy).enabled());
  view.executeCommand(cmd::kCopy);
  EXPECT_EQ(log.back(), "A copy");
}

// The page-turn options change the book and lay it out again.
TEST(ViewCommands, PageTurnOptionsReachTheBook) {
  ShownView shown(booktest::pagesDocument(6), 2);
  CSorvikView& view = shown.view();
  CPDFBook& book = shown.book();
  view.executeCommand(cmd::kVerticalTurn);
  EXPECT_EQ(book.GetPageTurnDirection(), 2);
  EXPECT_EQ(stateOf(view, cmd::kVerticalTurn).check(), CommandUpdate::Check::kChecked);
  const bool rtl = book.IsRightToLeft();
  view.executeCommand(cmd::kRightToLeft);
  EXPECT_NE(book.IsRightToLeft(), rtl);
  const bool left = book.StartsAtLeft();
  view.executeCommand(cmd::kFirstPageAlone);
  EXPECT_NE(book.StartsAtLeft(), left);
  view.executeCommand(cmd::kPageTurnAnimation);
  EXPECT_NE(book.GetPageTurnMode(), 0);
  view.executeCommand(cmd::kNoPageTurnAnimation);
  EXPECT_EQ(book.GetPageTurnMode(), 0);
}

// After a zoom the paint shows stand-ins and arms the catch-up timer; the catch-up paint renders nothing itself, and
// the finished renders repaint until the picture is whole and the view records it.
TEST(ViewCommands, CatchUpPaintQueuesAndFinishedRendersRepaint) {
  ShownView shown(booktest::pagesDocument(3), 3);
  CSorvikView& view = shown.view();
  const int entries = view.history().count();
  view.ApplyZoom(170);
  view.viewport()->repaint();
  EXPECT_GE(shown.book().PageDrawing().GetPlaceholderCount(), 2);
  EXPECT_TRUE(view.isWindowTimerActive(CSorvikView::kRepaintTimer));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown.book().PageDrawing().GetPlaceholderCount() == 0; }, 10000));
  EXPECT_FALSE(view.isWindowTimerActive(CSorvikView::kRepaintTimer));
  EXPECT_EQ(view.history().count(), entries + 1);
}
