#pragma once

#include <optional>
#include <string_view>

#include "engine/core/base/gstring.h"

// Font names arrive in several forms: UTF-8 from the font configuration, UTF-16 from name tables and PDF text
// strings, and the legacy code page of the user's language from documents made on other systems. The font list
// keeps UTF-8; these turn the other forms into it (the legacy code page: engine/core/unicode/ansi_code_page.h).

// A UTF-16BE text after its FE FF marker, as UTF-8.
GString utf16ToUtf8(const GString& marked);
