#include "book/annots/list/annot_count_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "annot_list_fixture.h"
#include "book/core/jobs/job_pool.h"

namespace {

using namespace std::chrono_literals;

TEST(AnnotCountJob, CountsEveryPageOnAWorker) {
  const std::vector<int> second{11};
  ListBook book({{10, "<< /Subtype /Square /Rect [0 0 20 20] >>"}, {11, "<< /Subtype /Circle /Rect [0 0 9 9] >>"}},
                {10}, {}, &second);
  JobPool pool(1);
  AnnotCountJob job(book.list, pool);
  job.Start();
  EXPECT_EQ(job.Wait(), 2);
  EXPECT_NE(book.doc().getCatalog()->getPage(2)->getAnnots(false), nullptr)
      << "the count builds the lists that later readers find";
}

TEST(AnnotCountJob, StopOfACountStillQueuedReturnsAtOnceAndTheCountNeverRuns) {
  const std::vector<int> second{11};
  ListBook book({{10, "<< /Subtype /Square /Rect [0 0 20 20] >>"}, {11, "<< /Subtype /Circle /Rect [0 0 9 9] >>"}},
                {10}, {}, &second);
  // The second page's list of annotations is built by the count alone.
  const auto listBuilt = [&book] { return book.doc().getCatalog()->getPage(2)->getAnnots(false) != nullptr; };
  ASSERT_FALSE(listBuilt());
  std::promise<void> release;
  {
    // The pool's one worker is busy, so the count waits in the queue behind it.
    JobPool pool(1);
    pool.Submit(100, [done = release.get_future().share()] { done.wait(); });
    AnnotCountJob job(book.list, pool);
    job.Start();
    const auto begun = std::chrono::steady_clock::now();
    std::thread releaser([&release] {
      std::this_thread::sleep_for(2s);
      release.set_value();
    });
    job.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 1s) << "Stop waited for the busy worker";
    EXPECT_EQ(job.Wait(), std::nullopt);
    releaser.join();
    // The pool runs what is left in its queue as it closes: the stopped count's turn comes after Stop returned.
  }
  EXPECT_FALSE(listBuilt()) << "a stopped count went through the pages";
}

TEST(AnnotCountJob, ADocumentClosedBetweenTwoPagesEndsTheCount) {
  const std::vector<int> second{11};
  ListBook book({{10, "<< /Subtype /Square /Rect [0 0 20 20] >>"}, {11, "<< /Subtype /Circle /Rect [0 0 9 9] >>"}},
                {10}, {}, &second);
  int pages = 0;
  // The document goes while the count is between page 1 and page 2, as a close on the GUI thread does.
  const int total = book.list.CountAllAnnots([&] {
    if (++pages == 2) std::thread([&book] { book.list.Detach(); }).join();
    return false;
  });
  EXPECT_EQ(total, 1);
}

}  // namespace
