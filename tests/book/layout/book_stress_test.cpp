/*
 * Drives one open book through random view changes, painting and delivering posted window messages
 * after each step, then stops the background work and checks that no job is left. About half the
 * steps only scroll, and reopening is rare.
 */
#include <gtest/gtest.h>

#include <random>

#include "book/core/jobs/book_jobs.h"
#include "book/layout/drawing/draw_fixture.h"
#include "book/layout/navigation/book_navigation.h"

using drawtest::DrawnBook;
using drawtest::MarkedPages;

// A thousand random scrolls, zooms, rotations, view changes, closes and reopenings while tiles render in the
// background: nothing may hang, and the sanitizer builds watch for races and stray memory.
TEST(BookStress, SurvivesRandomReadingWhileTilesRender) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(40, 500, 700)), 3, 100, {900, 700});
  CPDFBook& book = drawn.book();
  const QString path = drawn.surroundings().path("book.pdf");
  // A fixed seed makes the generator give the same sequence on each run, so a failing walk can be
  // drawn again.
  std::mt19937 random(20261228);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const int zooms[] = {25, 50, 75, 100, 150, 200, 300};
  for (int step = 0; step < 1000; ++step) {
    switch (pick(0, 9)) {
      case 0:
        book.SetZoomPercent(zooms[pick(0, 6)]);
        book.RecalcLayout();
        break;
      case 1:
        book.SetRotation(90 * pick(0, 3));
        book.RecalcLayout();
        break;
      case 2:
        book.SetViewMode(pick(1, 4));
        book.RecalcLayout();
        break;
      case 3:
        // Reached in one step of ten and then taken once in ten, so about 10 of the 1000 steps
        // reopen the file.
        if (pick(0, 9) == 0) {
          book.CloseDocument();
          ASSERT_NE(book.OpenFile(path), 0);
          book.SetViewMode(pick(1, 4));
          book.RecalcLayout();
        }
        break;
      case 4:
        pick(0, 1) ? book.Navigation().GoNextPage() : book.Navigation().GoPrevPage();
        break;
      default: {
        // The lower bound of 1 keeps the range valid for the distribution when the layout is no
        // taller than the window.
        const int height = std::max(1, book.GetLayoutHeight() - 700);
        drawn.window().setScrollPosition({0, pick(0, height)});
        break;
      }
    }
    drawn.Paint();
    drawn.window().deliverPosted();
  }
  book.StopBackgroundWork();
  EXPECT_EQ(book.Jobs().GetJobCount(), 0);
}
