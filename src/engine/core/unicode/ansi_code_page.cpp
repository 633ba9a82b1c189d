#include "engine/core/unicode/ansi_code_page.h"

#include <iconv.h>

#include <cstdlib>

namespace {

std::optional<std::string> convert(const char* to, const char* from, std::string_view bytes) {
  iconv_t converter = ::iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // A double-byte character may become up to four UTF-8 bytes; the other way round never grows.
  std::string in(bytes), out(bytes.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  const std::size_t result = ::iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(converter);
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

const char* ansiCodePage() {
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

std::optional<std::string> ansiToUtf8(std::string_view bytes) {
  if (isUtf8(bytes)) return std::string(bytes);
  return convert("UTF-8", ansiCodePage(), bytes);
}

std::optional<std::string> utf8ToAnsi(std::string_view utf8) { return convert(ansiCodePage(), "UTF-8", utf8); }
