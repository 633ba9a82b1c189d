#pragma once

#include <span>

// A glyph name and the Unicode value it stands for.
struct GlyphNameUnicode {
  const char* name;
  char32_t unicode;
};

// The Adobe Glyph List's names with a single Unicode value, in the list's order (names that stand for a sequence of
// values are left out: a glyph-name table holds one value per name).
std::span<const GlyphNameUnicode> adobeGlyphList();

// The ITC Zapf Dingbats glyph list: a1 to a206 (some in the private-use area).
std::span<const GlyphNameUnicode> zapfDingbatsGlyphList();
