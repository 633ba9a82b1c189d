#pragma once

#include <array>
#include <cstdint>
#include <span>

// The predefined data of the Compact Font Format (Adobe Technical Note 5176, appendices A to C).

// The 391 standard strings, indexed by SID.
extern const std::array<const char*, 391> kCffStandardStrings;

// The predefined charsets (glyph to SID) other than ISOAdobe, whose SID is the glyph number for glyphs 0 to 228.
std::span<const std::uint16_t> cffExpertCharset();
std::span<const std::uint16_t> cffExpertSubsetCharset();
inline constexpr int kCffIsoAdobeGlyphs = 229;

// The predefined Expert encoding: the SID of each code, 0 where none.
const std::array<std::uint16_t, 256>& cffExpertEncoding();
