#include <gtest/gtest.h>

#include <set>

#include "test_resources.h"
#include "toolkit/core/globals/glyph_cells.h"
#include "toolkit/core/globals/named_colors.h"
#include "toolkit/core/globals/registered_messages.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {
namespace {

std::string rows(const GlyphCells& glyph) {
  std::string out;
  for (int y = 0; y < glyph.height(); ++y) {
    if (y) out += '/';
    for (int x = 0; x < glyph.width(); ++x) out += glyph.at(x, y) ? char('0' + glyph.at(x, y)) : '.';
  }
  return out;
}

TEST(GlyphsTest, TurnedGlyphsPointTheRightWay) {
  const PredefinedGlyphs& glyphs = predefinedGlyphs();
  const GlyphCells& down = glyphs.table[3];
  EXPECT_EQ(rows(down), "........./........./........./.1111111./..11111../...111.../....1..../........./.........");
  const GlyphCells& left = glyphs.theme[4];   // E
  const GlyphCells& right = glyphs.theme[6];  // G
  EXPECT_EQ(rows(left), "..1/.11/111/.11/..1");
  EXPECT_EQ(rows(right), "1../11./111/11./1..");
  EXPECT_EQ(glyphs.table[5], glyphs.table[2].Rotated(90));
  EXPECT_EQ(glyphs.table[42].colors(), 4);
  EXPECT_EQ(glyphs.table[46].height(), 12);
}

TEST(NamedColorsTest, TheProductsOwnNamesAndOrderStand) {
  const auto& colors = NamedColors();
  EXPECT_STREQ(colors[15].englishName, "Grey - 50");
  EXPECT_EQ(colors[15].color, QColor(102, 102, 102));
  EXPECT_EQ(colors[15].stringId, 30325);
  EXPECT_STREQ(colors[23].englishName, "Grey - 40");
  EXPECT_EQ(colors[23].color, QColor(127, 127, 127));
  EXPECT_STREQ(colors[35].englishName, "Pale green ");
  // The string table holds the same names; Korean names come from the Korean table.
  EXPECT_EQ(NamedColorName(colors[35]), "Pale green ");
  auto& resources = CExtResourceManager::Get();
  resources.SetCustomLanguageMode(true);
  resources.SetLanguage(CExtResourceManager::kKorean);
  EXPECT_EQ(NamedColorName(colors[0]), "검정");
  resources.SetCustomLanguageMode(false);
  resources.SetLanguage(CExtResourceManager::kEnglish);
}

TEST(RegisteredMessagesTest, EachNameHasItsOwnLastingType) {
  std::set<int> types;
  for (const auto name : RegisteredMessages::Names()) {
    const QEvent::Type type = RegisteredMessages::Id(name);
    EXPECT_GE(type, QEvent::User);
    EXPECT_EQ(RegisteredMessages::Id(name), type);
    types.insert(type);
  }
  EXPECT_EQ(types.size(), RegisteredMessages::kCount);
  EXPECT_EQ(RegisteredMessages::Id("no such message"), QEvent::None);
}

}  // namespace
}  // namespace velto::toolkit
