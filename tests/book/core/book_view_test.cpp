/*
 * Tests how a book's view passes notifications to its window and how the argument of a
 * notification carries its data. The view sends some codes and waits for the answer, posts others
 * and does neither without a window; a recording window keeps each call for comparison. NotifyArg
 * holds a plain number, a reason with an item, or an object of its own. The enum values are pinned
 * as well.
 */
#include "book/core/notify/book_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/core/facade/pdf_book.h"

namespace {

// A window that records what it is told and answers a fixed scroll position.
class RecordingWindow : public BookWindow {
 public:
  struct Call {
    BookNotification code;
    NotifyArg arg;
    bool posted;
  };

  // The fixed 7 differs from the 0 a view returns without a window, so a test can tell that the
  // answer came from here.
  std::int64_t send(BookNotification code, const NotifyArg& arg) override {
    calls.push_back({code, arg, false});
    return 7;
  }
  bool post(BookNotification code, NotifyArg arg) override {
    calls.push_back({code, std::move(arg), true});
    return true;
  }
  void invalidate() override { ++invalidations; }
  QSize clientSize() const override { return {640, 480}; }
  // Both values exceed 65535, so a position cut to 16 bits would show. The counter is mutable
  // because this query is const.
  QPoint scrollPosition() const override {
    ++scrollQueries;
    return {300000, 70000};
  }

  std::vector<Call> calls;
  int invalidations = 0;
  mutable int scrollQueries = 0;
};

TEST(BookView, WithoutWindowEveryCallIsANoOp) {
  CPDFBookView view;
  EXPECT_EQ(view.SendNotify(BookNotification::kCurrentPage, 3), 0);
  EXPECT_FALSE(view.PostNotify(BookNotification::kThumbnailReady, 3));
  EXPECT_EQ(view.NotifyCurrentPage(2), 0);
  EXPECT_EQ(view.GetScrollX(), 0);
  EXPECT_EQ(view.GetScrollY(), 0);
  view.Invalidate();
  // The tool is still stored, though nobody hears of it.
  EXPECT_FALSE(view.SetCurrentTool(9));
  // SetCurrentTool() returned false as nothing could be posted, yet the value is kept.
  EXPECT_EQ(view.GetCurrentTool(), 9);
}

TEST(BookView, CallsReachTheWindowWithTheirCodes) {
  RecordingWindow window;
  CPDFBookView view;
  view.SetWindow(&window);

  EXPECT_EQ(view.NotifyCurrentPage(4), 7);
  EXPECT_EQ(view.NotifyVisibleRange(5), 7);
  EXPECT_EQ(view.NotifySelection(1), 7);
  EXPECT_TRUE(view.PostThumbnailReady(6));
  EXPECT_TRUE(view.PostBookmarksChanged(NotifyArg::all(notify_reason::kSelectAndShow)));
  EXPECT_TRUE(view.SetCurrentTool(12345));
  view.Invalidate();

  struct Expected {
    BookNotification code;
    std::int64_t number;
    bool posted;
  };
  // The order is that of the calls above. An argument for all items reads as the number -1, and
  // changing the tool is posted, not sent.
  const Expected expected[] = {
      {BookNotification::kCurrentPage, 4, false},      {BookNotification::kVisibleRange, 5, false},
      {BookNotification::kSelection, 1, false},        {BookNotification::kThumbnailReady, 6, true},
      {BookNotification::kBookmarksChanged, -1, true}, {BookNotification::kToolChanged, 12345, true},
  };
  // Sizes must agree before the loop indexes both lists. Invalidate() adds no entry, being counted
  // on its own.
  ASSERT_EQ(window.calls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(window.calls[i].code, expected[i].code) << i;
    EXPECT_EQ(window.calls[i].arg.number(), expected[i].number) << i;
    EXPECT_EQ(window.calls[i].posted, expected[i].posted) << i;
  }
  EXPECT_EQ(window.invalidations, 1);
  EXPECT_EQ(view.GetCurrentTool(), 12345);
}

TEST(BookView, ScrollPositionAsksTheWindowOnlyWhenNotCached) {
  RecordingWindow window;
  CPDFBookView view;
  view.SetWindow(&window);
  // Positions beyond 16 bits come through whole.
  EXPECT_EQ(view.GetScrollX(), 300000);
  EXPECT_EQ(view.GetScrollY(), 70000);
  // Each coordinate asks the window once, and nothing is cached by asking.
  EXPECT_EQ(window.scrollQueries, 2);

  // Zero is a valid cached position: only kNotCached makes the view ask again.
  view.SetCachedScroll(0, 12);
  EXPECT_EQ(view.GetScrollX(), 0);
  EXPECT_EQ(view.GetScrollY(), 12);
  EXPECT_EQ(window.scrollQueries, 2);

  view.SetCachedScroll(CPDFBookView::kNotCached, CPDFBookView::kNotCached);
  EXPECT_EQ(view.GetScrollX(), 300000);
  // One more query, since only the x position was read after the cache was cleared.
  EXPECT_EQ(window.scrollQueries, 3);
}

// An item may be larger than the low 16 bits of the old packed form. There 0xffff meant all items,
// so packed(kAdded, 65535) must stay item 65535 while the raw number 0x500000 | 0xffff still reads
// as all.
TEST(NotifyArg, ReasonAndItemArriveIntactAtAnySize) {
  struct Case {
    NotifyArg arg;
    std::uint32_t reason;
    std::int64_t item;
  };
  const Case cases[] = {
      {NotifyArg::packed(notify_reason::kAttachmentOpen, 70000), 0x900000, 70000},
      {NotifyArg::packed(notify_reason::kAdded, 65535), 0x100000, 65535},
      {NotifyArg::packed(notify_reason::kDeleted, 3), 0x200000, 3},
      {NotifyArg::all(notify_reason::kLoadingState), 0xa00000, NotifyArg::kAllItems},
      // The old packed numbers read as before.
      {NotifyArg(0x300000 | 12), 0x300000, 12},
      {NotifyArg(0x500000 | 0xffff), 0x500000, NotifyArg::kAllItems},
      {NotifyArg(-1), 0, NotifyArg::kAllItems},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.arg.reason(), c.reason) << c.arg.number();
    EXPECT_EQ(c.arg.item(), c.item) << c.arg.number();
  }
  EXPECT_FALSE(NotifyArg::packed(notify_reason::kAdded, 65535).isAll());
}

TEST(NotifyArg, PostedObjectsAreOwnedByTheArgument) {
  RecordingWindow window;
  CPDFBookView view;
  view.SetWindow(&window);
  {
    // The string dies at the end of this block, before the recorded call is read, so the argument
    // must hold its own copy.
    std::string text = "12 of 40 pages";
    view.PostNotify(BookNotification::kDownloadProgress, NotifyArg::object(text));
  }
  ASSERT_EQ(window.calls.size(), 1u);
  const std::string* text = window.calls[0].arg.object<std::string>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, "12 of 40 pages");
  // Asking for a type other than the stored one gives null instead of a wrong cast.
  EXPECT_EQ(window.calls[0].arg.object<int>(), nullptr);
}

// Inserting or reordering enumerators would shift the numbers; these samples from several ranges
// catch that.
TEST(BookNotification, CodesKeepTheirNumbers) {
  EXPECT_EQ(static_cast<int>(BookNotification::kAnnotsChanged), 11);
  EXPECT_EQ(static_cast<int>(BookNotification::kAttachmentsChanged), 50);
  EXPECT_EQ(static_cast<int>(BookNotification::kQueryScrollY), 2050);
  EXPECT_EQ(static_cast<int>(BookNotification::kBookDestroyed), 3072);
  EXPECT_EQ(static_cast<int>(BookNotification::kSetAnnotFillColor), 3605);
}

}  // namespace
