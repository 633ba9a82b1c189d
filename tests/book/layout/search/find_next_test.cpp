/*
 * Searches a small book for a text step by step and checks which page, match and notifications
 * come out. A search runs as a background job that posts its outcome, so find() starts it, waits
 * for the jobs and then delivers the posts; hit() reads the selection that results. Tests about
 * cancelling and closing call FindNext() directly, because find() would already have delivered the
 * posts. The last two tests run a separate tool over the pages and compare paints with and without
 * a hit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../text/text_book.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/search/text_find_tool.h"
#include "book/layout/selection/text_selection.h"

namespace {

using texttest::lines;
using texttest::PageSpec;
using texttest::TextBook;
using texttest::textDocument;

// A book with its own window, where a search's notifications arrive once the test delivers them.
class FindBook {
 public:
  explicit FindBook(const std::string& document) : text_(document) { book().GetView()->SetWindow(&window_); }
  // Members are destroyed in reverse order, so window_ goes before text_; detaching it first keeps
  // the book from being torn down with a pointer to a dead window.
  ~FindBook() { book().GetView()->SetWindow(nullptr); }

  CPDFBook& book() { return text_.book(); }
  FakeBookWindow& window() { return window_; }

  // Runs the find to its end and delivers what it posted: the codes that reached the window.
  std::vector<BookNotification> find(const QString& what, int direction = 1) {
    window_.clear();
    if (direction > 0) {
      // The return value is -1 whether or not the text is found, even for an empty text, so only
      // the delivered codes tell the outcome.
      EXPECT_EQ(book().FindNext(what), -1);
    } else {
      EXPECT_EQ(book().FindPrevious(what), -1);
    }
    // Wait first, then deliver: a job still running might not have posted its outcome yet.
    CTextFindTool::WaitAllJobs();
    window_.deliverPosted();
    return window_.codes();
  }

  // The page and text of the hit the book shows; page 0 when none.
  std::pair<int, std::string> hit() {
    std::pair<int, std::string> shown{0, ""};
    const CTextSelection* s = book().Selections().LockFirst();
    if (s) shown = {s->GetPage(), texttest::utf8(s->GetText())};
    // Pairs with LockFirst() and runs even when there is no selection; the page and text are
    // copied before the lock is given up.
    book().Selections().Lock().unlock();
    return shown;
  }

 private:
  TextBook text_;
  FakeBookWindow window_;
};

using Codes = std::vector<BookNotification>;
const Codes kShown{BookNotification::kSelection, BookNotification::kSelection};

std::string pages(const std::vector<std::vector<std::string>>& texts) {
  std::vector<PageSpec> specs;
  for (const auto& page : texts) specs.push_back({lines(72, 700, 10, 14, page), 612, 792, ""});
  return textDocument(specs);
}

TEST(FindNextTest, StepsThroughMatchesAndPagesAndWrapsRound) {
  FindBook f(pages({{"a needle and a needle"}, {"nothing here"}, {"one needle"}}));
  // Page 2 has no match, so the search has to move on to page 3.
  f.book().Navigation().GoToPage(2, false);
  EXPECT_EQ(f.find("needle"), kShown);
  EXPECT_EQ(f.hit(), (std::pair<int, std::string>{3, "needle"}));
  // The same text goes on after the hit even from elsewhere: round to page 1 and through its matches.
  EXPECT_EQ(f.find("needle"), kShown);
  EXPECT_EQ(f.hit().first, 1);
  // Matches on a page count from 0, so page 1's two needles are 0 and 1.
  EXPECT_EQ(f.book().GetFindTool()->GetCurrentRange(), 0);
  EXPECT_EQ(f.find("needle"), kShown);
  EXPECT_EQ(f.book().GetFindTool()->GetCurrentRange(), 1);
  EXPECT_EQ(f.book().Selections().IsSearchHit(), true);
  // Backwards from page 1's first match goes round to the last page.
  EXPECT_EQ(f.find("needle", -1), kShown);
  EXPECT_EQ(f.book().GetFindTool()->GetCurrentRange(), 0);
  EXPECT_EQ(f.find("needle", -1), kShown);
  EXPECT_EQ(f.hit().first, 3);
  // A text on one page only cycles through its matches there.
  EXPECT_EQ(f.find("nothing"), kShown);
  // The only match comes round again, and the window is notified although the hit stays the same.
  EXPECT_EQ(f.find("nothing"), kShown);
  EXPECT_EQ(f.hit().first, 2);
}

TEST(FindNextTest, AfterTheReadersOwnSelectionTheSameTextStartsAtTheCurrentPage) {
  FindBook f(pages({{"a needle and a needle"}, {"hay"}, {"one needle"}}));
  EXPECT_EQ(f.find("needle"), kShown);
  EXPECT_EQ(f.hit().first, 1);
  f.book().Navigation().GoToPage(3, false);
  EXPECT_GT(f.book().SelectText(2, 0, 0, 2, 0, 3, false), 0);
  // Going on after the old hit would show page 1's second needle; page 3 proves that the search
  // began at the current page.
  EXPECT_EQ(f.find("needle"), kShown);
  EXPECT_EQ(f.hit().first, 3);
}

TEST(FindNextTest, AWordOnNoPageSaysSoFromAnyPageAndEmptiesTheSelection) {
  FindBook f(pages({{"we co-", "operate"}, {"alpha"}, {"beta"}}));
  EXPECT_EQ(f.find("cooperate"), kShown);
  EXPECT_EQ(f.hit(), (std::pair<int, std::string>{1, "cooperate"}));
  // From page 3 the search must also wrap round to the earlier pages before it may report that
  // nothing was found.
  for (int start : {1, 3}) {
    f.book().Navigation().GoToPage(start, false);
    EXPECT_EQ(f.find("gamma"), Codes{BookNotification::kFindNotFound}) << start;
    EXPECT_EQ(f.book().Selections().Count(), 0);
    EXPECT_GT(f.window().invalidations(), 0);
  }
  // No document text, no job.
  EXPECT_EQ(f.find(""), Codes{});
}

TEST(FindNextTest, WhatACancelledFindPostedIsDropped) {
  FindBook f(pages({{"needle"}, {"needle"}}));
  EXPECT_EQ(f.book().FindNext("needle"), -1);
  CTextFindTool::WaitAllJobs();
  f.book().StopBackgroundWork();
  // The job has ended and its posts are waiting; stopping the work must void them, so none is
  // delivered.
  EXPECT_EQ(f.window().deliverPosted(), 0);
  EXPECT_EQ(f.book().Selections().Count(), 0);
  // A later find still shows its hit.
  EXPECT_EQ(f.find("needle"), kShown);
}

TEST(FindNextTest, ClosingDuringASearchEndsItAtOnce) {
  std::vector<std::vector<std::string>> many(60, {"plenty of words on every page but never the one sought"});
  FindBook f(pages(many));
  EXPECT_EQ(f.book().FindNext("absent"), -1);
  // No wait comes before this, so the job may still be going through the 60 pages when the
  // document closes.
  f.book().CloseDocument();
  EXPECT_EQ(CTextFindTool::GetJobCount(), 0);
  EXPECT_EQ(f.window().deliverPosted(), 0);
  EXPECT_EQ(f.book().FindFindTool(), nullptr);
}

TEST(FindNextTest, SearchAllKeepsOneResultPerPageWithMatches) {
  FindBook f(pages({{"needle needle"}, {"hay"}, {"needle"}}));
  CTextFindTool tool(*f.book().GetTextEngine());
  tool.StartPageJob(u"needle", 3);
  CTextFindTool::WaitAllPageJobs();
  const auto results = tool.GetResults();
  // Page 2 has no match and gets no entry, so an index is not a page number: results[1] is page 3.
  // Page 1's two matches are two ranges of one result.
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0]->GetPage(), 1);
  EXPECT_EQ(results[0]->GetRangeCount(), 2);
  EXPECT_EQ(results[1]->GetPage(), 3);
  EXPECT_EQ(tool.GetCurrentResultPage(), 3);
}

TEST(FindNextTest, APaintShowsTheHit) {
  FindBook f(pages({{"a needle in the hay"}}));
  auto paint = [&] {
    return f.window().paint(
        [&](QPainter& painter, const QRect& client) { f.book().PageDrawing().Draw(painter, client); });
  };
  const QImage before = paint();
  EXPECT_EQ(f.find("needle"), kShown);
  const QImage after = paint();
  ASSERT_EQ(before.size(), after.size());
  int bluer = 0;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      const QColor a = after.pixelColor(x, y), b = before.pixelColor(x, y);
      // Counts pixels that took on a blue tint: white (255, 255, 255) turning into (180, 200, 255)
      // counts, while a black glyph pixel that stays black does not.
      if (a.blue() > a.red() && a.red() < b.red()) ++bluer;
    }
  }
  EXPECT_GT(bluer, 50);
}

}  // namespace
