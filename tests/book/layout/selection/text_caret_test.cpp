#include <gtest/gtest.h>

#include "../text/text_book.h"

namespace {

using texttest::lines;
using texttest::TextBook;
using texttest::textDocument;

TEST(TextCaretTest, CharacterMovesVisitTheBoundaryOfJoinedWordsOnce) {
  // "cd" runs straight into a word of another script, so no space stands between them.
  TextBook text(textDocument({{{{72, 700, 10, "ab cd"}, {96.46, 700, 10, "A", "F3"}, {103.13, 700, 10, " ef"}}}}, {},
                             {{'A', "0627"}}));
  CaretBox box;
  struct Case {
    TextPosition from;
    int dx;
    TextPosition to;
  } cases[] = {{{0, 2}, 1, {1, 0}},  {{1, 0}, -1, {0, 2}}, {{1, 2}, 1, {2, 1}},
               {{2, 0}, -1, {1, 1}}, {{1, 1}, 2, {2, 0}},  {{1, 1}, -2, {0, 2}}};
  for (const Case& c : cases) {
    TextPosition at = c.from;
    EXPECT_EQ(text.engine().MoveCaret(1, at, box, c.dx, 0), 1);
    EXPECT_EQ(at, c.to) << c.from.word << ":" << c.from.character << " by " << c.dx;
  }
}

TEST(TextCaretTest, MovesPastThePagesTextAskForTheNeighbouringPage) {
  TextBook text(textDocument({{lines(72, 700, 10, 12, {"first line", "last line"})}, {{}}}));
  CaretBox box;
  TextPosition at{0, 2};
  EXPECT_EQ(text.engine().MoveCaret(1, at, box, 0, -1), kCaretBeforeFirst);
  EXPECT_EQ(at, (TextPosition{-1, kTextEnd}));
  at = {3, 1};
  EXPECT_EQ(text.engine().MoveCaret(1, at, box, 0, 1), kCaretAfterLast);
  EXPECT_EQ(at, (TextPosition{kTextEnd, 0}));
  // A line move keeps the caret's place along the line.
  at = {1, 2};
  ASSERT_TRUE(text.engine().GetCaretRect(at, 1, box));
  EXPECT_EQ(text.engine().MoveCaret(1, at, box, 0, 1), 1);
  EXPECT_EQ(at, (TextPosition{3, 2}));
  // Coming back from the next page puts the caret at the end; a page without text passes the move on.
  at = {kTextEnd, kTextEnd};
  EXPECT_EQ(text.engine().MoveCaret(1, at, box, 0, 0), 1);
  EXPECT_EQ(at, (TextPosition{3, 4}));
  at = {-1, 0};
  EXPECT_EQ(text.engine().MoveCaret(2, at, box, 1, 0), kCaretAfterLast);
}

TEST(TextCaretTest, OnUpsideDownTextTheRightKeyGoesBack) {
  TextBook text(textDocument({{{{300, 700, 10, "upside", "F1", 180}}}}));
  CaretBox box;
  TextPosition at{0, 3};
  EXPECT_EQ(text.engine().MoveCaret(1, at, box, 1, 0), 1);
  EXPECT_EQ(at, (TextPosition{0, 2}));
}

TEST(TextCaretTest, APointFindsTheNearestCharacterAndBetweenLinesTheNearestWord) {
  TextBook text(textDocument({{lines(72, 700, 10, 14, {"first words", "second words"})}}));
  TextPosition at;
  CaretBox box;
  ASSERT_TRUE(text.engine().FindCaretAt(at, &box, 73, 703, 1));
  EXPECT_EQ(at, (TextPosition{0, 0}));
  EXPECT_NEAR(box.x1, 72, 0.01);
  EXPECT_DOUBLE_EQ(box.x1, box.x2);  // upright text: a zero-width box
  EXPECT_GT(box.y1, box.y2);         // from the top corner down to the bottom one
  // Between the lines, nearer the second.
  ASSERT_TRUE(text.engine().FindCaretAt(at, nullptr, 80, 690, 1));
  EXPECT_EQ(at.word, 2);
  EXPECT_FALSE(text.engine().FindCaretAt(at, nullptr, 400, 200, 1));
  EXPECT_FALSE(text.engine().FindWordAt(400, 200, 1));
}

}  // namespace
