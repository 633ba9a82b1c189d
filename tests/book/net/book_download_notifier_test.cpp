/*
 * Checks what becomes of a download notice with and without a window bound to the context's view.
 * Posted notices wait in the fake window until deliverPosted runs them, and its call log then
 * shows their codes, numbers and text.
 */
#include <gtest/gtest.h>

#include "book/net/book_download.h"
#include "support/book/fake_book_window.h"
#include "support/book/small_book_context.h"

namespace {

// The download's notices reach whichever window the book has bound, posted, with their own copy of the text.
TEST(BookDownloadNotifier, PostsProgressAndEndToTheBoundWindow) {
  SmallBookContext context;
  BookDownloadNotifier notifier(context);
  // Must leave no trace: if this notice were kept for later, two deliveries below would become
  // three.
  notifier.postNotify(DownloadNotice::Progress, 10, "no window yet");

  FakeBookWindow window;
  context.view().SetWindow(&window);
  notifier.postNotify(DownloadNotice::Progress, 42, "42 % of 1 MB");
  notifier.postNotify(DownloadNotice::Finished, DownloadNotifyTarget::kDownloadComplete, "");

  ASSERT_EQ(window.deliverPosted(), 2);
  const std::vector<FakeBookWindow::Call> calls = window.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].posted);
  EXPECT_EQ(calls[0].code, BookNotification::kDownloadProgress);
  EXPECT_EQ(calls[0].arg.number(), 42);
  ASSERT_NE(calls[0].arg.object<QString>(), nullptr);
  EXPECT_EQ(*calls[0].arg.object<QString>(), "42 % of 1 MB");
  EXPECT_TRUE(calls[1].posted);
  EXPECT_EQ(calls[1].code, BookNotification::kDownload);
  EXPECT_EQ(calls[1].arg.number(), DownloadNotifyTarget::kDownloadComplete);
  // Unbinds first, since the window is destroyed before the context.
  context.view().SetWindow(nullptr);
}

}  // namespace
