/*
 * Drives the search pane against a real book and checks its status line, its result rows and the
 * selection it leaves in that book. A search runs on after StartSearch returns, so the tests turn
 * the event loop with the QTRY macros until the status line reads as expected, and then look at
 * the model. Rows come grouped by page: a page row, followed by a row per match unless the outline
 * is shown. What a click or a target page does is read back through the book's selections, which
 * are shared with the pane and guarded by a lock. The last test needs no pane and checks how
 * single characters are classed by script and direction.
 */
#include "app/shell/panes/search/search_view.h"

#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>

#include "../../../view/view_fixture.h"
#include "../pane_fixture.h"
#include "app/shell/panes/search/match_context.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/selection/text_selection.h"

namespace {

// Seven matches of "apple" on pages 2, 4 and 7 of eight.
std::string sevenApples() {
  // An inner list is a page and each string in it a line. Page 2 gives two matches, page 4 three
  // and page 7 two, so a full listing has 3 page rows and 7 match rows.
  return panetest::linesDocument({{"nothing here"},
                                  {"an apple pie", "and apple jam"},
                                  {"plain"},
                                  {"apple", "green apple tree", "apple"},
                                  {"pear"},
                                  {"plum"},
                                  {"one apple and", "two apple"},
                                  {"fig"}});
}

// Returns 0 when nothing is selected. LockFirst leaves the selections locked even when it finds
// none, so the page is read first and the unlock then runs on both paths.
int selectedPage(CPDFBook& book) {
  CTextSelection* first = book.Selections().LockFirst();
  const int page = first ? first->GetPage() : 0;
  book.Selections().Lock().unlock();
  return page;
}

// visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
// table itself. The row has to be laid out already, which is why the pane is shown first.
void clickRow(QTableView& list, int row) {
  const QRect cell = list.visualRect(list.model()->index(row, 1));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
}

class SearchPane : public ::testing::Test {
 protected:
  // The view is built before the pane is bound to its book. The pane is shown at a fixed size so
  // that rows have places to click and build their contexts.
  void open(const std::string& document) {
    shown_ = std::make_unique<viewtest::ShownView>(document);
    pane_.setProgressInterval(20);
    pane_.resize(320, 480);
    pane_.show();
    pane_.SetBookView(&shown_->book());
  }
  // Unbinds the pane while the book still exists, since the book goes away only with the fixture.
  void TearDown() override { pane_.SetBookView(nullptr); }

  std::unique_ptr<viewtest::ShownView> shown_;
  CSearchView pane_;
};

TEST_F(SearchPane, ListsAPageRowAndARowPerMatchAndHighlightsWhatIsClicked) {
  open(sevenApples());
  pane_.StartSearch("apple", 0);
  QTRY_COMPARE_WITH_TIMEOUT(pane_.statusText(), QString("Completed - 3 pages found"), 10000);
  SearchResultModel& rows = pane_.results();
  // Rows run: 0 for page 2 with matches in 1 and 2, 3 for page 4 with matches in 4 to 6, 7 for
  // page 7 with matches in 8 and 9. The row numbers below rely on this.
  ASSERT_EQ(rows.rowCount(), 10);
  // The page number is padded on the left to four characters.
  EXPECT_EQ(rows.index(0, 0).data().toString(), "   2");
  EXPECT_EQ(rows.index(0, 1).data().toString(), "2 words");
  EXPECT_EQ(rows.index(3, 0).data().toString(), "   4");
  EXPECT_EQ(rows.index(3, 1).data().toString(), "3 words");
  EXPECT_TRUE(rows.index(7, 0).data(SearchResultModel::kPageRowRole).toBool());

  // Each match row shows the match where its split says, the text before it from the previous word or, for a
  // match that starts its line, from the line's start, and the following line after it.
  for (int row : {1, 2, 4, 5, 6, 8, 9}) {
    const QModelIndex cell = rows.index(row, 1);
    const int prefix = cell.data(SearchResultModel::kPrefixLengthRole).toInt();
    ASSERT_GE(prefix, 0) << row;
    // Five is the length of "apple": the prefix length is the offset at which the match begins in
    // the row's text.
    EXPECT_EQ(cell.data().toString().mid(prefix, 5), "apple") << row;
    EXPECT_GT(cell.data(SearchResultModel::kMatchWidthRole).toInt(), 0) << row;
  }
  // Row 4 is the first line of page 4, where the match opens the line: nothing precedes it, and
  // the next line is joined on behind.
  EXPECT_EQ(rows.index(4, 1).data(SearchResultModel::kPrefixLengthRole).toInt(), 0);
  EXPECT_TRUE(rows.index(4, 1).data().toString().contains("green apple tree"));
  // Here "an " comes before the match, so the text starts with the previous word.
  EXPECT_TRUE(rows.index(1, 1).data().toString().startsWith("an apple pie"));

  // Without a target page the first row was selected as soon as it came: all matches of page 2.
  EXPECT_EQ(selectedPage(shown_->book()), 2);
  // Row 5 is the second match on page 4. A match row selects that match alone, so the text read
  // below is a single word.
  clickRow(*pane_.resultList(), 5);
  EXPECT_EQ(selectedPage(shown_->book()), 4);
  CTextSelection* hit = shown_->book().Selections().LockFirst();
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetText(), u"apple");
  // Gives back the lock taken by LockFirst once the text has been read, before the next click
  // changes the selection.
  shown_->book().Selections().Lock().unlock();
  // Row 7 is a page row, so a click on it works without a match of its own.
  clickRow(*pane_.resultList(), 7);
  EXPECT_EQ(selectedPage(shown_->book()), 7);
  clickRow(*pane_.resultList(), 8);
  panetest::keepPicture(pane_, "search-pane");
}

TEST_F(SearchPane, SelectsTheTargetPageRowOnceItIsListed) {
  open(sevenApples());
  // The target is a page number, not a row. That page 7 also sits in row 7 is a coincidence: three
  // rows for page 2 and four for page 4 come before it.
  pane_.StartSearch("apple", 7);
  QTRY_VERIFY_WITH_TIMEOUT(pane_.statusText().startsWith("Completed"), 10000);
  const QModelIndexList selected = pane_.resultList()->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.front().row(), 7);
  EXPECT_EQ(selectedPage(shown_->book()), 7);
}

// Does not use open(), because the initial search has to be set before the book is attached.
TEST_F(SearchPane, TheCommandLineSearchStartsOnceTheBookIsAttached) {
  shown_ = std::make_unique<viewtest::ShownView>(sevenApples());
  pane_.setProgressInterval(20);
  pane_.SetInitialSearch("apple", 4);
  pane_.SetBookView(&shown_->book());
  QTRY_COMPARE_WITH_TIMEOUT(pane_.statusText(), QString("Completed - 3 pages found"), 10000);
  EXPECT_EQ(selectedPage(shown_->book()), 4);
  // Handed over once: the next book starts with an empty list.
  pane_.SetBookView(&shown_->book());
  EXPECT_EQ(pane_.results().rowCount(), 0);
  EXPECT_FALSE(pane_.isSearching());
}

TEST_F(SearchPane, RowsShownAfterTheDocumentClosedUnderThePaneStayPlain) {
  open(sevenApples());
  // Hidden, the pane builds no row's context until the row is shown.
  pane_.hide();
  pane_.StartSearch("apple", 0);
  QTRY_COMPARE_WITH_TIMEOUT(pane_.statusText(), QString("Completed - 3 pages found"), 10000);
  shown_->book().CloseDocument();
  // Row 9 is the last match. With the document gone its context can't be built: the text is empty,
  // and a prefix length of -1 says there is no split, where 0 would mean a match at the very
  // start.
  EXPECT_EQ(pane_.results().index(9, 1).data().toString(), "");
  EXPECT_EQ(pane_.results().index(9, 1).data(SearchResultModel::kPrefixLengthRole).toInt(), -1);
  // Going to the row must cope with the closed document too; it selects nothing, which
  // selectedPage reports as 0.
  pane_.ShowResultAt(9);
  EXPECT_EQ(selectedPage(shown_->book()), 0);
}

TEST_F(SearchPane, ABlankTextStartsNothingAndNoMatchSaysSo) {
  open(sevenApples());
  pane_.StartSearch(" \t ", 0);
  // Turns the event loop for a while, so that a search started by mistake would have time to show
  // in the status.
  QTest::qWait(50);
  EXPECT_EQ(pane_.statusText(), " ");
  EXPECT_FALSE(pane_.isSearching());
  pane_.StartSearch("banana", 0);
  QTRY_COMPARE_WITH_TIMEOUT(pane_.statusText(), QString("Completed - No matching word"), 10000);
  EXPECT_EQ(pane_.results().rowCount(), 0);
}

TEST_F(SearchPane, OptionsFollowTheDocumentAndCaseMatters) {
  open(panetest::linesDocument({{"Apple"}, {"apple"}}));
  EXPECT_FALSE(pane_.matchCase());
  // The command toggles match case, which is off for a newly attached document.
  pane_.runCommand(32868);
  EXPECT_TRUE(pane_.matchCase());
  pane_.StartSearch("apple", 0);
  // With case respected only page 2 matches; without it "Apple" on page 1 would make two pages.
  QTRY_COMPARE_WITH_TIMEOUT(pane_.statusText(), QString("Completed - 1 pages found"), 10000);
  EXPECT_EQ(pane_.results().index(0, 0).data().toString(), "   2");
  // Another document starts with the options off again.
  pane_.SetBookView(nullptr);
  EXPECT_FALSE(pane_.matchCase());
  // A command the pane does not handle is answered with false.
  EXPECT_FALSE(pane_.runCommand(0));
}

TEST_F(SearchPane, WithTheOutlineShownListsPageRowsAloneUnderTheirOutlineTitles) {
  open(sevenApples());
  std::vector<int> asked;
  // Titles pages 2 and 4 "Fruit" and page 7 "Stones", and records the pages asked about.
  pane_.setOutlineLink({[&](int page, bool exact) {
                          EXPECT_FALSE(exact);
                          asked.push_back(page);
                          return page < 5 ? QString("Fruit") : QString("Stones");
                        },
                        {}});
  pane_.setDisplayOptions({true, false, false});
  pane_.StartSearch("apple", 0);
  QTRY_COMPARE_WITH_TIMEOUT(pane_.statusText(), QString("Completed - 3 pages found"), 10000);
  ASSERT_EQ(pane_.results().rowCount(), 3);
  EXPECT_EQ(pane_.results().index(0, 0).data().toString(), "   2 - Fruit ");
  EXPECT_EQ(pane_.results().index(2, 0).data().toString(), "   7 - Stones ");
  // One question per listed page, in page order.
  EXPECT_EQ(asked, (std::vector<int>{2, 4, 7}));
}

// The window keeps working while a long document is searched: the status moves on, pages arrive in batches, and
// Stop counts the pages listed.
TEST_F(SearchPane, StaysResponsiveWhileTenThousandPagesAreSearched) {
  open(viewtest::wordPages(10000, 200, 200));
  pane_.StartSearch("page1", 0);
  // The three conditions must hold at the same moment: still running, progress shown and rows
  // already listed. Waiting for rows alone could also succeed after the search had ended.
  QTRY_VERIFY_WITH_TIMEOUT(
      pane_.isSearching() && pane_.statusText().contains("/10000 Searching - ") && pane_.results().rowCount() > 0,
      20000);
  ASSERT_TRUE(pane_.isSearching());
  // Stop takes effect within the call, so the counts and the status are read without turning the
  // event loop again.
  pane_.runCommand(CSearchView::kStop);
  const int pages = pane_.results().resultCount();
  EXPECT_EQ(pane_.statusText(), QString("Stoped - %1 pages found").arg(pages));
  // Each listed page has one match here, hence a page row and a match row.
  EXPECT_EQ(pane_.results().rowCount(), 2 * pages);
  EXPECT_FALSE(pane_.isSearching());
}

TEST(MatchContext, ScriptsAndDirections) {
  struct Case {
    char16_t c;
    bool wordBased;
    bool rightToLeft;
  };
  // Hangul counts as word-based like Latin and Cyrillic, while Han and kana do not. The halfwidth
  // forms need care because they share a block: 0xFFA1 is Hangul and 0xFF71 is katakana. 0xFEFB is
  // an Arabic presentation form, outside the main Arabic block.
  const Case cases[] = {{u'a', true, false},    {0x0416, true, false},  {0xAC00, true, false},  {0x3131, true, false},
                        {0xFFA1, true, false},  {0x4E00, false, false}, {0x3042, false, false}, {0x30A2, false, false},
                        {0xFF71, false, false}, {0x05D0, true, true},   {0x0627, true, true},   {0xFEFB, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsWordBasedScript(c.c), c.wordBased) << int(c.c);
    EXPECT_EQ(IsRightToLeftCharacter(c.c), c.rightToLeft) << int(c.c);
  }
  // A single right-to-left character after Latin text is enough.
  EXPECT_TRUE(HasRightToLeftText(QString("abc ") + QChar(0x05D0)));
  EXPECT_FALSE(HasRightToLeftText("abc"));
}

}  // namespace
