#include "engine/core/security/password_forms.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/core/file/utf16_names.h"
#include "engine/core/unicode/ansi_code_page.h"
#include "engine/core/unicode/pdf_doc_encoding.h"

namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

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
  add(utf8ToAnsi(typed));
  add(std::string(typed));  // some writers took the UTF-8 bytes for any revision
  return forms;
}
