/*
 * Searches single pages for a text and checks the matches by what a reader would copy from them.
 * find() returns the matches as ranges of words and characters, and texts() turns these back into
 * strings through a selection. The pages cover hyphens at line ends, ligatures, case, whole words,
 * phrases and characters beyond 16 bits. The last test needs no page and checks how a search text
 * is split into words and given a mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../text/text_book.h"
#include "book/layout/search/search_text.h"
#include "book/layout/selection/text_selection.h"

namespace {

using texttest::lines;
using texttest::TextBook;
using texttest::textDocument;

// In these tests mode 0 looks for the words as a phrase, 1 for any of them and 2 for all of them
// on the page.
struct Options {
  bool matchCase = false;
  bool wholeWords = false;
  int mode = 0;
};

std::vector<TextRange> find(TextBook& text, int page, std::u16string_view what, Options options = {}) {
  const std::unique_ptr<CTextSelection> found =
      text.engine().FindInPage(page, what, options.matchCase, options.wholeWords, options.mode, false);
  std::vector<TextRange> ranges;
  // A search without a match may give no selection at all, which becomes an empty list; the ranges
  // are copied because the selection ends with this function.
  for (int i = 0; found && i < found->GetRangeCount(); ++i) ranges.push_back(*found->GetRangeAt(i));
  // The yes-or-no search must agree with the full one, so every call of find() tests both.
  const bool contains =
      text.engine().PageContainsText(page, what, options.matchCase, options.wholeWords, options.mode, false);
  EXPECT_EQ(contains, !ranges.empty()) << texttest::utf8(std::u16string(what));
  return ranges;
}

// What the ranges cover, as a selection of each copies it.
std::vector<std::string> texts(TextBook& text, int page, const std::vector<TextRange>& ranges) {
  std::vector<std::string> out;
  for (const TextRange& r : ranges) {
    const auto s = text.engine().SelectText(page, true, false, {r.firstWord, r.firstChar}, {r.lastWord, r.endChar});
    // A range that selects nothing shows up as "(none)" in the comparison instead of dereferencing
    // null.
    out.push_back(s ? texttest::utf8(s->GetText()) : "(none)");
  }
  return out;
}

using Texts = std::vector<std::string>;

TEST(PageSearchTest, WordsMatchAcrossLineEndHyphensLigaturesAndCase) {
  TextBook text(textDocument({{lines(
      72, 700, 10, 14,
      {"we co-", "operate on one file", "in 1-", "2 steps, a Word or word", "the fjord of ij caf\xc9", "WORD"})}}));
  // The hyphen at a line end drops out between letters, "co-" and "operate" giving "cooperate",
  // but stays between digits: "1-" and "2" match "1-2" and not "12".
  struct Case {
    std::u16string what;
    Texts found;
  } cases[] = {
      {u"cooperate", {"cooperate"}},       {u"\uFB01le", {"file"}}, {u"\u0133", {"ij"}}, {u"1-2", {"1-2"}}, {u"12", {}},
      {u"word", {"Word", "word", "WORD"}}, {u"caf\u00E9", {}},  // only ASCII letters fold
      {u"caf\u00C9", {"caf\xc3\x89"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(texts(text, 1, find(text, 1, c.what)), c.found) << texttest::utf8(c.what);
  }
  EXPECT_EQ(texts(text, 1, find(text, 1, u"word", {.matchCase = true})), Texts{"word"});
  // The joined match starts in "co-" and ends in "operate".
  const std::vector<TextRange> joined = find(text, 1, u"cooperate");
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].lastWord, joined[0].firstWord + 1);
  // The end is exclusive and counts within the last word: 7 for "operate", not 9 for the whole
  // "cooperate".
  EXPECT_EQ(joined[0].endChar, 7);
}

// A page that shows the ligature glyph itself: its word holds the ligature's letters, so the plain spelling finds it.
TEST(PageSearchTest, APagesLigatureIsFoundByItsLetters) {
  texttest::PageSpec page{{{72, 700, 12, "Ale", "F3"}}};
  // The font maps "A" to U+FB01, so the drawn "Ale" reads as the ligature followed by "le".
  TextBook text(textDocument({page}, {}, {{'A', "FB01"}, {'l', "006C"}, {'e', "0065"}}));
  EXPECT_EQ(texts(text, 1, find(text, 1, u"file")), Texts{"file"});
  EXPECT_EQ(texts(text, 1, find(text, 1, u"\uFB01le")), Texts{"file"});
}

TEST(PageSearchTest, WholeWordsRepeatsAndPhrases) {
  TextBook text(textDocument(
      {{lines(72, 700, 10, 14,
              {"cats concat cat", "atat at", "superquick brown foxes", "quick brownish fox", "quick brown fox"})}}));
  EXPECT_EQ(texts(text, 1, find(text, 1, u"cat", {.wholeWords = true})), Texts{"cat"});
  EXPECT_EQ(find(text, 1, u"cat").size(), 3u);
  const std::vector<TextRange> at = find(text, 1, u"at");
  // Two in "atat", without overlapping, one in "at" (and those in the cats).
  std::vector<TextRange> inLine2;
  for (const TextRange& r : at) {
    // Counting from 0, "cats", "concat" and "cat" are words 0 to 2, so "atat" is word 3 and "at"
    // is word 4.
    if (texts(text, 1, {r})[0] == "at" && r.firstWord >= 3 && r.firstWord <= 4) inLine2.push_back(r);
  }
  ASSERT_EQ(inLine2.size(), 3u);
  EXPECT_EQ(inLine2[0].firstWord, inLine2[1].firstWord);
  EXPECT_EQ(inLine2[1].firstChar, 2);

  // Without whole words a phrase may begin and end inside a word, as in "superquick brown foxes",
  // but its inner words must match fully, so "brownish" fails.
  EXPECT_EQ(texts(text, 1, find(text, 1, u"quick brown fox")), (Texts{"quick brown fox", "quick brown fox"}));
  // The double space and the tab each count as one gap, and whole words leave only the last line.
  const std::vector<TextRange> exact = find(text, 1, u"quick  brown\tfox", {.wholeWords = true});
  ASSERT_EQ(exact.size(), 1u);
  EXPECT_EQ(texts(text, 1, exact), Texts{"quick brown fox"});
  EXPECT_EQ(exact[0].firstChar, 0);
}

TEST(PageSearchTest, AllWordsNeedEveryWordOnThePage) {
  TextBook text(textDocument({{lines(72, 700, 10, 14, {"red apples and red plums", "green pears"})},
                              {lines(72, 700, 10, 14, {"red cherries"})}}));
  const Options all{.mode = 2};
  // Every occurrence of each word is listed in page order, not in the order of the search text.
  EXPECT_EQ(texts(text, 1, find(text, 1, u"red pears", all)), (Texts{"red", "red", "pears"}));
  EXPECT_TRUE(find(text, 2, u"red pears", all).empty());
  EXPECT_EQ(find(text, 2, u"red pears", {.mode = 1}).size(), 1u);
  EXPECT_TRUE(find(text, 1, u"   ").empty());
  // The document has two pages; a page past the end gives no match.
  EXPECT_TRUE(find(text, 3, u"red").empty());
}

TEST(PageSearchTest, CharactersBeyondTheBasicPlaneMatchWhole) {
  TextBook text(textDocument({{{{72, 700, 10, "xAy", "F3"}}}}, {}, {{'x', "0078"}, {'A', "D83DDE00"}, {'y', "0079"}}));
  EXPECT_EQ(find(text, 1, u"x\U0001F600y").size(), 1u);
  EXPECT_EQ(find(text, 1, u"\U0001F600").size(), 1u);
  // The low half of the character alone is another character.
  EXPECT_TRUE(find(text, 1, u"x\uF600y").empty());
}

TEST(SearchTextTest, TheHundredthWordHoldsTheRest) {
  std::u16string text = u"  ";
  for (int i = 1; i <= 150; ++i) text += u"w" + QString::number(i).toStdU16String() + u" ";
  const SearchText search = PrepareSearchText(text, false, 3, false, false);
  // The 150 words stop at 100 entries, the last holding "W100 W101" up to "W150 " with its blanks;
  // the leading blanks make no empty first word.
  ASSERT_EQ(search.words.size(), 100u);
  EXPECT_EQ(search.words[0], U"W1");
  const std::u32string& last = search.words.back();
  EXPECT_EQ(last.substr(0, 9), U"W100 W101");
  EXPECT_EQ(last.substr(last.size() - 5), U"W150 ");
  EXPECT_EQ(search.mode, SearchMode::kPhrase);
  // Mode 3 depends on the text: several words become a phrase, a single one a search for any word.
  EXPECT_EQ(PrepareSearchText(u"one", false, 3, false, false).mode, SearchMode::kAnyWord);
  EXPECT_TRUE(PrepareSearchText(u"\uD55C\uAE00", false, 3, false, false).joinLineEnds);
  // With these flags the two Hebrew letters come out in reverse order.
  EXPECT_EQ(PrepareSearchText(u"\u05D0\u05D1", true, 3, false, true).words[0], U"\u05D1\u05D0");
}

}  // namespace
