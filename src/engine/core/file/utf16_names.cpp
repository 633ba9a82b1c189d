/*
 * Converts names between UTF-16 and UTF-8, one character at a time, and replaces or reinterprets
 * malformed input instead of failing. appendUtf8 and decodeSequence do the bit work for the two
 * directions.
 */
#include "engine/core/file/utf16_names.h"

namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  }
}

bool isHighSurrogate(char16_t u) { return u >= 0xd800 && u <= 0xdbff; }
bool isLowSurrogate(char16_t u) { return u >= 0xdc00 && u <= 0xdfff; }

// The character of the well-formed sequence at text[i] and its byte count, or 0 bytes when there is none.
std::pair<char32_t, int> decodeSequence(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int count;
  char32_t c, minimum;
  // The lead byte's high bits give the length, its low bits start the value, and minimum is the
  // smallest character that needs this length.
  if ((lead & 0xe0) == 0xc0) {
    count = 2, c = lead & 0x1f, minimum = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    count = 3, c = lead & 0x0f, minimum = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    count = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    // Plain ASCII ends up here as well as stray bytes; utf8ToWide then takes the byte's own value,
    // which is right for both.
    return {0, 0};
  }
  if (i + count > text.size()) return {0, 0};
  for (int k = 1; k < count; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return {0, 0};
    c = c << 6 | (byte(i + k) & 0x3f);
  }
  // Rejects overlong forms, values beyond Unicode and encoded surrogates: C0 80 would decode to 0,
  // below the minimum of 0x80.
  if (c < minimum || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return {0, 0};
  return {c, count};
}

}  // namespace

GString wideToUTF8(std::u16string_view text) {
  std::string out;
  // Conversion stops at a zero unit, even inside the view.
  for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i) {
    const char16_t u = text[i];
    if (isHighSurrogate(u) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      appendUtf8(out, 0x10000 + ((char32_t(u) - 0xd800) << 10) + (text[i + 1] - 0xdc00));
      ++i;
    } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
      appendUtf8(out, 0xfffd);
    } else {
      appendUtf8(out, u);
    }
  }
  return GString(std::move(out));
}

std::u16string utf8ToWide(std::string_view text) {
  std::u16string out;
  // Enough for any input: no sequence gives more units than it has bytes, and four bytes give two.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size() && text[i] != '\0';) {
    const auto [c, count] = decodeSequence(text, i);
    if (count == 0) {
      out.push_back(static_cast<unsigned char>(text[i]));
      ++i;
    } else if (c >= 0x10000) {
      // For U+1F600 the offset is 0xF600: its upper part 0x3D gives D83D and its low ten bits
      // 0x200 give DE00.
      out.push_back(static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff)));
      i += count;
    } else {
      out.push_back(static_cast<char16_t>(c));
      i += count;
    }
  }
  return out;
}
