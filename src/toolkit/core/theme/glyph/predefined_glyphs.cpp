/*
 * Copies the toolkit's predefined cells once into 32-bit arrays and hands out glyphs that point
 * into them. The first call of either accessor builds everything, and the static instance then
 * keeps both cells and glyphs alive, so the returned references can be held while the program
 * runs.
 */
#include "toolkit/core/theme/glyph/predefined_glyphs.h"

#include <array>
#include <vector>

#include "toolkit/core/globals/glyph_cells.h"

namespace velto::toolkit {

namespace {

// The toolkit's predefined cells, as glyphs the painters draw; the glyphs refer to cells kept here.
struct Glyphs {
  std::vector<std::vector<std::uint32_t>> cellStore;
  std::array<CExtPaintManagerGlyph, 12> theme;
  std::array<CExtPaintManagerGlyph, glyph_position::kCount> table;

  void refer(CExtPaintManagerGlyph& glyph, const GlyphCells& cells) {
    std::vector<std::uint32_t> copy;
    copy.reserve(static_cast<std::size_t>(cells.width()) * static_cast<std::size_t>(cells.height()));
    for (int y = 0; y < cells.height(); ++y)
      for (int x = 0; x < cells.width(); ++x) copy.push_back(static_cast<std::uint32_t>(cells.at(x, y)));
    // Moving a vector keeps its heap buffer, so the pointer handed to the glyph stays good while
    // the store takes in further entries.
    cellStore.push_back(std::move(copy));
    glyph.Assign(cells.width(), cells.height(), cells.colors(), cellStore.back().data());
  }

  Glyphs() {
    const PredefinedGlyphs& cells = predefinedGlyphs();
    cellStore.reserve(theme.size() + table.size());
    for (std::size_t i = 0; i < theme.size(); ++i) refer(theme[i], cells.theme[i]);
    for (std::size_t i = 0; i < table.size(); ++i) refer(table[i], cells.table[i]);
  }
};

const Glyphs& glyphs() {
  static const Glyphs instance;
  return instance;
}

}  // namespace

// The enumerators run from 0 to 11 and index the twelve theme glyphs directly, so a new one needs
// a larger array too.
const CExtPaintManagerGlyph& themeGlyph(ThemeGlyph which) { return glyphs().theme[static_cast<int>(which)]; }

const CExtPaintManagerGlyph& glyphAt(int position) {
  const auto& table = glyphs().table;
  // Both -1 and 53 end up here, so painters need not check a position first.
  if (position < 0 || position >= static_cast<int>(table.size())) return table[0];
  return table[position];
}

}  // namespace velto::toolkit
