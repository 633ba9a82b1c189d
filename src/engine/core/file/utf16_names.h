#pragma once

#include <string>
#include <string_view>

#include "engine/core/base/gstring.h"

// File names are UTF-8 inside the engine; these convert at the boundary to and from UTF-16 text.

// Surrogate pairs become one four-byte sequence; a lone surrogate becomes U+FFFD.
GString wideToUTF8(std::u16string_view text);

// Well-formed sequences of one to four bytes decode by the standard, characters above U+FFFF to surrogate pairs; a
// byte that starts no well-formed sequence stands for the character of its own value, so Latin-1 names survive.
// Decoding stops at a zero byte. Nothing is cut off.
std::u16string utf8ToWide(std::string_view text);
