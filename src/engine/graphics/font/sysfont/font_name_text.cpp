/*
 * Turns UTF-16BE font names into UTF-8: utf16ToUtf8 joins bytes into units and surrogate pairs
 * into code points, and appendUtf8 writes each one as one to four bytes.
 */
#include "engine/graphics/font/sysfont/font_name_text.h"

#include <cstdlib>
#include <string>

namespace {

void appendUtf8(GString& out, char32_t u) {
  if (u < 0x80) {
    out.append(static_cast<char>(u));
  } else if (u < 0x800) {
    out.append(static_cast<char>(0xC0 | (u >> 6))).append(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    // U+3042 becomes E3 81 82.
    out.append(static_cast<char>(0xE0 | (u >> 12)))
        .append(static_cast<char>(0x80 | ((u >> 6) & 0x3F)))
        .append(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.append(static_cast<char>(0xF0 | (u >> 18)))
        .append(static_cast<char>(0x80 | ((u >> 12) & 0x3F)))
        .append(static_cast<char>(0x80 | ((u >> 6) & 0x3F)))
        .append(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

}  // namespace

GString utf16ToUtf8(const GString& marked) {
  const std::string_view units = marked.hasUnicodeMarker() ? marked.view().substr(2) : marked.view();
  GString out;
  // An odd last byte is ignored, as it makes no whole unit.
  for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
    char32_t u = (static_cast<unsigned char>(units[i]) << 8) | static_cast<unsigned char>(units[i + 1]);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < units.size()) {
      const char32_t low = (static_cast<unsigned char>(units[i + 2]) << 8) | static_cast<unsigned char>(units[i + 3]);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step skips the low half
        // just used.
        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    appendUtf8(out, u);
  }
  return out;
}
