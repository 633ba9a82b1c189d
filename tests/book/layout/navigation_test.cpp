/*
 * Drives page navigation on books opened over generated documents: stepping by rows and spreads,
 * choosing the current page, finding pages by label and replacing the open document. The
 * navigation tests build a DrawnBook from page sizes, a view mode, a zoom and, where it matters, a
 * window size, then act through Navigation(). The fake window stands in for the screen: its client
 * size and scroll position feed the choice of page, and its call log shows what the book sent.
 * That log accumulates, so it is cleared just before a step whose messages are counted. The last
 * two tests need no book and check the open-file list and the text helpers.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "book/core/strings/system_text.h"
#include "book/layout/drawing/draw_fixture.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/navigation/open_file_list.h"
#include "engine/core/base/gstring.h"

using drawtest::DrawnBook;
using drawtest::MarkedPages;

namespace {

// The codes the window was sent since the last look, as numbers.
std::vector<int> SentCodes(FakeBookWindow& window) {
  // Posted calls are left out, and the log is emptied afterwards, so two looks in a row never
  // report the same code twice.
  std::vector<int> codes;
  for (const auto& call : window.calls())
    if (!call.posted) codes.push_back(static_cast<int>(call.code));
  window.clear();
  return codes;
}

}  // namespace

// Two columns with page 1 alone on the right: Next and Previous move by whole rows.
TEST(Navigation, StepsByRowsInTwoColumnsWithACover) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(7, 200, 300)), 4, 100, {1200, 800});
  CPDFBook& book = drawn.book();
  ASSERT_FALSE(book.StartsAtLeft());
  // With the cover alone the rows are 1, 2-3, 4-5 and 6-7. Previous lands on the first page of the
  // row before, not two pages back: from 5 it goes to 2, and from 3 to 1.
  struct Step {
    int from;
    bool next;
    int to;
  } steps[] = {{1, true, 2}, {3, true, 4}, {5, false, 2}, {3, false, 1}};
  for (const Step& step : steps) {
    book.Navigation().GoToPage(step.from, false);
    // GoToPage may send codes of its own; dropping them leaves just those of the step, whose order
    // is checked too.
    drawn.window().clear();
    step.next ? book.Navigation().GoNextPage() : book.Navigation().GoPrevPage();
    EXPECT_EQ(book.Navigation().CurrentPage(), step.to) << "from " << step.from;
    EXPECT_EQ(SentCodes(drawn.window()), (std::vector<int>{2, 1})) << "from " << step.from;
  }
}

// Page numbers outside the document are pulled to its ends, 0 to 1 and 11 to 6. Spreads start on
// even pages, so the cover belongs to the spread that starts at slot 0. Page 6 would pair with a
// page 7 that does not exist, so its spread is reported as (6, 6).
TEST(Navigation, ClampsPagesAndPairsSpreadsInTheTwoPageView) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(6, 200, 300)), 2, 100, {1200, 800});
  CPDFBook& book = drawn.book();
  EXPECT_EQ(book.Navigation().GoToPage(0, true), 1);
  EXPECT_EQ(book.Navigation().SpreadStart(), 0);
  EXPECT_EQ(book.Navigation().GoToPage(4, true), 4);
  EXPECT_EQ(book.Navigation().SpreadStart(), 4);
  EXPECT_EQ(book.Navigation().GoToPage(11, true), 6);
  EXPECT_EQ(book.Navigation().GetCurrentSpread(), std::make_pair(6, 6));
  EXPECT_TRUE(book.Navigation().IsPageVisible(6));
  EXPECT_FALSE(book.Navigation().IsPageVisible(5));
  // A spread that fits the window turns whole: from 2-3 on to 4-5.
  book.Navigation().GoToPage(2, true);
  book.Navigation().GoNextPage();
  EXPECT_EQ(book.Navigation().SpreadStart(), 4);
  // One that does not steps page by page.
  drawn.window().setClientSize({300, 800});
  // A page 200 points wide takes about 267 pixels at 100 %, so two side by side no longer fit 300.
  // The layout has to be redone before Next can see that.
  book.RecalcLayout();
  book.Navigation().GoToPage(2, true);
  book.Navigation().GoNextPage();
  EXPECT_EQ(book.Navigation().CurrentPage(), 3);
}

// A click makes its page current and keeps it so while 20-pixel-inset parts of it stay on screen.
TEST(Navigation, KeepsAClickedPageCurrentWhileItShows) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(5, 450, 450)), 3, 100, {700, 800});
  CPDFBook& book = drawn.book();
  const QRect page2 = book.GetPageWindowRect(2);
  // Scrolled so that page 2's top 100 pixels show and page 3 fills the rest.
  drawn.window().setScrollPosition({0, page2.y() + page2.height() - 100});
  const QRect client(0, 0, 700, 800);
  // The window's top edge lies 100 pixels above page 2's lower edge, so page 3 fills far more of
  // the window and wins.
  EXPECT_EQ(book.Navigation().UpdateCurrentPage(client), 3);
  // A one-pixel area acts as the click: 50 pixels down is still within the last 100 of page 2. The
  // same full-window update that gave 3 before now gives 2.
  EXPECT_EQ(book.Navigation().UpdateCurrentPage(QRect(300, 50, 1, 1)), 2);
  EXPECT_EQ(book.Navigation().UpdateCurrentPage(client), 2);
  drawn.window().setScrollPosition({0, page2.y() + page2.height() - 10});
  // Ten remaining pixels are less than the 20-pixel inset, so the click loses its hold and the
  // largest share decides again.
  EXPECT_EQ(book.Navigation().UpdateCurrentPage(client), 3);
  const auto [first, last] = book.Navigation().GetVisiblePageRange();
  // Being visible takes less than staying current: page 2 counts with its 10 pixels. Page 3 is 600
  // pixels high, which leaves room for the top of page 4 in the 800.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 4);
}

TEST(Navigation, FindsPagesByLabel) {
  // Pages 1 and 2 are "i" and "ii", 3 and 4 "A-1" and "A-2", and a third range starts again at "A-1" on page 5.
  DrawnBook drawn(MarkedPages(drawtest::Uniform(6, 200, 300),
                              "/PageLabels << /Nums [0 << /S /r >> 2 << /S /D /P (A-) >> 4 << /S /D /P (A-) >>] >>"),
                  3, 100);
  CPDFBook& book = drawn.book();
  QString label;
  EXPECT_EQ(book.Navigation().GetPageLabel(2, label), 2);
  EXPECT_EQ(label, "ii");
  EXPECT_EQ(book.Navigation().FindPageByLabel("ii"), 2);
  // Pages 4 and 6 both carry this label, because the range that starts on page 5 counts from 1
  // again. The last match is returned.
  EXPECT_EQ(book.Navigation().FindPageByLabel("A-2"), 6);
  EXPECT_EQ(book.Navigation().FindPageByLabel("A-1"), 5) << "the later page wins";
  EXPECT_EQ(book.Navigation().FindPageByLabel("nowhere"), 0);

  // Without labels in the document the text is read as a page number. It is not held to the page
  // count, as 12 comes back for three pages, so a caller has to check the range. Text that is not
  // wholly a number gives 0.
  DrawnBook plain(MarkedPages(drawtest::Uniform(3, 200, 300)), 3, 100);
  EXPECT_EQ(plain.book().Navigation().GetPageLabel(2, label), -1);
  EXPECT_EQ(plain.book().Navigation().FindPageByLabel("12"), 12);
  EXPECT_EQ(plain.book().Navigation().FindPageByLabel("x12"), 0);
}

// An action's open request replaces a modified document only after the save question; a cancel drops it.
TEST(Navigation, AsksBeforeAnOpenRequestReplacesUnsavedChanges) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(2, 200, 300)), 3, 100);
  CPDFBook& book = drawn.book();
  const QString other = drawn.surroundings().path("other.pdf");
  ASSERT_TRUE(booktest::writeFile(other, MarkedPages(drawtest::Uniform(5, 200, 300))));
  // The modified flag is what brings up the save question; the prompt's answer is set to refuse
  // first and to agree later.
  book.SetModified(true);
  drawn.prompts().continueAfterSaveQuestion = false;
  book.Navigation().SetPendingOpen(other, QString());
  drawn.window().clear();
  EXPECT_EQ(book.Navigation().OnOpenRequest(3), 0);
  EXPECT_EQ(book.GetPageCount(), 2);
  EXPECT_EQ(drawn.prompts().saveQuestions.size(), 1u);
  EXPECT_EQ(drawn.window().count(BookNotification::kReopened), 0);
  EXPECT_EQ(book.Navigation().OnOpenRequest(3), 0) << "the cancelled request is gone";

  drawn.prompts().continueAfterSaveQuestion = true;
  // The refusal used up the pending request, so it has to be set again before the second attempt.
  book.Navigation().SetPendingOpen(other, QString());
  EXPECT_NE(book.Navigation().OnOpenRequest(3), 0);
  EXPECT_EQ(book.GetPageCount(), 5);
  EXPECT_EQ(drawn.window().count(BookNotification::kReopened), 1);
}

// The list must match files rather than path strings, so a symbolic link finds the window
// registered under the real path. Entries can be removed by window or by path; the file is
// registered again in between so that each removal is seen to work by itself.
TEST(Navigation, KnowsWhichWindowShowsAFile) {
  booktest::BookSurroundings surroundings;
  const QString path = surroundings.path("shown.pdf");
  ASSERT_TRUE(booktest::writeFile(path, MarkedPages({{200, 200}})));
  const QString link = surroundings.path("link.pdf");
  ASSERT_TRUE(QFile::link(path, link));
  FakeBookWindow window;
  open_file_list::Register(path, &window);
  EXPECT_EQ(FindWindowShowingFile(link), &window) << "the same file under another name";
  open_file_list::ForgetWindow(&window);
  EXPECT_EQ(FindWindowShowingFile(path), nullptr);
  open_file_list::Register(path, &window);
  UnregisterOpenFile(path);
  EXPECT_EQ(FindWindowShowingFile(path), nullptr);
}

TEST(Navigation, DescribesSystemErrorsAndDecodesPdfText) {
  EXPECT_FALSE(FormatSystemError(ENOENT).isEmpty());
  EXPECT_TRUE(FormatSystemError(987654).isEmpty());
  // Starts non-empty to show that a null string clears the output as well as returning 0.
  QString text = "x";
  EXPECT_EQ(DecodePdfText(nullptr, text), 0);
  EXPECT_TRUE(text.isEmpty());
  // The length is given because the bytes contain zeros, which would end a C string early. The
  // first two are the big-endian UTF-16 byte order mark, and the other four make two characters,
  // the count returned.
  const GString utf16("\xfe\xff\x00\x41\xac\x00", 6);
  EXPECT_EQ(DecodePdfText(&utf16, text), 2);
  EXPECT_EQ(text, QString::fromUtf16(u"A\uac00"));
}
