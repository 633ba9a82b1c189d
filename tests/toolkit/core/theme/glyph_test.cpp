// Glyphs: copies, turns and the predefined shapes.
#include "toolkit/core/theme/glyph/glyph.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/core/theme/glyph/predefined_glyphs.h"

namespace velto::toolkit::testing {
namespace {

std::string rows(const CExtPaintManagerGlyph& g) {
  std::string out;
  for (int y = 0; y < g.GetHeight(); ++y) {
    if (y > 0) out += '/';
    for (int x = 0; x < g.GetWidth(); ++x) out += g.GetCell(x, y) == 0 ? '.' : char('0' + g.GetCell(x, y));
  }
  return out;
}

TEST(Glyph, TurnsByQuarters) {
  // 7 wide, 4 high, a marker in the top-left corner.
  static const std::uint32_t cells[] = {2, 0, 0, 0, 0, 0, 1,  //
                                        0, 0, 0, 0, 0, 0, 0,  //
                                        0, 0, 0, 0, 0, 0, 0,  //
                                        1, 0, 0, 0, 0, 0, 0};
  const CExtPaintManagerGlyph source(7, 4, 3, cells);
  CExtPaintManagerGlyph turned;
  ASSERT_TRUE(turned.CopyRotated(source, 90));
  EXPECT_EQ(turned.GetWidth(), 4);
  EXPECT_EQ(turned.GetHeight(), 7);
  EXPECT_EQ(turned.GetCell(3, 0), 2u);
  EXPECT_EQ(turned.GetCell(0, 0), 1u);
  ASSERT_TRUE(turned.CopyRotated(source, 270));
  EXPECT_EQ(turned.GetCell(0, 6), 2u);
  ASSERT_TRUE(turned.CopyRotated(source, 180));
  EXPECT_EQ(turned.GetCell(6, 3), 2u);
  ASSERT_TRUE(turned.CopyRotated(source, 45));
  EXPECT_EQ(rows(turned), rows(source));
  // A copy owns its cells: turning it leaves the source alone.
  EXPECT_EQ(source.GetCell(0, 0), 2u);
}

TEST(Glyph, ResetLeavesAnEmptyGlyph) {
  CExtPaintManagerGlyph g;
  ASSERT_TRUE(g.CopyFrom(glyphAt(1)));
  g.Reset();
  EXPECT_TRUE(g.IsEmpty());
  EXPECT_EQ(g.GetWidth(), 0);
  EXPECT_EQ(g.GetColorCount(), 1);
}

TEST(PredefinedGlyphs, TurnedShapesPointTheRightWay) {
  // Position 3 is position 2 turned by 180: a triangle pointing down, widest at row 3, its point at row 6.
  const CExtPaintManagerGlyph& down = glyphAt(3);
  EXPECT_EQ(rows(down), "........./........./........./.1111111./..11111../...111.../....1..../........./.........");
  EXPECT_EQ(rows(themeGlyph(ThemeGlyph::E)), "..1/.11/111/.11/..1");
  EXPECT_EQ(rows(themeGlyph(ThemeGlyph::G)), "1../11./111/11./1..");
  // The three small arrows that stand for the symbol font's characters.
  EXPECT_EQ(rows(glyphAt(37)), "11111/.111./..1..");
  EXPECT_EQ(rows(glyphAt(38)), "..1/.11/111/.11/..1");
  EXPECT_EQ(rows(glyphAt(39)), "1../11./111/11./1..");
  EXPECT_EQ(glyphAt(41).GetColorCount(), 4);
  EXPECT_TRUE(glyphAt(glyph_position::kCount).GetWidth() == 9 && rows(glyphAt(99)) == rows(glyphAt(0)));
}

}  // namespace
}  // namespace velto::toolkit::testing
