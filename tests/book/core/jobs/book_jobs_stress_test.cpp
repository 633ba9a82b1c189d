#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "book/core/jobs/book_jobs.h"
#include "fake_job_host.h"

namespace {

// A thousand random scrolls, zooms, turns, closes and reopenings of three books that share one pool, while their
// tiles, pages, thumbnails and annotation images render. It ends, and the sanitizers see no fault.
TEST(BookJobsStress, RandomViewChangesWhileTilesRenderNeitherHangNorRace) {
  JobPool pool(3);
  std::mt19937 random(20261228);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

  struct Book {
    FakeJobHost* host = nullptr;
    std::unique_ptr<BookJobs> jobs;
  };
  auto open = [&](Book& book) {
    auto host = std::make_unique<FakeJobHost>(50);
    host->SetRenderPolls(pick(0, 3000));
    book.host = host.get();
    book.jobs = std::make_unique<BookJobs>(nullptr, std::move(host), pool);
  };
  std::vector<Book> books(3);
  for (Book& book : books) open(book);

  for (int step = 0; step < 1000; ++step) {
    Book& book = books[static_cast<std::size_t>(pick(0, 2))];
    const int page = pick(1, 50);
    switch (pick(0, 9)) {
      case 0:
      case 1:
        book.host->ShowPages(page, std::min(50, page + pick(0, 2)), book.host->MakeViewSnapshot().zoomPercent,
                             90 * pick(0, 3));
        break;
      case 2: {
        const int zoom = 25 * pick(1, 16);
        book.host->SetRenderResolution(zoom * 96.0 / 100);
        book.host->ShowPages(page, page, zoom);
        break;
      }
      case 3:
      case 4:
        for (int t = 0; t < 4; ++t) book.jobs->CancelStaleRenderJobs(page, QRect(256 * t, 0, 256, 256));
        break;
      case 5:
        book.jobs->QueuePageRender(page, pick(1, 50), 1, 1, pick(0, 1) * 100);
        break;
      case 6:
        book.jobs->QueueThumbnailRender(page, std::min(50, page + 5), 20);
        book.jobs->QueueAnnotationImageRender(page, pick(1, 9), 100);
        break;
      case 7: {
        std::vector<TileRequest> tiles;
        for (int t = 0; t < pick(1, 6); ++t) tiles.push_back({page, QRect(0, 256 * t, 256, 256)});
        book.jobs->RenderTilesNow(tiles);
        break;
      }
      case 8:
        // Closing: stop the work, wait for it, and the document is gone.
        book.jobs->CancelJobs(2);
        book.jobs->WaitJobs();
        book.host->SetOpen(false);
        book.jobs->QueuePageRender(1, 1, 1, 1, 100);
        book.host->SetOpen(true);
        break;
      case 9:
        if (pick(0, 4) == 0) {
          book.jobs.reset();  // a closed book, then another document
          open(book);
        } else {
          book.jobs->CancelPageJobs(page);
        }
        break;
    }
  }
  for (Book& book : books) {
    book.jobs->CancelJobs(2);
    book.jobs->WaitJobs();
    EXPECT_EQ(book.jobs->GetJobCount(), 0);
    EXPECT_FALSE(book.host->AskedOffGuiThread());
  }
}

}  // namespace
