#include "engine/graphics/font/sysfont/font_name_text.h"

#include <iconv.h>

#include <cstdlib>
#include <string>

namespace {

void appendUtf8(GString& out, char32_t u) {
  if (u < 0x80) {
    out.append(static_cast<char>(u));
  } else if (u < 0x800) {
    out.append(static_cast<char>(0xC0 | (u >> 6))).append(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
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

const char* legacyCodePage() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    const std::string_view lang(value);
    if (lang.starts_with("ko")) return "CP949";
    if (lang.starts_with("ja")) return "CP932";
    if (lang.starts_with("zh_TW") || lang.starts_with("zh_HK")) return "CP950";
    if (lang.starts_with("zh")) return "GBK";
    return "CP1252";
  }
  return "CP1252";
}

}  // namespace

GString utf16ToUtf8(const GString& marked) {
  const std::string_view units = marked.hasUnicodeMarker() ? marked.view().substr(2) : marked.view();
  GString out;
  for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
    char32_t u = (static_cast<unsigned char>(units[i]) << 8) | static_cast<unsigned char>(units[i + 1]);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < units.size()) {
      const char32_t low = (static_cast<unsigned char>(units[i + 2]) << 8) | static_cast<unsigned char>(units[i + 3]);
      if (low >= 0xDC00 && low < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    appendUtf8(out, u);
  }
  return out;
}

bool isUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > bytes.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

std::optional<GString> legacyToUtf8(std::string_view bytes) {
  iconv_t converter = iconv_open("UTF-8", legacyCodePage());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(bytes), out(bytes.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  const std::size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return GString(std::move(out));
}
