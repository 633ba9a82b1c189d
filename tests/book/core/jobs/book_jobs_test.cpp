#include "book/core/jobs/book_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "fake_job_host.h"

namespace {

class BookJobsTest : public ::testing::Test {
 protected:
  BookJobsTest() : pool_(3) {
    auto host = std::make_unique<FakeJobHost>(10);
    host_ = host.get();
    host_->ShowPages(1, 2);
    jobs_ = std::make_unique<BookJobs>(nullptr, std::move(host), pool_);
  }
  ~BookJobsTest() override {
    host_->OpenGate();
    jobs_.reset();
  }

  // The renders of one kind, in the order they began.
  std::vector<FakeJobHost::Render> rendersOf(JobKind kind) const {
    std::vector<FakeJobHost::Render> out;
    for (const auto& r : host_->Renders())
      if (r.kind == kind) out.push_back(r);
    return out;
  }

  JobPool pool_;
  FakeJobHost* host_;
  std::unique_ptr<BookJobs> jobs_;
};

TEST_F(BookJobsTest, AutomaticZoomFitsTheBudgetAtTheLowestPriority) {
  host_->SetPageSize({2048, 1536});  // 9 MiB at 100 %
  jobs_->QueuePageRender(1, 1, 1, 1, 0);
  jobs_->WaitJobs();
  const auto renders = rendersOf(JobKind::kPageImage);
  ASSERT_EQ(renders.size(), 1u);
  EXPECT_EQ(renders[0].zoom, 70);
  EXPECT_EQ(renders[0].priority, job_priority::kLowest);
  EXPECT_GE(host_->Invalidations(), 1);

  host_->SetPageSize({200000, 200000});  // too large even at 5 %
  jobs_->QueuePageRender(2, 2, 1, 1, 0);
  EXPECT_EQ(jobs_->GetJobCount(), 0);
  EXPECT_FALSE(host_->AskedOffGuiThread());
}

TEST_F(BookJobsTest, SynchronousRequestsRunOnTheCallerDownwards) {
  jobs_->QueuePageRender(3, 1, 0, 0, 150);
  EXPECT_EQ(jobs_->GetJobCount(), 0);
  const auto renders = rendersOf(JobKind::kPageImage);
  ASSERT_EQ(renders.size(), 3u);
  EXPECT_EQ(renders[0].page, 3);
  EXPECT_EQ(renders[2].page, 1);
  EXPECT_EQ(renders[0].zoom, 150);
  EXPECT_EQ(host_->Invalidations(), 0);
}

TEST_F(BookJobsTest, AnEqualRunningRequestIsDropped) {
  host_->CloseGate();
  jobs_->QueuePageRender(1, 1, 1, 1, 100);
  jobs_->QueuePageRender(1, 1, 1, 1, 100);
  EXPECT_EQ(jobs_->GetJobCount(), 1);
  ASSERT_TRUE(host_->WaitForRenders(1));
  host_->OpenGate();
  jobs_->WaitJobs();
  EXPECT_EQ(rendersOf(JobKind::kPageImage).size(), 1u);
}

TEST_F(BookJobsTest, ThumbnailsCancelAutomaticZoomJobsButNotGivenZoomOnes) {
  host_->CloseGate();
  jobs_->QueuePageRender(2, 2, 1, 1, 100);  // below normal
  jobs_->QueuePageRender(1, 1, 1, 1, 0);    // lowest priority
  ASSERT_TRUE(host_->WaitForRenders(2));
  jobs_->QueueThumbnailRender(1, 3, 30);
  for (int i = 0; i < 500 && host_->AbortedRenders() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  host_->OpenGate();
  jobs_->WaitJobs();
  EXPECT_EQ(host_->AbortedRenders(), 1);  // the automatic-zoom page; the other one finished
  const auto thumbs = host_->ThumbnailsPosted();
  EXPECT_EQ(thumbs, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(rendersOf(JobKind::kThumbnail).size(), 3u);
  EXPECT_EQ(jobs_->CancelJobs(2), 0);
}

TEST_F(BookJobsTest, CancellingCountsByPriorityAndByPage) {
  host_->CloseGate();
  host_->HoldCancelledRenders();
  // Each job waits at the gate before the next is queued, so that all three are listed whatever the workers' pace.
  jobs_->QueuePageRender(1, 1, 1, 1, 0);
  ASSERT_TRUE(host_->WaitForRenders(1));
  jobs_->QueuePageRender(2, 2, 1, 1, 100);
  ASSERT_TRUE(host_->WaitForRenders(2));
  jobs_->QueueAnnotationImageRender(2, 77, 100);
  ASSERT_TRUE(host_->WaitForRenders(3));
  EXPECT_EQ(jobs_->CancelJobs(job_priority::kLowest), 1);
  EXPECT_EQ(jobs_->CancelJobs(job_priority::kLowest), 1);  // already cancelled ones count again
  EXPECT_EQ(jobs_->CancelPageJobs(2), 2);
  EXPECT_EQ(jobs_->CancelPageJobs(0), 3);
  host_->OpenGate();
  jobs_->WaitJobs();
  EXPECT_EQ(jobs_->GetJobCount(), 0);
}

TEST_F(BookJobsTest, SamePriorityRequestsCancelJobsOfPagesNoLongerVisible) {
  host_->CloseGate();
  jobs_->QueuePageRender(1, 1, 1, 1, 100);
  jobs_->QueuePageRender(2, 2, 1, 1, 100);
  ASSERT_TRUE(host_->WaitForRenders(2));
  host_->ShowPages(2, 3);
  jobs_->QueuePageRender(3, 3, 1, 1, 100);
  // Page 1 scrolled away: its job stops at the next abort check while page 2 keeps rendering.
  for (int i = 0; i < 500 && jobs_->GetJobCount() > 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(jobs_->GetJobCount(), 2);
  host_->OpenGate();
  jobs_->WaitJobs();
}

TEST_F(BookJobsTest, ATileAtANewZoomCancelsTheOldZoomsTilesOnAVisiblePage) {
  host_->CloseGate();
  jobs_->CancelStaleRenderJobs(1, QRect(0, 0, 256, 256));
  jobs_->CancelStaleRenderJobs(1, QRect(256, 0, 256, 256));
  jobs_->CancelStaleRenderJobs(1, QRect(0, 0, 256, 256));  // a duplicate
  EXPECT_EQ(jobs_->GetJobCount(), 2);
  ASSERT_TRUE(host_->WaitForRenders(2));
  // Zoomed to 200 %.
  host_->SetRenderResolution(192);
  host_->ShowPages(1, 1, 200);
  jobs_->CancelStaleRenderJobs(1, QRect(0, 0, 256, 256));
  for (int i = 0; i < 500 && jobs_->GetJobCount() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(jobs_->GetJobCount(), 1);
  host_->OpenGate();
  jobs_->WaitJobs();
  const auto tiles = rendersOf(JobKind::kRegionTile);
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[2].zoom, 200);
}

TEST_F(BookJobsTest, TilesPlacedOutsideTheTurnedWindowAreCancelled) {
  // The page's layout rectangle is 800 x 990 at (0, 0); with a quarter turn the tile at the image's left edge lies
  // at the page's top-right, 10 pixels of slack around the visible area included.
  struct Case {
    int rotation;
    QRect visible;
    bool kept;
  };
  for (const Case& c : {Case{0, QRect(0, 0, 100, 100), true}, Case{0, QRect(500, 600, 100, 100), false},
                        Case{90, QRect(700, 0, 100, 100), true}, Case{90, QRect(0, 0, 100, 100), false},
                        Case{180, QRect(700, 890, 100, 100), true}, Case{270, QRect(0, 890, 100, 100), true},
                        Case{270, QRect(700, 0, 100, 100), false}}) {
    SCOPED_TRACE(c.rotation);
    JobViewSnapshot view;
    view.viewMode = 3;
    view.pageCount = 10;
    view.firstVisible = view.lastVisible = 1;
    view.pageRects = {QRect(0, 0, 800, 990)};
    view.visibleArea = QRect(0, 0, 800, 990);
    view.zoomPercent = 100;
    view.viewRotation = c.rotation;
    host_->SetSnapshot(view);
    host_->CloseGate();
    jobs_->CancelStaleRenderJobs(1, QRect(0, 0, 50, 50));
    view.visibleArea = c.visible;
    host_->SetSnapshot(view);
    jobs_->CancelStaleRenderJobs(1, QRect(0, 500, 50, 50));  // another tile: runs the rule over the first
    for (int i = 0; i < 200 && jobs_->GetJobCount() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(jobs_->GetJobCount(), c.kept ? 2 : 1);
    jobs_->CancelJobs(2);
    host_->OpenGate();
    jobs_->WaitJobs();
  }
}

TEST_F(BookJobsTest, AnnotationLoadingCancelledHalfwayReportsItGaveUp) {
  host_->CloseGate();
  jobs_->QueueAnnotationLoading(10);
  jobs_->QueueAnnotationLoading(10);  // a duplicate
  EXPECT_EQ(jobs_->GetJobCount(), 1);
  ASSERT_TRUE(host_->WaitForRenders(1));
  jobs_->CancelJobs(2);
  host_->OpenGate();
  jobs_->WaitJobs();
  EXPECT_LT(host_->PagesLoaded(), 10);
  EXPECT_EQ(host_->AnnotationPosts(), std::vector<bool>{false});

  jobs_->QueueAnnotationLoading(3);
  jobs_->WaitJobs();
  EXPECT_EQ(host_->AnnotationPosts(), (std::vector<bool>{false, true}));
}

TEST_F(BookJobsTest, NothingIsQueuedWithoutAnOpenDocumentButThumbnails) {
  host_->SetOpen(false);
  jobs_->QueuePageRender(1, 1, 1, 1, 100);
  jobs_->CancelStaleRenderJobs(1, QRect(0, 0, 10, 10));
  jobs_->QueueAnnotationImageRender(1, 5, 100);
  jobs_->QueueAnnotationLoading(3);
  EXPECT_EQ(jobs_->GetJobCount(), 0);
  jobs_->QueueThumbnailRender(1, 2, 30);
  jobs_->WaitJobs();  // the worker sees the closed book and stops
  EXPECT_TRUE(host_->Renders().empty());
}

TEST_F(BookJobsTest, APaintsTilesRenderInParallel) {
  host_->CloseGate();
  std::vector<TileRequest> tiles;
  for (int i = 0; i < 4; ++i) tiles.push_back({1, QRect(i * 256, 0, 256, 256)});
  std::thread opener([&] {
    // Opens the gate once all four run at once, or after a timeout so that a serial run fails instead of hanging.
    host_->WaitForRenders(4);
    host_->OpenGate();
  });
  jobs_->RenderTilesNow(tiles);
  opener.join();
  EXPECT_EQ(host_->MaxConcurrentRenders(), 4);
  EXPECT_EQ(rendersOf(JobKind::kRegionTile).size(), 4u);
  EXPECT_EQ(rendersOf(JobKind::kRegionTile)[0].zoom, 0);

  // Renders through the one shared device run one after the other on the painting thread.
  host_->SetRendersInParallel(false);
  jobs_->RenderTilesNow(tiles);
  EXPECT_EQ(rendersOf(JobKind::kRegionTile).size(), 8u);
  EXPECT_EQ(host_->MaxConcurrentRenders(), 4);
}

// While the GUI thread sleeps in WaitJobs, workers decide what is visible from the snapshot: none asks the window.
TEST_F(BookJobsTest, WorkersNeverAskTheGuiThread) {
  for (int page = 1; page <= 10; ++page) jobs_->CancelStaleRenderJobs(page, QRect(0, 0, 64, 64));
  jobs_->QueuePageRender(1, 10, 1, 1, 0);
  jobs_->QueueAnnotationImageRender(1, 3, 100);
  jobs_->WaitJobs();
  EXPECT_FALSE(host_->AskedOffGuiThread());
  EXPECT_GE(rendersOf(JobKind::kRegionTile).size(), 1u);
}

TEST(JobAbortCheck, AnswersTheCancelFlagAndYieldsEveryThousandCalls) {
  EXPECT_EQ(JobAbortCheck(nullptr), 0);
  CPDFBookJob job;
  EXPECT_EQ(JobAbortCheck(&job), 0);
  job.Cancel();
  for (int i = 2; i <= 1000; ++i) ASSERT_EQ(JobAbortCheck(&job), 1);
  EXPECT_EQ(job.pollCount, 1000);
  EXPECT_EQ(JobAbortCheck(&job), 1);
  EXPECT_EQ(job.pollCount, 0);
}

TEST(JobPool, RunsHigherPrioritiesFirstAndInOrderWithin) {
  JobPool pool(1);
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  std::vector<int> order;
  pool.Submit(0, [&] {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return release; });
  });
  for (int i : {1, 2}) pool.Submit(job_priority::kLowest, [&, i] { order.push_back(i); });
  for (int i : {3, 4}) pool.Submit(job_priority::kBelowNormal, [&, i] { order.push_back(i); });
  pool.RunAll({[&] { order.push_back(5); }});  // runs on this thread at once
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  std::promise<void> done;
  pool.Submit(job_priority::kLowest, [&] { done.set_value(); });
  done.get_future().wait();
  EXPECT_EQ(order, (std::vector<int>{5, 3, 4, 1, 2}));
}

}  // namespace
