#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "../default_engine_settings.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/jobs/book_jobs.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_window.h"

namespace {

// A page window that notes whether anything but the GUI thread asked it a question: a worker that did would wait
// for the GUI thread, which may itself be waiting for the workers.
class GuiOnlyWindow : public FakeBookWindow {
 public:
  std::int64_t send(BookNotification code, const NotifyArg& arg) override {
    check();
    return FakeBookWindow::send(code, arg);
  }
  QPoint scrollPosition() const override {
    check();
    return FakeBookWindow::scrollPosition();
  }
  QSize clientSize() const override {
    check();
    return FakeBookWindow::clientSize();
  }
  bool askedOffGuiThread() const { return offGuiThread_; }

 private:
  void check() const {
    if (std::this_thread::get_id() != gui_) offGuiThread_ = true;
  }
  const std::thread::id gui_ = std::this_thread::get_id();
  mutable std::atomic<bool> offGuiThread_{false};
};

class BookJobsBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = env_.path("pages.pdf");
    ASSERT_TRUE(booktest::writeFile(path_, booktest::pagesDocument(40, 612, 792)));
    book_ = CPDFBook::Create(nullptr);
    book_->AttachView(nullptr, 1);
    book_->GetView()->SetWindow(&window_);
    ASSERT_TRUE(book_->OpenFile(path_));
    book_->SetViewMode(3);
    book_->RecalcLayout();
  }
  void TearDown() override {
    book_->CloseDocument();
    EXPECT_EQ(book_->Jobs().GetJobCount(), 0);
    book_->GetView()->SetWindow(nullptr);
  }

  // The window scrolled to y: what it stores before a paint.
  void scrollTo(int y) {
    window_.setScrollPosition({0, y});
    book_->Layout().SetVisibleArea(QRect(QPoint(0, y), window_.FakeBookWindow::clientSize()));
  }

  booktest::BookSurroundings env_;
  DefaultEngineSettings settings_;
  QString path_;
  GuiOnlyWindow window_;
  std::unique_ptr<CPDFBook> book_;
};

TEST_F(BookJobsBookTest, TilesRenderIntoThePageCacheWhileTheGuiThreadWaits) {
  scrollTo(0);
  for (int x = 0; x < 600; x += 256) book_->Jobs().CancelStaleRenderJobs(1, QRect(x, 0, 256, 256));
  book_->Jobs().QueuePageRender(1, 3, 1, 1, 0);
  book_->WaitJobs();
  EXPECT_FALSE(window_.askedOffGuiThread());
  EXPECT_TRUE(book_->PageImages().LookupRegionImage(1, QRect(0, 0, 256, 256)));
  EXPECT_GE(window_.invalidations(), 1);
}

// A zoomed page of the page modes scrolled far from the origin: its tiles are placed on the page's rectangle, so
// the tiles on screen count as visible and a new tile request does not cancel them.
TEST_F(BookJobsBookTest, PageModesPlaceTilesOnTheSpreadsRectangles) {
  book_->SetViewMode(1);
  book_->SetZoomPercent(400);
  book_->RecalcLayout();
  const QRect page = book_->GetPageWindowRect(book_->Navigation().SpreadStart());
  scrollTo(page.y() + page.height() - 300);
  const JobViewSnapshot view = JobViewSnapshot::Of(book_->Layout().Snapshot(), 0, book_->GetZoomPercent());
  EXPECT_EQ(view.PageRect(book_->Navigation().SpreadStart()), page);
  const QRect bottomTile(0, page.height() - 200, 600, 200);
  EXPECT_TRUE(bottomTile.translated(page.topLeft()).intersects(view.visibleArea));
}

// A thousand random scrolls, zooms, turns, tile requests, first paints, closes and reopenings while tiles render.
TEST_F(BookJobsBookTest, RandomViewChangesWhileTilesRenderNeitherHangNorRace) {
  std::mt19937 random(1228);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int step = 0; step < 1000; ++step) {
    switch (pick(0, 9)) {
      case 0:
      case 1:
        scrollTo(pick(0, std::max(0, book_->GetLayoutHeight() - 600)));
        break;
      case 2:
        book_->SetZoomPercent(25 * pick(1, 12));
        book_->RecalcLayout();
        break;
      case 3:
        book_->SetRotation(90 * pick(0, 3));
        book_->RecalcLayout();
        break;
      case 4:
      case 5: {
        const int page = pick(1, book_->GetPageCount());
        for (int t = 0; t < 3; ++t) book_->Jobs().CancelStaleRenderJobs(page, QRect(256 * t, 0, 256, 256));
        break;
      }
      case 6:
        book_->Jobs().QueuePageRender(pick(1, 40), pick(1, 40), 1, 1, pick(0, 1) * 100);
        break;
      case 7: {
        std::vector<TileRequest> tiles;
        for (int t = 0; t < 3; ++t) tiles.push_back({pick(1, 40), QRect(0, 128 * t, 128, 128)});
        book_->Jobs().RenderTilesNow(tiles);
        break;
      }
      case 8:
        if (pick(0, 9) == 0) {
          book_->CloseDocument();
          ASSERT_EQ(book_->Jobs().GetJobCount(), 0);
          ASSERT_TRUE(book_->OpenFile(path_));
          book_->RecalcLayout();
        } else {
          book_->Jobs().CancelPageJobs(pick(0, 40));
        }
        break;
      case 9:
        window_.deliverPosted();
        break;
    }
  }
  EXPECT_FALSE(window_.askedOffGuiThread());
}

}  // namespace
