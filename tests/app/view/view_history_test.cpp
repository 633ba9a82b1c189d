#include "app/view/history/view_history.h"

#include <gtest/gtest.h>

#include "app/view/commands/view_commands.h"
#include "book/layout/navigation/book_navigation.h"
#include "view_fixture.h"

using viewtest::ShownView;

namespace {

std::unique_ptr<CPageViewInfo> entryOnPage(int page) {
  auto entry = CPageViewInfo::Create();
  entry->page = page;
  return entry;
}

}  // namespace

// Back after three entries goes to the second; a new entry then drops the third.
TEST(ViewHistoryManager, PushAfterBackDropsTheEntriesAhead) {
  CViewHistoryManager history;
  EXPECT_FALSE(history.CanGoBack());
  for (int page = 1; page <= 3; ++page) history.Push(entryOnPage(page));
  ASSERT_NE(history.Back(), nullptr);
  EXPECT_EQ(history.current()->page, 2);
  EXPECT_TRUE(history.CanGoForward());
  history.Push(entryOnPage(9));
  EXPECT_EQ(history.count(), 3);
  EXPECT_FALSE(history.CanGoForward());
  EXPECT_EQ(history.current()->page, 9);
  history.setNavigating(true);
  history.Push(entryOnPage(10));
  EXPECT_EQ(history.count(), 3) << "nothing is recorded while an entry is restored";
  history.Clear();
  EXPECT_EQ(history.cursor(), -1);
  EXPECT_EQ(history.Back(), nullptr);
}

// At an explicit zoom a scroll of less than half a window adds nothing and a longer one adds an entry; in a fitted
// view scrolling alone adds nothing while a new page does.
TEST(ViewHistory, RecordsLongScrollsAtAZoomAndPageChangesInAFit) {
  ShownView shown(booktest::pagesDocument(10), 3);
  CSorvikView& view = shown.view();
  view.ApplyZoom(100);
  shown.paint();
  const int start = view.history().count();
  const int half = view.clientSize().height() / 2;
  view.ScrollTo(0, shown.scroll().y() + half - 10);
  shown.paint();
  EXPECT_EQ(view.history().count(), start);
  view.ScrollTo(0, shown.scroll().y() + half + 10);
  shown.paint();
  EXPECT_EQ(view.history().count(), start + 1);

  view.executeCommand(view_command::kFitWidth);
  shown.book().Navigation().GoToPage(3, true);
  shown.paint();
  const int fitted = view.history().count();
  view.ScrollTo(0, shown.scroll().y() + half + 10);
  shown.paint();
  ASSERT_EQ(shown.book().Navigation().CurrentPage(), 3);
  EXPECT_EQ(view.history().count(), fitted);
  shown.book().Navigation().GoToPage(7, true);
  shown.paint();
  EXPECT_EQ(view.history().count(), fitted + 1);
  EXPECT_EQ(view.history().current()->page, 7);
}

// Back restores without recording itself, and attaching the book again empties the history.
TEST(ViewHistory, RestoringRecordsNothingAndAttachingEmptiesIt) {
  ShownView shown(booktest::pagesDocument(10), 1);
  CSorvikView& view = shown.view();
  shown.book().Navigation().GoToPage(4, true);
  shown.paint();
  shown.book().Navigation().GoToPage(8, true);
  shown.paint();
  const int count = view.history().count();
  ASSERT_GE(count, 3);
  view.executeCommand(view_command::kBack);
  shown.paint();
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 4);
  EXPECT_EQ(view.history().count(), count);
  view.AttachBook(&shown.book());
  EXPECT_EQ(view.history().count(), 0);
  velto::platform::CommandUpdate back(view_command::kBack);
  view.commandTarget().updateCommand(back);
  EXPECT_FALSE(back.enabled());
}

// In two-page mode an entry made on the right-hand page brings back its point on that page, not on the left one.
TEST(ViewHistory, RestoresTheEntrysPointOnItsOwnPage) {
  ShownView shown(booktest::pagesDocument(10), 2);
  CSorvikView& view = shown.view();
  CPDFBook& book = shown.book();
  view.ApplyZoom(300);
  book.Navigation().GoToPage(5, true);
  // The point at the top left lies on the right-hand page of the spread.
  const QRect right = book.GetPageWindowRect(5);
  view.ScrollTo(right.x() + 100, right.y() + 200);
  shown.paint();
  ASSERT_EQ(book.Navigation().CurrentPage(), 5);
  ASSERT_NE(book.Navigation().SpreadStart(), 5);
  const QPoint before = shown.scroll();
  auto entry = view.NewPageViewInfo(view.clientSize(), before);
  book.Navigation().GoToPage(9, true);
  view.ApplyZoom(100);
  view.RestoreViewInfo(*entry, true);
  EXPECT_EQ(book.Navigation().CurrentPage(), 5);
  EXPECT_EQ(book.GetZoomPercent(), 300);
  EXPECT_NEAR(shown.scroll().x(), before.x(), 1);
  EXPECT_NEAR(shown.scroll().y(), before.y(), 1);
}
