#pragma once

#include <cstdint>
#include <string>

// Hebrew, Arabic and their presentation forms, which run right to left.
bool isRightToLeftChar(char16_t c);
// Whether a line may break between two characters: at spaces, between CJK characters, before opening brackets.
bool canBreakBetween(char16_t previous, char16_t next);
// The low digits of a code in hexadecimal, as content streams and CMaps write codes.
std::string hexCode(std::uint32_t code, int digits, bool upper);
