#include <gtest/gtest.h>

#include <QTest>

#include "book/core/context/book_type.h"
#include "book/net/book_download.h"
#include "book/net/net_test_support.h"
#include "book/net/streamed_book.h"
#include "view_fixture.h"

namespace {

// A document read over the network starts its download once it has been shown: right after its first paint, never
// inside it, and the view then carries the download to its end, when the download's window closes.
TEST(ViewDownload, AStreamedDocumentDownloadsAfterItsFirstPaintThreads) {
  viewtest::ensureApplication();
  booktest::BookSurroundings surroundings;
  net_test::StreamedBook streamed;
  ASSERT_TRUE(streamed.open());
  FakeBookPrompts& prompts = streamed.prompts;
  CPDFBook* book = streamed.book.get();
  ASSERT_EQ(prompts.progress.size(), 1u);  // the open's own window

  viewtest::FakeViewHost host;
  CSorvikView view;
  view.setHost(&host);
  view.resize(600, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.AttachBook(book);
  view.viewport()->repaint();
  EXPECT_EQ(prompts.progress.size(), 1u);

  EXPECT_TRUE(QTest::qWaitFor([&] { return book->GetHttpStreamState() == HttpStreamState::kDownloaded; }, 10000));
  ASSERT_EQ(prompts.progress.size(), 2u);
  EXPECT_EQ(prompts.progress[1]->closeLabel, "Close");
  EXPECT_TRUE(prompts.progress[1]->closed);
  book->StopBackgroundWork();
  view.AttachBook(nullptr);
}

}  // namespace
