#pragma once

#include "toolkit/core/theme/glyph/glyph.h"

// The toolkit's predefined glyphs: twelve theme glyphs that painters name directly, and a table of 53 glyphs that
// painters pick by position. Built once, then only read.
namespace velto::toolkit {

enum class ThemeGlyph { A, B, C, D, E, F, G, H, I, J, K, L };

// Positions in the glyph table.
namespace glyph_position {
inline constexpr int kEmpty = 0;
inline constexpr int kCloseBold = 1;
inline constexpr int kTriangleUp = 2;
inline constexpr int kTriangleDown = 3;
inline constexpr int kTriangleLeft = 4;
inline constexpr int kTriangleRight = 5;
inline constexpr int kMinimise = 6;
inline constexpr int kRestore = 7;
inline constexpr int kMaximise = 8;
inline constexpr int kQuestion = 9;
inline constexpr int kPinUpright = 10;
inline constexpr int kPinLying = 11;
inline constexpr int kCloseThin = 16;
inline constexpr int kTriangleUpOutline = 17;
inline constexpr int kTriangleDownOutline = 18;
inline constexpr int kTriangleLeftOutline = 19;
inline constexpr int kTriangleRightOutline = 20;
inline constexpr int kCloseSmall = 21;
// The small drop-down, right and left arrows that stand for the symbol font's "6", "4" and "3".
inline constexpr int kSmallTriangleDown = 37;
inline constexpr int kSmallTriangleLeft = 38;
inline constexpr int kSmallTriangleRight = 39;
inline constexpr int kDoubleBarOverTriangleDown = 45;
inline constexpr int kChevronsOverTriangle = 46;
inline constexpr int kCount = 53;
}  // namespace glyph_position

const CExtPaintManagerGlyph& themeGlyph(ThemeGlyph which);
// Position 0 (the empty glyph) for a position outside the table.
const CExtPaintManagerGlyph& glyphAt(int position);

}  // namespace velto::toolkit
