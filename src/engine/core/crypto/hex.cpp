#include "engine/core/crypto/hex.h"

namespace {

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string hexEncode(std::span<const std::uint8_t> data) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * data.size());
  for (std::uint8_t b : data) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

int hexDecode(std::string_view text, std::vector<std::uint8_t>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size() && isWhite(text[i])) ++i;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  const std::string_view digits = text.substr(i);
  if (digits.size() % 2 != 0) {
    // An odd count fails only if every character is acceptable; a bad character is the stronger complaint.
    for (char c : digits)
      if (!isWhite(c) && digitValue(c) < 0) return kHexBadCharacter;
    return kHexOddDigits;
  }
  out.reserve(digits.size() / 2);
  for (std::size_t j = 0; j < digits.size(); j += 2) {
    int value[2];
    for (int k = 0; k < 2; ++k) {
      const char c = digits[j + k];
      value[k] = isWhite(c) ? 0 : digitValue(c);
      if (value[k] < 0) {
        out.clear();
        return kHexBadCharacter;
      }
    }
    out.push_back(static_cast<std::uint8_t>(value[0] << 4 | value[1]));
  }
  return static_cast<int>(out.size());
}
