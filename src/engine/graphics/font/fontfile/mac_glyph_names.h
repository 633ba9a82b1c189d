#pragma once

#include <array>

// The 258 standard Macintosh glyph names, in the order that TrueType 'post' tables index them.
extern const std::array<const char*, 258> kMacGlyphNames;
