/*
 * Selects text between two positions on a page and checks the pieces, ranges, words and copied
 * text of the result. A position is a word and a character in it, both counted from 0, with the
 * end character exclusive. SelectText() gives pieces, the areas covered on the page, while
 * SelectPage() gives ranges that RefreshSelection() later turns into pieces. The tests also check
 * that selections stay usable once the page cache is flushed and the document closed.
 */
#include "book/layout/selection/text_selection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../text/text_book.h"
#include "engine/graphics/text/text_word.h"

namespace {

using texttest::lines;
using texttest::PageSpec;
using texttest::TextBook;
using texttest::textDocument;

// Keeps a missing selection, "(none)", apart from one that exists but covers no text, "".
std::string textOf(const std::unique_ptr<CTextSelection>& s) { return s ? texttest::utf8(s->GetText()) : "(none)"; }

TEST(TextSelectionTest, EqualPositionsSelectNothingWhileClampedOnesGiveAnEmptyPiece) {
  TextBook text(textDocument({{{{72, 700, 10, "one two"}}}, {{}}}));
  EXPECT_FALSE(text.engine().SelectText(1, true, false, {1, 1}, {1, 1}));
  EXPECT_FALSE(text.engine().SelectText(2, true, false, {0, 0}, {5, 0}));  // no words
  EXPECT_FALSE(text.engine().SelectText(3, true, false, {0, 0}, {5, 0}));  // no page
  // Both positions lie past the two words but differ, so they pass as a selection and end up at
  // the same place: one piece of width 0 instead of null.
  const std::unique_ptr<CTextSelection> clamped = text.engine().SelectText(1, true, false, {7, 0}, {9, 0});
  ASSERT_TRUE(clamped);
  ASSERT_EQ(clamped->GetPieceCount(), 1);
  EXPECT_DOUBLE_EQ(clamped->GetRectAt(0).wx, 0);
  EXPECT_EQ(textOf(clamped), "");
}

TEST(TextSelectionTest, RangesOverLinesGiveOnePiecePerRowAndTheirSeparators) {
  // "and" is word 2, "continues" word 3; the second paragraph starts at word 5.
  TextBook text(textDocument({{lines(72, 700, 10, 12, {"first line and", "continues here."})},
                              {lines(72, 700, 10, 30, {"one paragraph.", "another one"})}}));
  const std::unique_ptr<CTextSelection> wrapped = text.engine().SelectText(1, true, false, {1, 2}, {3, 4});
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->GetPieceCount(), 2);
  // From character 2 of "line" to before character 4 of "continues"; the line break inside the
  // paragraph is copied as a space.
  EXPECT_EQ(textOf(wrapped), "ne and cont");
  EXPECT_EQ(wrapped->GetWords().size(), 3u);
  // Backwards gives the same.
  EXPECT_EQ(textOf(text.engine().SelectText(1, true, false, {3, 4}, {1, 2})), "ne and cont");

  const std::unique_ptr<CTextSelection> broken = text.engine().SelectText(2, true, false, {0, 0}, {3, 3});
  EXPECT_EQ(textOf(broken), "one paragraph.\r\nanother one");

  // Only the first line with the first-line flag.
  const std::unique_ptr<CTextSelection> firstLine = text.engine().SelectText(1, true, true, {0, 0}, {4, 5});
  // The end position lies on the second line, yet the flag cuts the selection off at the end of
  // the first.
  EXPECT_EQ(textOf(firstLine), "first line and");
  EXPECT_EQ(firstLine->GetPieceCount(), 1);
}

TEST(TextSelectionTest, WordsOfOneRowMergeButASuperscriptStandsApart) {
  TextBook text(textDocument({{{{72, 700, 10, "x plus y"}, {72, 650, 10, "x"}, {78, 654, 5, "2"}}}}));
  const std::unique_ptr<CTextSelection> row = text.engine().SelectText(1, false, false, {0, 0}, {2, 1});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->GetPieceCount(), 1);
  const DRect box = row->GetBoundingBox();
  EXPECT_NEAR(box.x1, 72, 0.5);
  // Page y grows upwards, so the box reaches from below the baseline at 700 to above it.
  EXPECT_GT(box.y2, 700);
  EXPECT_LT(box.y1, 700);
  const std::unique_ptr<CTextSelection> power = text.engine().SelectText(1, false, false, {3, 0}, {4, 1});
  ASSERT_TRUE(power);
  // The "2" is smaller and its baseline is 4 points higher, so one box for both would not fit
  // either.
  EXPECT_EQ(power->GetPieceCount(), 2);
}

TEST(TextSelectionTest, OnATurnedPageAHorizontalLineRunsAlongThePagesYAxis) {
  // Drawn upwards, so that the turned page shows it level.
  PageSpec page{{{300, 100, 10, "turned line of words", "F1", 90}}};
  page.extraEntries = "/Rotate 90";
  TextBook text(textDocument({page}));
  const std::unique_ptr<CTextSelection> line = text.engine().SelectText(1, true, false, {0, 0}, {3, 5});
  ASSERT_TRUE(line);
  ASSERT_EQ(line->GetPieceCount(), 1);
  const TextParallelogram& piece = line->GetRectAt(0);
  EXPECT_NEAR(piece.wx, 0, 1e-6);
  // The piece's direction is in unturned page coordinates, hence all in y; only its length matters
  // here, not its sign.
  EXPECT_GT(std::fabs(piece.wy), 80);
  EXPECT_EQ(textOf(line), "turned line of words");
}

TEST(TextSelectionTest, CopiesWholeWordsWithCharactersBeyondTheBasicPlane) {
  // At size 0.5 the 1200 letters take at most 1200 * 0.5 = 600 points, provided none is wider than
  // the font size.
  const std::string longWord(1200, 'a');
  TextBook text(textDocument({{{{72, 700, 10, "AAA", "F3"}}}, {{{10, 700, 0.5, longWord}}}}, {}, {{'A', "D83DDE00"}}));
  EXPECT_EQ(text.copy(1), "\U0001F600\U0001F600\U0001F600");
  EXPECT_EQ(text.copy(2), longWord);
}

TEST(TextSelectionTest, SelectionsAndFoundWordsOutliveTheirPagesInTheCache) {
  std::vector<PageSpec> pages;
  for (int i = 1; i <= 22; ++i) pages.push_back({{{72, 700, 10, "page " + std::to_string(i)}}});
  TextBook text(textDocument(pages));
  const std::unique_ptr<CTextSelection> kept = text.selectAll(1);
  std::shared_ptr<const TextWord> word = text.engine().FindWordAt(80, 703, 1);
  ASSERT_TRUE(kept);
  ASSERT_TRUE(word);
  // Visiting 21 more pages puts pressure on the cache before it is flushed outright; the selection
  // and the word must not depend on it.
  for (int page = 2; page <= 22; ++page) text.engine().SelectText(page, true, false, {0, 0}, {1, 1});
  text.engine().FlushCache();
  text.book().CloseDocument();
  EXPECT_EQ(kept->GetWords()[1]->text[0], U'1');
  EXPECT_EQ(word->text[0], U'p');
}

TEST(TextSelectionTest, APageSelectionHoldsOneRangePerLineAndRebuildsItsPieces) {
  TextBook text(textDocument({{lines(72, 700, 10, 12, {"first line", "second line"})}}));
  const std::unique_ptr<CTextSelection> page = text.engine().SelectPage(1);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->GetRangeCount(), 2);
  // Words 2 and 3 are "second" and "line", and the end 4 is the length of "line".
  EXPECT_EQ(*page->GetRangeAt(1), (TextRange{2, 0, 3, 4}));
  EXPECT_EQ(page->GetPieceCount(), 0);
  text.engine().InvalidatePage(1);
  // The ranges are enough to build the pieces again after the page's data was invalidated.
  const std::unique_ptr<CTextSelection> rebuilt = text.engine().RefreshSelection(*page);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->GetPieceCount(), 2);
  EXPECT_EQ(rebuilt->GetRangeCount(), 0);
  // The rebuilt selection has pieces but no ranges, so there is nothing to refresh it from and the
  // result is null.
  EXPECT_FALSE(text.engine().RefreshSelection(*rebuilt));
}

}  // namespace
