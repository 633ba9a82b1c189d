#include "engine/core/unicode/unicode_map.h"

#include "engine/core/unicode/pdf_doc_encoding.h"

namespace {

int encodeUtf8(char32_t v, std::span<std::uint8_t> out) {
  auto put = [&](std::size_t n, std::uint8_t lead, int shift) -> int {
    if (out.size() < n) return 0;
    out[0] = static_cast<std::uint8_t>(lead | (v >> shift));
    for (std::size_t i = 1; i < n; ++i) {
      shift -= 6;
      out[i] = static_cast<std::uint8_t>(0x80 | ((v >> shift) & 0x3F));
    }
    return static_cast<int>(n);
  };
  if (v < 0x80) return put(1, 0x00, 0);
  if (v < 0x800) return put(2, 0xC0, 6);
  if (v <= 0xFFFF) return put(3, 0xE0, 12);
  if (v <= 0x10FFFF) return put(4, 0xF0, 18);
  return 0;
}

int encodeUcs2(char32_t v, std::span<std::uint8_t> out) {
  if (v > 0xFFFF || out.size() < 2) return 0;
  out[0] = static_cast<std::uint8_t>(v >> 8);
  out[1] = static_cast<std::uint8_t>(v);
  return 2;
}

int encodeUcs2LittleEndian(char32_t v, std::span<std::uint8_t> out) {
  if (v > 0xFFFF || out.size() < 2) return 0;
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
  return 2;
}

int encodePdfDoc(char32_t v, std::span<std::uint8_t> out) {
  if (v > 0xFFFF || out.empty()) return 0;
  const auto code = static_cast<std::uint8_t>(unicodeToPDFDocEncoding(v));
  if (code == 0) return 0;
  out[0] = code;
  return 1;
}

}  // namespace

UnicodeMap::UnicodeMap(std::string encodingName, std::vector<Range> ranges)
    : name_(std::move(encodingName)), ranges_(std::move(ranges)) {}

UnicodeMap::UnicodeMap(std::string encodingName, Encoder encoder, bool unicodeOutput)
    : name_(std::move(encodingName)), encoder_(encoder), unicodeOutput_(unicodeOutput) {}

std::shared_ptr<const UnicodeMap> UnicodeMap::utf8() {
  static const auto map = std::make_shared<const UnicodeMap>("UTF-8", encodeUtf8, true);
  return map;
}

std::shared_ptr<const UnicodeMap> UnicodeMap::ucs2() {
  static const auto map = std::make_shared<const UnicodeMap>("UCS-2", encodeUcs2, true);
  return map;
}

std::shared_ptr<const UnicodeMap> UnicodeMap::ucs2LittleEndian() {
  static const auto map = std::make_shared<const UnicodeMap>("UCS-2LE", encodeUcs2LittleEndian, true);
  return map;
}

std::shared_ptr<const UnicodeMap> UnicodeMap::pdfDoc() {
  static const auto map = std::make_shared<const UnicodeMap>("PDFDOC", encodePdfDoc, false);
  return map;
}

std::shared_ptr<const UnicodeMap> UnicodeMap::latin1() {
  static const auto map = std::make_shared<const UnicodeMap>(
      "Latin1",
      std::vector<Range>{{0x0A, 0x0A, 0x0A, 1}, {0x0D, 0x0D, 0x0D, 1}, {0x20, 0x7E, 0x20, 1}, {0xA0, 0xFF, 0xA0, 1}});
  return map;
}

std::shared_ptr<const UnicodeMap> UnicodeMap::ascii7() {
  static const auto map = std::make_shared<const UnicodeMap>(
      "ASCII7", std::vector<Range>{{0x0A, 0x0A, 0x0A, 1}, {0x0D, 0x0D, 0x0D, 1}, {0x20, 0x7E, 0x20, 1}});
  return map;
}

int UnicodeMap::mapUnicode(char32_t value, std::span<std::uint8_t> out) const {
  if (encoder_) return encoder_(value, out);
  return mapThroughRanges(value, out);
}

int UnicodeMap::mapThroughRanges(char32_t value, std::span<std::uint8_t> out) const {
  if (ranges_.empty() || value < ranges_.front().first) return 0;
  std::size_t a = 0, b = ranges_.size();
  while (b - a > 1) {
    const std::size_t m = (a + b) / 2;
    if (value >= ranges_[m].first) {
      a = m;
    } else {
      b = m;
    }
  }
  const Range& range = ranges_[a];
  if (value > range.last || range.bytes > kMaxBytes || static_cast<std::size_t>(range.bytes) > out.size()) return 0;
  std::uint32_t code = range.code + (value - range.first);
  for (int i = range.bytes - 1; i >= 0; --i) {
    out[i] = static_cast<std::uint8_t>(code);
    code >>= 8;
  }
  return range.bytes;
}
