#pragma once

#include <optional>
#include <string_view>

#include "engine/core/base/gstring.h"

// Font names arrive in several forms: UTF-8 from the font configuration, UTF-16 from name tables and PDF text
// strings, and the legacy code page of the user's language from documents made on other systems. The font list
// keeps UTF-8; these turn the other forms into it.

// A UTF-16BE text after its FE FF marker, as UTF-8.
GString utf16ToUtf8(const GString& marked);

// Bytes in the legacy code page of the user's language (CP949 for Korean, CP932 for Japanese, CP950 or GBK for
// Chinese, else CP1252) as UTF-8; nothing when they do not convert.
std::optional<GString> legacyToUtf8(std::string_view bytes);

// Whether bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);
