#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text in the legacy single- or double-byte code page that programs of the user's language wrote: CP949 for
// Korean, CP932 for Japanese, CP950 or GBK for Chinese, else CP1252, chosen from the locale variables. Converted
// over iconv.

// The iconv name of the user's legacy code page.
const char* ansiCodePage();

// Text from outside as UTF-8: the bytes themselves when they are valid UTF-8, else read in the legacy code page;
// nothing when they are neither.
std::optional<std::string> ansiToUtf8(std::string_view bytes);

// UTF-8 text in the legacy code page; nothing when a character has no place there.
std::optional<std::string> utf8ToAnsi(std::string_view utf8);

// Whether the bytes are well-formed UTF-8 throughout.
bool isUtf8(std::string_view bytes);
