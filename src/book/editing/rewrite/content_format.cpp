/*
 * Formats operands for content streams: each function appends text to the caller's XBuffer and
 * adds no separator of its own. Scales of 0.1 and more take the path of plain numbers, smaller
 * ones get more decimals. Strings go out byte by byte, so a long one may be spread over several
 * calls.
 */
#include "book/editing/rewrite/content_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/edit/xbuffer.h"

namespace {

constexpr double kSmallest = 1.175e-38;
constexpr double kLargest = 3.403e38;

}  // namespace

double writeContentNumber(XBuffer& out, double value) {
  // Not a number (from positions that overflowed) is no number a reader takes: it is written as 0.
  if (std::isnan(value) || (value >= -kSmallest && value <= kSmallest)) {
    out.putChar('0');
    return 0;
  }
  value = std::clamp(value, -kLargest, kLargest);
  // The longest text is a clamped negative value: a sign, 39 digits, the point and 5 decimals make
  // 46 characters, so 64 hold it.
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 5);
  std::string_view digits(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
  while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
  if (!digits.empty() && digits.back() == '.') digits.remove_suffix(1);
  out.putString(digits.empty() ? std::string_view("0") : digits);
  // Parsing the trimmed text gives the rounded value: 1.234567 is written as 1.23457 and 1.23457
  // is returned, so a caller can reckon with what stands in the stream.
  double written = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), written);
  return written;
}

void writeContentScale(XBuffer& out, double value) {
  const double size = std::fabs(value);
  if (std::isnan(value) || size >= 0.1 || size <= kSmallest) {
    writeContentNumber(out, value);
    return;
  }
  // The ceiling is the place of the first nonzero decimal, and five more follow it. For
  // 0.0123456789 it is 2, so 7 decimals give 0.0123457.
  const int decimals = std::min(5 + static_cast<int>(std::ceil(-std::log10(size))), 45);
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  std::string_view digits(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
  while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
  if (!digits.empty() && digits.back() == '.') digits.remove_suffix(1);
  out.putString(digits);
}

void writeContentString(XBuffer& out, bool open, std::span<const std::uint8_t> bytes, bool hex, bool close) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  if (hex) {
    if (open) out.putChar('<');
    for (const std::uint8_t b : bytes) {
      const char pair[2] = {kHex[b >> 4], kHex[b & 15]};
      out.putData(std::string_view(pair, 2));
    }
    if (close) out.putChar('>');
    return;
  }
  if (open) out.putChar('(');
  for (const std::uint8_t b : bytes) {
    char escaped[4] = {'\\', 0, 0, 0};
    std::size_t length = 2;
    switch (b) {
      case '\n':
        escaped[1] = 'n';
        break;
      case '\r':
        escaped[1] = 'r';
        break;
      case '\t':
        escaped[1] = 't';
        break;
      case '\b':
        escaped[1] = 'b';
        break;
      case '\f':
        escaped[1] = 'f';
        break;
      case '(':
      case ')':
      case '\\':
        escaped[1] = static_cast<char>(b);
        break;
      default:
        // High bytes become three octal digits, 233 being \351. The fixed length keeps a digit
        // that follows from being read as part of the escape.
        if (b >= 128) {
          escaped[1] = static_cast<char>('0' + (b >> 6));
          escaped[2] = static_cast<char>('0' + ((b >> 3) & 7));
          escaped[3] = static_cast<char>('0' + (b & 7));
          length = 4;
        } else {
          escaped[0] = static_cast<char>(b);
          length = 1;
        }
    }
    out.putData(std::string_view(escaped, length));
  }
  if (close) out.putChar(')');
}
