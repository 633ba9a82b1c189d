/*
 * Keeps form parameters in a list searched from the front, and turns their bytes into UTF-8 by the
 * byte-order mark.
 */
#include "book/net/form_params.h"

#include "engine/core/file/utf16_names.h"

void FormParams::set(std::string_view name, GString value) {
  for (auto& [key, old] : entries_) {
    if (key == name) {
      old = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(name), std::move(value));
}

// The pointer reaches into the entry list, so it is good only until the next set.
const GString* FormParams::find(std::string_view name) const {
  for (const auto& [key, value] : entries_) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::string DecodeTextBytes(const GString& bytes) {
  const std::string_view text = bytes.view();
  const auto utf16 = [&](bool bigEndian) {
    std::u16string wide;
    // Starts past the two mark bytes and drops an odd last byte. After FF FE, the bytes 41 00 give
    // lo 41 and hi 00, the letter A.
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
      const auto hi = static_cast<unsigned char>(text[bigEndian ? i : i + 1]);
      const auto lo = static_cast<unsigned char>(text[bigEndian ? i + 1 : i]);
      wide.push_back(static_cast<char16_t>(hi << 8 | lo));
    }
    return wideToUTF8(wide).str();
  };
  if (text.starts_with("\xEF\xBB\xBF")) return std::string(text.substr(3));
  if (text.starts_with("\xFF\xFE")) return utf16(false);
  if (text.starts_with("\xFE\xFF")) return utf16(true);
  return std::string(text);
}
