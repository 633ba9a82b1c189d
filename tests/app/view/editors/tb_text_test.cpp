/*
 * Checks TB_Text without a widget: line breaking, fitting, justifying, editing and moving the
 * caret. A test builds a model, SetText lays it out, and the results are read from its blocks, one
 * for each paragraph, and their lines. Positions count whole characters in the stored text, which
 * ends in a "\n" that the visible length leaves out. Expected widths rest on the fixed-width font,
 * where a character at size 100 takes 60 units.
 */
#include "app/view/editors/tb_text.h"

#include <gtest/gtest.h>

#include <QString>

#include "../view_fixture.h"
#include "editor_fonts.h"

namespace {

using editortest::Mono;

// The lines of a laid-out model, as text.
std::vector<std::u32string> Lines(const TB_Text& text) {
  std::vector<std::u32string> lines;
  for (const TB_Block& block : text.Blocks()) {
    for (const TB_Line& line : block.lines) {
      // last is the position of the line's last character, not one past it, hence the + 1.
      std::u32string s = text.Text().substr(line.first, line.last - line.first + 1);
      // The last line of a paragraph includes its break, or the terminator; an empty paragraph is
      // nothing but that and becomes an empty string.
      if (!s.empty() && s.back() == U'\n') s.pop_back();
      lines.push_back(s);
    }
  }
  return lines;
}

// A Courier character is 600 units wide: at size 100 a line of n characters is 60 n layout units.
TB_Text Model(std::uint32_t flags, int characters, int height = 1000) {
  return TB_Text(flags, Mono(100), 0, 0, 60 * characters, height);
}

class TextModelTest : public ::testing::Test {
 protected:
  // Qt measures fonts only once an application object exists.
  void SetUp() override { viewtest::ensureApplication(); }
};

TEST_F(TextModelTest, AnEmptyTextHoldsOnlyItsTerminator) {
  TB_Text text = Model(0, 10);
  text.SetText(QString());
  ASSERT_EQ(text.Blocks().size(), 1u);
  EXPECT_EQ(text.Blocks()[0].lines.size(), 1u);
  EXPECT_EQ(text.Caret(), 0);
  EXPECT_EQ(text.GetVisibleLength(), 0);
  // Position 0 holds the terminator here, which a delete must leave in place.
  EXPECT_EQ(text.DeleteChar(0), TB_Text::kLineChanged);
  EXPECT_EQ(text.Text(), U"\n");
}

TEST_F(TextModelTest, BreaksLinesByTheRules) {
  struct Case {
    const char* name;
    std::u32string text;
    int characters;  // the layout width, in characters
    std::vector<std::u32string> lines;
  };
  // "ab word" fills 7 characters and the full stop would be the eighth; as no line may start with
  // it, the whole word moves down. "abc(d" would fit in 5, but the break goes before the
  // parenthesis. CR LF is one break, two CRs are two.
  const Case cases[] = {
      {"at a space, which belongs to no line", U"abc def", 5, {U"abc", U"def"}},
      {"a long word at the overflowing character", U"abcdefgh", 5, {U"abcde", U"fgh"}},
      {"never before a full stop", U"ab word.", 7, {U"ab", U"word."}},
      {"before an opening parenthesis", U"abc(def)", 5, {U"abc", U"(def)"}},
      {"Hangul between any two characters", U"가나다라마바", 4, {U"가나", U"다라", U"마바"}},
      {"every kind of break ends a line", U"a\rb\r\nc\nd", 10, {U"a", U"b", U"c", U"d"}},
      {"an empty paragraph is a line", U"a\r\rb", 10, {U"a", U"", U"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Hangul is about twice as wide as Courier's characters.
    TB_Text text = Model(0, c.characters);
    text.SetText(c.text);
    EXPECT_EQ(Lines(text), c.lines);
  }
}

TEST_F(TextModelTest, ASurrogatePairIsOneCharacter) {
  TB_Text text = Model(0, 20);
  text.SetText(QStringLiteral("a\U0001F600b"));
  // The QString has four UTF-16 units, the model three characters, so one step of the caret or one
  // delete takes the emoji whole.
  EXPECT_EQ(text.GetVisibleLength(), 3);
  text.SetCaret(0);
  EXPECT_EQ(text.MoveCaret(1, 0, false), 1);
  EXPECT_EQ(text.MoveCaret(1, 0, false), 2);
  text.DeleteChar(1);
  EXPECT_EQ(text.GetQString(), QStringLiteral("ab"));
}

TEST_F(TextModelTest, SingleLineTurnsBreaksAndTabsIntoSpaces) {
  TB_Text text = Model(TB_Text::kSingleLine, 40);
  text.SetText(U"\tab\r\ncd\tef\r\n");
  // Only the inner break and tab become spaces; the tab at the start and the break at the end
  // vanish.
  EXPECT_EQ(text.GetQString(), QStringLiteral("ab cd ef"));
  EXPECT_EQ(text.Blocks().size(), 1u);
}

TEST_F(TextModelTest, APasswordIsMeasuredAsAsterisks) {
  TB_Text text(0, editortest::Sans(100), 0, 0, 10000, 1000);
  text.SetPassword(true);
  // These characters differ in width in a proportional font, so equal advances show that asterisks
  // were measured.
  text.SetText(U"iW.M");
  const std::vector<int>& advances = text.Blocks()[0].lines[0].advances;
  // Four advances of zero would also be equal.
  EXPECT_GT(advances[0], 0);
  EXPECT_EQ(advances[0], advances[1]);
  EXPECT_EQ(advances[1], advances[2]);
  EXPECT_EQ(advances[2], advances[3]);
}

TEST_F(TextModelTest, JustifiesOnlyLinesThatHaveSpaces) {
  TB_Text text = Model(TB_Text::kJustify, 10);
  text.SetText(U"ab cd efghij abcdefghijkl z");
  const auto& lines = text.Blocks()[0].lines;
  ASSERT_GE(lines.size(), 3u);
  const auto width = [](const TB_Line& line) {
    int sum = 0;
    for (int a : line.advances) sum += a;
    return sum;
  };
  // "ab cd" is spread to the full width; "efghij" has no space to spread and stays; so does the last line.
  EXPECT_EQ(Lines(text)[0], U"ab cd");
  // "ab cd" is 300 units wide by itself; the other 300 are spread into its advances.
  EXPECT_EQ(width(lines[0]), 600);
  EXPECT_EQ(Lines(text)[1], U"efghij");
  EXPECT_EQ(width(lines[1]), 360);
  // The last line, "kl z", does have a space but keeps its 240 units.
  EXPECT_LT(width(lines.back()), 600);
}

TEST_F(TextModelTest, FittingKeepsAUsableSize) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    EdgeRect rect;
  };
  // The rectangles leave no room at all, the last even having its bottom above its top, so a size
  // worked out from them alone would be zero or negative.
  const Case cases[] = {
      {"single line, no room", TB_Text::kSingleLine | TB_Text::kFit, {0, 0, 1, 1}},
      {"single line by width, empty rectangle",
       TB_Text::kSingleLine | TB_Text::kFit | TB_Text::kFitWidthOnly,
       {0, 0, 0, 0}},
      {"several lines, no room", TB_Text::kFit, {0, 0, 0, -5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TB_Text text(c.flags, Mono(120), c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
    text.SetText(U"a long value that cannot fit");
    EXPECT_GE(text.FontSize(), 1);
    EXPECT_FALSE(text.Blocks().front().lines.empty());
  }
}

TEST_F(TextModelTest, MultiLineFittingFindsTheSizeThatFills) {
  // At size 400 a character is 240 units wide and only two fit in a line. At size 100 ten would
  // fit, which puts the text in two lines.
  TB_Text text(TB_Text::kFit, Mono(400), 0, 0, 600, 250);
  text.SetText(U"abc def ghi jkl");
  EXPECT_LT(text.FontSize(), 400);
  // The lower bound rules out a search that simply falls to the smallest size.
  EXPECT_GT(text.FontSize(), 4);
  EXPECT_LE(text.Extent(), 250);
}

TEST_F(TextModelTest, EditsReportWhatToDrawAgain) {
  TB_Text text = Model(0, 10);
  text.SetText(U"aaaa bbbb cccc\nxyz");
  // "xaaaa bbbb" just fills the 10 characters, so no break moves. The "y" below makes it 11, and
  // "bbbb" drops to the second line.
  EXPECT_EQ(text.InsertChar(0, U'x'), TB_Text::kLineChanged);
  // The paragraph below moved with the change.
  EXPECT_EQ(text.Blocks()[1].first, 16);
  // The first line now breaks elsewhere, in as many lines.
  EXPECT_EQ(text.InsertChar(0, U'y'), TB_Text::kBlockChanged);
  EXPECT_EQ(Lines(text), (std::vector<std::u32string>{U"yxaaaa", U"bbbb cccc", U"xyz"}));
  EXPECT_EQ(text.InsertChar(2, U'\n'), TB_Text::kAllChanged);
  // The ends may be given in reverse: this removes positions 0 to 2, "yx" and the break, and so
  // joins two paragraphs.
  EXPECT_EQ(text.DeleteRange(3, 0), TB_Text::kAllChanged);
  EXPECT_EQ(text.GetQString(), QStringLiteral("aaaa bbbb cccc\nxyz"));
  EXPECT_EQ(text.Blocks()[1].first, 15);
}

TEST_F(TextModelTest, TheCaretMovesAcrossWrappedLines) {
  TB_Text text = Model(0, 5);
  text.SetText(U"abc def\nxy");
  // The positions are abc 0 to 2, space 3, def 4 to 6, break 7, xy 8 and 9, terminator 10.
  text.SetCaret(2);
  // The space at the wrap belongs to no line: Right from the line's last character lands on the next line.
  EXPECT_EQ(text.MoveCaret(1, 0, false), 4);
  EXPECT_EQ(text.MoveCaret(-1, 0, false), 2);
  // INT_MAX goes to the end of the line, which at a wrap is its last character, 2, and not the
  // space at 3.
  EXPECT_EQ(text.MoveCaret(INT_MAX, 0, false), 2);
  // Down keeps the column: under "c" lies "f".
  EXPECT_EQ(text.MoveCaret(0, 1, false), 6);
  // Extending the selection leaves the anchor at 6. Column 2 of "xy" is behind its last character,
  // at the terminator.
  EXPECT_EQ(text.MoveCaret(0, 1, true), 10);
  EXPECT_EQ(text.Anchor(), 6);
  EXPECT_EQ(text.MoveCaret(INT_MIN, 0, false), 8);
  // A step count beyond the end stops at the terminator.
  EXPECT_EQ(text.MoveCaret(100, 0, false), 10);
}

}  // namespace
