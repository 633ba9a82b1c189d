#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// Data generated while building from the AFM files of the 14 standard fonts.

// A glyph of an AFM file: its name, its code in the font's built-in encoding (-1 when none) and its width in 1/1000
// of the text size.
struct AfmGlyph {
  const char* name;
  std::int16_t code;
  std::uint16_t width;
};

struct AfmFont {
  std::string_view name;
  std::span<const AfmGlyph> glyphs;
};

// 256 glyph names, nullptr where a code has none.
using EncodingTable = std::array<const char*, 256>;

// The 14 standard fonts sorted by name: Courier, Courier-Bold, ..., ZapfDingbats.
std::span<const AfmFont> afmBase14Fonts();

// The encodings that the standard fonts' AFM files give: StandardEncoding (the Latin fonts') and the built-in
// encodings of Symbol and ZapfDingbats.
extern const EncodingTable kStandardEncoding;
extern const EncodingTable kSymbolEncoding;
extern const EncodingTable kZapfDingbatsEncoding;
