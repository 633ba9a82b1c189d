#include "engine/graphics/font/gfxfont/glyph_name_rules.h"

#include <charconv>

#include "engine/graphics/font/config/global_params.h"

namespace {

bool isHexDigits(std::string_view s) {
  for (const char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  }
  return !s.empty();
}

std::uint32_t hexValue(std::string_view s) {
  std::uint32_t v = 0;
  (void)std::from_chars(s.data(), s.data() + s.size(), v, 16);
  return v;
}

// Surrogates are no characters of their own.
bool isScalar(std::uint32_t v) { return v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF); }

// Appends the values of one component, or nothing when it maps to nothing.
void appendComponent(std::string_view part, bool dingbatFont, std::vector<char32_t>& out) {
  if (part.empty()) return;
  if (const char32_t u = glyphNameToUnicode(part, dingbatFont)) {
    out.push_back(u);
    return;
  }
  if (part.starts_with("uni") && part.size() > 3 && (part.size() - 3) % 4 == 0 && isHexDigits(part.substr(3))) {
    std::vector<char32_t> values;
    for (std::size_t i = 3; i < part.size(); i += 4) {
      const std::uint32_t v = hexValue(part.substr(i, 4));
      if (!isScalar(v)) return;
      values.push_back(static_cast<char32_t>(v));
    }
    out.insert(out.end(), values.begin(), values.end());
    return;
  }
  if (part.starts_with('u') && part.size() >= 5 && part.size() <= 7 && isHexDigits(part.substr(1))) {
    const std::uint32_t v = hexValue(part.substr(1));
    if (isScalar(v)) out.push_back(static_cast<char32_t>(v));
  }
}

}  // namespace

std::vector<char32_t> glyphNameRulesToUnicode(std::string_view name, bool dingbatFont) {
  const std::string_view base = name.substr(0, name.find('.'));
  std::vector<char32_t> out;
  // A component that is no glyph name of the list and no uni or u value maps to nothing: "a_g123" is the letter a.
  for (std::size_t start = 0; start <= base.size();) {
    const std::size_t end = std::min(base.find('_', start), base.size());
    appendComponent(base.substr(start, end - start), dingbatFont, out);
    start = end + 1;
  }
  return out;
}
