/*
 * Checks the pieces from which font dictionaries are built: the ToUnicode CMap text, the W array
 * and the subset tag, each called directly with small inputs. The fixture-based tests then cover
 * the writer's font list, where a refused font must leave no entry and different fonts must get
 * different tags.
 */
#include <gtest/gtest.h>

#include "written_text_fixture.h"

using namespace fieldtext;

TEST(FontObjects, ToUnicodeGroupsRunsWithinOneHighByte) {
  // Keys are characters and values are codes. In the second case both advance by two, so one range
  // spans the unused code 37; in the third the characters cross from 00FF to 0100, so no range may
  // join them.
  struct Case {
    std::map<std::uint32_t, std::uint32_t> pairs;
    std::vector<std::string> expected;
  } cases[] = {
      {{{0x41, 36}, {0x42, 37}, {0x43, 38}}, {"1 beginbfrange\n<0024><0026><0041>\nendbfrange\n"}},
      {{{0x41, 36}, {0x43, 38}}, {"<0024><0026><0041>"}},
      {{{0xFF, 100}, {0x100, 101}}, {"2 beginbfchar\n<0064><00FF>\n<0065><0100>\nendbfchar\n"}},
  };
  for (const Case& c : cases) {
    const std::string text = toUnicodeCMapText(c.pairs);
    for (const std::string& part : c.expected) EXPECT_NE(text.find(part), std::string::npos) << text;
  }
  std::map<std::uint32_t, std::uint32_t> many;
  // Characters 0x100 apart never share a high byte, so all 150 stay single and split into blocks
  // of 100, the CMap limit, and 50.
  for (std::uint32_t i = 0; i < 150; ++i) many[0x100 * (i + 1)] = i * 2;
  const std::string text = toUnicodeCMapText(many);
  EXPECT_NE(text.find("100 beginbfchar\n"), std::string::npos);
  EXPECT_NE(text.find("50 beginbfchar\n"), std::string::npos);
}

TEST(FontObjects, WidthArraysLeaveDefaultWidthsOut) {
  // Each number packs a glyph above the low 16 bits and its width in them. Glyph 11 has the
  // default 1000 and drops out, giving [10 [500] 12 [500]], sorted although 12 came first.
  const Object w = buildWidthArray({(12u << 16) | 500, (10u << 16) | 500, (11u << 16) | 1000}, nullptr);
  ASSERT_EQ(w.arrayGetLength(), 4);
  EXPECT_EQ(w.arrayGet(0).getInt(), 10);
  EXPECT_EQ(w.arrayGet(1).arrayGet(0).getInt(), 500);
  EXPECT_EQ(w.arrayGet(2).getInt(), 12);
}

TEST(FontObjects, SubsetTagsAreSixCapitalsThatFollowTheGlyphs) {
  std::string a = "XXXXXX+", b = "XXXXXX+";
  // The string already has room for the tag: six letters are overwritten and the plus sign stays.
  // The two inputs differ in a single bit.
  makeSubsetTag(std::vector<std::uint8_t>{0x00, 0x80}, a);
  makeSubsetTag(std::vector<std::uint8_t>{0x00, 0xC0}, b);
  EXPECT_NE(a, b);
  for (char c : a.substr(0, 6)) EXPECT_TRUE(c >= 'A' && c <= 'Z');
  EXPECT_EQ(a[6], '+');
}

TEST_F(WrittenText, SymbolFontsCannotBeWrittenAndLeaveNoEntry) {
  fonts().initDefaultFonts();
  // Counted after the default fonts are in, so that only a leftover Symbol entry could change it.
  const int count = fonts().entryCount();
  EXPECT_EQ(fonts().addBuiltinFont("Symbol", "Symb"), -1);
  EXPECT_EQ(fonts().entryCount(), count);
}

TEST_F(WrittenText, GeneratedTagsOfTwoFontsNeverCollide) {
  const auto regular = fonts().getFontTag("Helvetica");
  const auto bold = fonts().getFontTag("Helvetica-Bold");
  ASSERT_TRUE(regular && bold);
  EXPECT_EQ(regular->view(), "Helv");
  EXPECT_NE(bold->view(), "Helv");
  // The same font asked for again keeps its tag.
  EXPECT_EQ(fonts().getFontTag("Helvetica")->view(), "Helv");
}

TEST_F(WrittenText, AnUnknownFontNameFindsNothing) {
  EXPECT_EQ(fonts().findFont(nullptr, "NoSuchFontAnywhere"), -1);
  EXPECT_EQ(fonts().findFont(nullptr, ""), -1);
}
