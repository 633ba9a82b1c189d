/*
 * Exercises text words on their own, without a device or font: matching a search string within one
 * word or across a line-end hyphen, reversing a word, and stacking characters into a vertical one.
 * The first three tests build words directly from synthetic characters with round metrics, so
 * expected edges can be worked out by hand. The last goes through a page, which decides from the
 * characters' positions and advances where a word ends.
 */
#include "engine/graphics/text/text_word.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/text/text_page.h"

namespace {

TextChar letter(char32_t u, double x, double y = 100, double adv = 5) {
  TextChar c;
  c.x = x, c.y = y, c.dx = adv, c.dy = 0;
  // Offsets from the baseline point: at y = 100 the character reaches from 93 to 102, with y
  // growing downwards.
  c.ax = 0, c.ay = -7, c.bx = 0, c.by = 2;
  c.u[0] = u, c.nUnicode = 1;
  c.fontSize = 10;
  return c;
}

TextWord word(const std::u32string& text, double x = 0, double y = 100) {
  TextWord w(letter(text[0], x, y));
  // Starts at 0 because constructing the word from its first character does not add that
  // character.
  for (std::size_t i = 0; i < text.size(); ++i) w.addChar(letter(text[i], x + 5 * static_cast<double>(i), y), text[i]);
  return w;
}

TEST(TextWordTest, MatchesAcrossALineEndHyphen) {
  const TextWord exam = word(U"exam-"), ple = word(U"ple", 0, 120), soft = word(U"exam\u00AD");
  const char16_t example[] = u"EXAMPLE";
  // Four letters before the dropped hyphen and three from the next word make up the 7.
  EXPECT_EQ(exam.matchWithNext(example, 7, false, true, 0, &ple, 0), 0);
  EXPECT_EQ(soft.matchWithNext(example, 7, true, true, 0, &ple, 0), 0);
  EXPECT_EQ(exam.matchWithNext(example, 7, false, false, 0, &ple, 0), -1);
  const TextWord digit = word(U"exam-"), one = word(U"1");
  EXPECT_EQ(digit.matchWithNext(u"EXAM-1", 6, true, true, 0, &one, 0), 0);  // the hyphen stays before a digit
  // Caseless matching folds a to z only.
  const TextWord accented = word(U"\u00E9t\u00E9");
  EXPECT_EQ(accented.matchWithNext(u"\u00C9T\u00C9", 3, false, true, 0, &ple, 0), -1);
}

TEST(TextWordTest, MatchTextAnchors) {
  const TextWord w = word(U"banana");
  struct Case {
    const char16_t* text;
    // "ANA" occurs in "banana" at 1 and 3; anchor -1 accepts a match only at the start, 1 only at
    // the end.
    int n;
    bool whole;
    int anchor, from, expected;
  } cases[] = {{u"ANA", 3, false, 0, 0, 1},   {u"ANA", 3, false, 0, 2, 3},     {u"ANA", 3, false, -1, 0, -1},
               {u"BAN", 3, false, -1, 0, 0},  {u"ANA", 3, false, 1, 0, 3},     {u"BANANA", 6, true, 0, 0, 0},
               {u"BANAN", 5, true, 0, 0, -1}, {u"BANANAS", 7, false, 0, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(w.matchText(c.text, c.n, c.whole, true, c.anchor, c.from), c.expected);
  EXPECT_EQ(w.matchText(u"ana", 3, false, false, 0, 0), 1);
}

TEST(TextWordTest, ReverseMirrorsTextEdgesAndFlags) {
  TextWord w = word(U"abc");
  w.flags = TextWord::kSpaceAfter;
  w.reverse();
  EXPECT_EQ(std::u32string(w.text.begin(), w.text.end()), U"cba");
  // Edges 0, 5, 10, 15 now run backwards, still one more than the letters.
  EXPECT_EQ(w.edgeX, (std::vector<double>{15, 10, 5, 0}));
  EXPECT_EQ(w.flags, TextWord::kReversed | TextWord::kSpacedScript);
  char16_t buffer[8];
  EXPECT_EQ(w.getText(nullptr, 0), 3);
  EXPECT_EQ(w.getText(buffer, 2), 2);
  EXPECT_EQ(w.getText(buffer, 8), 3);
  // Reading the uninitialised buffer as a string relies on getText writing a terminator.
  EXPECT_EQ(std::u16string(buffer), u"cba");
}

TEST(TextWordTest, CharactersStackedUprightFormAVerticalWord) {
  TextPage page;
  page.addCharToWord(letter(U'A', 100, 100));
  page.addCharToWord(letter(U'B', 100, 110));
  page.addCharToWord(letter(U'C', 100, 120, 8));  // wider: another column
  page.endWord();
  const TextWord* column = page.firstWord();
  ASSERT_TRUE(column && column->next);
  EXPECT_EQ(column->count, 2);
  EXPECT_TRUE(column->flags & TextWord::kVerticalForm);
  // Tops of A and B (100 - 7, 110 - 7), then the bottom of B (110 + 2).
  EXPECT_EQ(column->edgeY, (std::vector<double>{93, 103, 112}));
}

}  // namespace
