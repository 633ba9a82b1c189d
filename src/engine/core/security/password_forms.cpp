#include "engine/core/security/password_forms.h"

#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/core/file/utf16_names.h"
#include "engine/core/unicode/pdf_doc_encoding.h"

namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether the text is well-formed UTF-8 throughout: it then decodes without a byte standing for itself.
bool isUtf8(std::string_view text) { return wideToUTF8(utf8ToWide(text)).view() == text; }

std::optional<std::string> toPdfDocEncoding(std::string_view utf8) {
  const std::u16string wide = utf8ToWide(utf8);
  std::string out;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xd800 && c <= 0xdbff && i + 1 < wide.size()) c = 0x10000 + ((c - 0xd800) << 10) + (wide[++i] - 0xdc00);
    const char32_t code = c < 0x80 ? c : unicodeToPDFDocEncoding(c) & 0xff;
    if (code == 0) return std::nullopt;
    out.push_back(static_cast<char>(code));
  }
  return out;
}

// The code page of programs that wrote the language's legacy encoding.
const char* legacyCodePage() {
  const char* lang = std::getenv("LC_ALL");
  if (!lang || !*lang) lang = std::getenv("LC_CTYPE");
  if (!lang || !*lang) lang = std::getenv("LANG");
  const std::string_view l = lang ? lang : "";
  if (l.starts_with("ko")) return "CP949";
  if (l.starts_with("ja")) return "CP932";
  return "CP1252";
}

std::optional<std::string> toLegacyCodePage(std::string_view utf8) {
  iconv_t converter = ::iconv_open(legacyCodePage(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(utf8), out(utf8.size() * 2 + 8, '\0');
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

std::vector<std::string> passwordForms(std::string_view typed, int revision) {
  std::vector<std::string> forms;
  const auto add = [&](std::optional<std::string> form) {
    if (form && std::find(forms.begin(), forms.end(), *form) == forms.end()) forms.push_back(std::move(*form));
  };
  if (isAscii(typed) || !isUtf8(typed)) {
    add(std::string(typed));
    return forms;
  }
  if (revision == 5 || revision == 6) {
    add(std::string(typed));
  } else {
    add(toPdfDocEncoding(typed));
  }
  add(toLegacyCodePage(typed));
  add(std::string(typed));  // some writers took the UTF-8 bytes for any revision
  return forms;
}
