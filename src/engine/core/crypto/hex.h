#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Two upper-case hexadecimal digits per byte, most significant nibble first.
std::string hexEncode(std::span<const std::uint8_t> data);

inline constexpr int kHexBadCharacter = -1;
inline constexpr int kHexOddDigits = -2;

// Reads hexadecimal text after leading white space and an optional "0x" or "0X". A white-space character after
// that point stands for the digit 0: stored values were written that way. Answers the number of bytes placed in
// out, or kHexBadCharacter or kHexOddDigits (out then empty).
[[nodiscard]] int hexDecode(std::string_view text, std::vector<std::uint8_t>& out);
