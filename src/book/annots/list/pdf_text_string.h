#pragma once

#include <QString>
#include <string_view>

#include "engine/core/base/gstring.h"
#include "engine/core/text/text_string.h"

// The text as a PDF text string: PDFDocEncoding when it can be, else UTF-16 big-endian after FE FF.
inline GString toTextString(const QString& text) {
  return unicodeToTextString(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}
