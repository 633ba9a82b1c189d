/*
 * Runs drawFieldText over boxes, flags and texts, and judges the layout from the content stream it
 * writes and the measures it reports. The position of each Tm operator stands for a drawn piece of
 * text, so line breaks, alignment and comb cells can be checked without rendering. The later tests
 * push very long texts and extreme numbers through the same call and expect bounded output and
 * finite measures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <vector>

#include "engine/compose/fontwriter/text_direction.h"
#include "written_text_fixture.h"

using namespace fieldtext;

namespace {

// The x and y of every Tm in content.
std::vector<std::pair<double, double>> textOrigins(const std::string& content) {
  std::vector<std::pair<double, double>> origins;
  // Only an unscaled, unrotated matrix written with one decimal matches, so text placed by any
  // other matrix goes uncounted.
  const std::regex tm(R"(1\.0 0\.0 0\.0 1\.0 (-?[0-9.]+) (-?[0-9.]+) Tm)");
  for (auto it = std::sregex_iterator(content.begin(), content.end(), tm); it != std::sregex_iterator(); ++it) {
    origins.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  }
  return origins;
}

}  // namespace

TEST_F(WrittenText, CombCellsTakeRightAlignedTextInTheLastCells) {
  fonts().fontSize = 10;
  fonts().findFont(nullptr, "Helvetica");
  // Five cells over 100 points are 20 points each; two right-aligned characters take the fourth
  // and fifth, which start at 60 and 80.
  ASSERT_EQ(draw(u"AB", kSingleLine | kNoClip | kRight, 0, 0, 100, 20, 5), 1);
  const auto origins = textOrigins(content());
  ASSERT_EQ(origins.size(), 2u);
  // Helvetica's A and B are 667 and 667 thousandths wide: 6.67 points at size 10, centred in 20-point cells.
  EXPECT_NEAR(origins[0].first, 60 + (20 - 6.6) / 2, 0.1);
  EXPECT_NEAR(origins[1].first, 80 + (20 - 6.6) / 2, 0.1);
}

TEST_F(WrittenText, CarriageReturnsBreakLinesAndCrLfIsOneBreak) {
  fonts().fontSize = 10;
  fonts().findFont(nullptr, "Helvetica");
  // The number counts lines with text in them, not line breaks: the blank line in a\r\rb writes no
  // Tm, so the answer is still two.
  struct Case {
    std::u16string text;
    int lines;
  } cases[] = {{u"a\rb", 2}, {u"a\nb", 2}, {u"a\r\nb", 2}, {u"a\r\rb", 2}, {u"a\n\nb", 2}};
  for (const Case& c : cases) {
    XBuffer out;
    out.init(256);
    double height = 0;
    fonts().drawFieldText(nullptr, &out, c.text, kNoClip, nullptr, &height, nullptr, 0, 0, 0, 200, 200);
    const auto origins = textOrigins(std::string(out.text()));
    ASSERT_EQ(origins.size(), static_cast<std::size_t>(c.lines));
    // y grows upwards in PDF, so the first line has the larger value.
    EXPECT_GT(origins[0].second, origins[1].second);
  }
  // A blank line between the two keeps its advance.
  XBuffer one, two;
  one.init(256);
  two.init(256);
  fonts().drawFieldText(nullptr, &one, u"a\rb", kNoClip, nullptr, nullptr, nullptr, 0, 0, 0, 200, 200);
  fonts().drawFieldText(nullptr, &two, u"a\r\rb", kNoClip, nullptr, nullptr, nullptr, 0, 0, 0, 200, 200);
  EXPECT_LT(textOrigins(std::string(two.text()))[1].second, textOrigins(std::string(one.text()))[1].second);
}

TEST_F(WrittenText, FittingShrinksALongLineToTheBox) {
  fonts().findFont(nullptr, "Courier");
  // 200 points at size 12: Courier's 600-thousandths characters, 27.78 of them.
  std::u16string text(static_cast<std::size_t>(200 / 7.2), u'x');
  for (const int extra : {0, kFitWidthOnly}) {
    // Set again for each pass so that both flag sets start from 12. The text has 27 characters,
    // 194.4 points wide at that size; at size 6 they take 97.2, and about 6.17 would fill the box
    // exactly.
    fonts().fontSize = 12;
    double size = 0, width = 0;
    XBuffer out;
    out.init(256);
    fonts().drawFieldText(nullptr, &out, text, kSingleLine | kFitSize | extra, &width, nullptr, &size, 0, 0, 0, 100,
                          40);
    EXPECT_NEAR(size, 6.0, 0.11);
    EXPECT_LE(width, 100.0);
  }
}

TEST_F(WrittenText, OverflowingTextStillReportsItsMeasures) {
  fonts().fontSize = 12;
  fonts().findFont(nullptr, "Helvetica");
  // Starting at -1 shows whether a measure was written at all. The call passes no output buffer,
  // so it only measures.
  double width = -1, height = -1, size = -1;
  fonts().drawFieldText(nullptr, nullptr, u"one two three four five six seven eight nine ten", 0, &width, &height,
                        &size, 0, 0, 0, 40, 10);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 10);
  EXPECT_DOUBLE_EQ(size, 12);
}

TEST_F(WrittenText, LinesBreakAtSpacesAndBeforeOpeningBrackets) {
  fonts().fontSize = 10;
  fonts().findFont(nullptr, "Courier");
  // Six characters (36 points) fit a line.
  XBuffer out;
  out.init(256);
  // The part "cdefg(" is six characters and would fit, but no break may follow an opening bracket,
  // so the line ends before it.
  fonts().drawFieldText(nullptr, &out, u"ab cdefg(x)", kNoClip, nullptr, nullptr, nullptr, 0, 0, 0, 37, 100);
  EXPECT_EQ(textOrigins(std::string(out.text())).size(), 3u);  // "ab", "cdefg", "(x)"
  EXPECT_TRUE(canBreakBetween(u'd', u'('));
  EXPECT_FALSE(canBreakBetween(u'x', u')'));
  // Two neighbouring Hangul syllables may be parted without a space.
  EXPECT_TRUE(canBreakBetween(u'\uAC00', u'\uAC01'));
}

TEST_F(WrittenText, RunsWriteOneStringPerWordAndSwitchFontsOnlyWhenTheyChange) {
  fonts().fontSize = 10;
  fonts().findFont(nullptr, "Helvetica");
  ASSERT_EQ(draw(u"AB CD", kSingleLine | kNoClip, 0, 0, 200, 20), 1);
  // The strings are hex character codes, 41 and 42 for A and B. The space is not written: the
  // second word is reached by a Td move.
  EXPECT_NE(content().find("<4142>Tj\n"), std::string::npos);
  EXPECT_NE(content().find("Td <4344>Tj\n"), std::string::npos);
  // Equal first and last positions mean that the font is not selected a second time.
  EXPECT_EQ(content().find("/Helv 10.00 Tf"), content().rfind("/Helv 10.00 Tf"));
  EXPECT_EQ(content().find(" re\n"), std::string::npos);
}

TEST_F(WrittenText, HebrewIsRightAlignedAndDrawnInVisualOrder) {
  fonts().fontSize = 10;
  fonts().findFont(nullptr, "Helvetica");
  double width = 0;
  XBuffer out;
  out.init(256);
  fonts().drawFieldText(&fontResources(), &out, u"\u05D0\u05D1 123", kSingleLine | kNoClip, &width, nullptr, nullptr, 0,
                        0, 0, 200, 20);
  const auto origins = textOrigins(std::string(out.text()));
  ASSERT_FALSE(origins.empty());
  // Right-aligned: the line ends at the box's right edge.
  EXPECT_NEAR(origins.front().first + width, 200, 0.2);
}

TEST_F(WrittenText, ALongTextIsLaidOutOnlyAsFarAsItsBoxShows) {
  fonts().findFont(nullptr, "Courier");
  std::u16string text;
  // Over four million characters, so the output limits below hold only if the layout stops early.
  for (int i = 0; text.size() < (std::size_t{1} << 22); ++i) text += u"word ";
  // Three 10-point lines fit 40 points: at most the lines that fit and one more are drawn.
  fonts().fontSize = 10;
  XBuffer out;
  out.init(256);
  double height = 0;
  ASSERT_EQ(fonts().drawFieldText(nullptr, &out, text, 0, nullptr, &height, nullptr, 0, 0, 0, 100, 40), 1);
  EXPECT_LE(textOrigins(std::string(out.text())).size(), 4u);
  EXPECT_LT(out.text().size(), 4096u);
  // The height goes past the 40-point box, which tells a caller that the text did not fit.
  EXPECT_GT(height, 40);
  // Fitted, a text cut to its box shrinks to no less than 4 points and starts with its first words.
  fonts().fontSize = 12;
  for (const int flags : {kFitSize, kFitSize | kSingleLine, kFitSize | kFitWidthOnly | kSingleLine}) {
    XBuffer fitted;
    fitted.init(256);
    double size = 0;
    ASSERT_EQ(fonts().drawFieldText(nullptr, &fitted, text, flags, nullptr, nullptr, &size, 0, 0, 0, 100, 40), 1);
    EXPECT_DOUBLE_EQ(size, 4) << flags;
    // 776F7264 is "word" in hex; the closing bracket is left out so that a longer string starting
    // with it matches too.
    EXPECT_NE(std::string(fitted.text()).find("<776F7264"), std::string::npos) << flags;
    EXPECT_LT(fitted.text().size(), 65536u) << flags;
  }
}

TEST_F(WrittenText, SizesAndBoxesBeyondAnyPageAreHeldInsideTheLayout) {
  fonts().findFont(nullptr, "Helvetica");
  for (const double fontSize : {1e30, -1e30, std::nan(""), 2147483647.0}) {
    for (const int flags : {0, kSingleLine, kFitSize, kFitSize | kSingleLine, kJustify, kPastBottom | kNoClip}) {
      fonts().fontSize = fontSize;
      XBuffer out;
      out.init(256);
      double width = 0, height = 0, size = 0;
      // The box is 4294967295 points wide, more than a signed 32-bit integer holds, and its top is
      // far beyond that.
      ASSERT_EQ(fonts().drawFieldText(nullptr, &out, u"Hello there\nand more words", flags, &width, &height, &size, 0,
                                      -2147483648.0, 0, 2147483647.0, 1e300),
                1);
      EXPECT_TRUE(std::isfinite(width) && std::isfinite(height)) << fontSize << " " << flags;
      // A size that is not a number fails here as well, since every comparison with NaN is false.
      EXPECT_LE(std::abs(size), 10000) << fontSize << " " << flags;
      EXPECT_EQ(std::string(out.text()).find("nan"), std::string::npos);
    }
  }
  // The clip takes the box's sides as held, a side that is not a number included.
  fonts().fontSize = 12;
  XBuffer out;
  out.init(256);
  ASSERT_EQ(fonts().drawFieldText(nullptr, &out, u"Hello", 0, nullptr, nullptr, nullptr, 0, -1e300, std::nan(""), 1e300,
                                  -std::numeric_limits<double>::infinity()),
            1);
  const std::string content(out.text());
  // The match keeps iterators into content, which is why content is a named string that outlives
  // it.
  const std::smatch clip = [&] {
    std::smatch m;
    std::regex_search(content, m, std::regex(R"((\S+) (\S+) (\S+) (\S+) re)"));
    return m;
  }();
  // Five means the whole match and its four numbers; without a clip rectangle the size is 0.
  ASSERT_EQ(clip.size(), 5u) << content;
  for (int i = 1; i <= 4; ++i) EXPECT_LE(std::abs(std::stod(clip[i])), 2e6) << content;
}
