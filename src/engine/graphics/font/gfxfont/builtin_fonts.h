#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/graphics/font/builtin/afm_tables.h"

// One of the 14 standard fonts: its default encoding, metrics in 1/1000 of the text size, and glyph widths.
struct BuiltinFont {
  std::string_view name;
  const EncodingTable* defaultEncoding;
  int ascent;
  int descent;
  std::array<int, 4> bbox;
  // The AFM width of a glyph name; nothing when the font has no such glyph.
  std::optional<double> width(std::string_view glyph) const;

  // The font's place in the AFM tables, whose widths are looked up by name once the font is first asked for one.
  std::size_t afmIndex;
};

// The standard font of that name; null for any other name.
const BuiltinFont* findBuiltinFont(std::string_view name);

// The standard font that a common alias of one names ("Arial,Bold" is Helvetica-Bold), matched after removing
// spaces; null when the name is no such alias.
const BuiltinFont* findBuiltinFontByAlias(std::string_view name);

// The 12 substitutes for fonts without a file, indexed as fixed-width 0, serif 8, else 4; plus 2 when bold and 1
// when italic.
std::string_view base14SubstituteName(int index);
int base14SubstituteIndex(bool fixedWidth, bool serif, bool bold, bool italic);
