#pragma once

#include <string_view>
#include <vector>

// The Unicode values of a glyph name that the glyph list does not hold itself, by the rules that come with the list:
// a suffix after the first period is dropped ("a.sc" is "a"), components joined by underscores map one after
// another (the ligature "f_f_i" is the letters f, f and i), and each component is a listed name, "uni" followed by
// groups of four hexadecimal digits, or "u" followed by four to six. A component of none of these kinds maps to
// nothing and the others still map; empty when no component maps.
std::vector<char32_t> glyphNameRulesToUnicode(std::string_view name, bool dingbatFont);
