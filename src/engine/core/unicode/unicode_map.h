#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Encodes single Unicode values into the bytes of one output encoding: UTF-8, UCS-2 in either byte order,
// PDFDocEncoding, or an 8-bit encoding given as ranges. Immutable after construction, so threads share it freely.
class UnicodeMap {
 public:
  // Unicode values first..last encode as code + (value - first), big-endian in bytes bytes.
  struct Range {
    char32_t first;
    char32_t last;
    std::uint32_t code;
    int bytes;
  };
  // Writes the encoding of value into out (at least 5 bytes) and answers the number of bytes, 0 when none.
  using Encoder = int (*)(char32_t value, std::span<std::uint8_t> out);

  // Maximum number of bytes that one value encodes to.
  static constexpr int kMaxBytes = 5;

  // ranges must be sorted by their first value and must not overlap.
  UnicodeMap(std::string encodingName, std::vector<Range> ranges);
  UnicodeMap(std::string encodingName, Encoder encoder, bool unicodeOutput);

  // The UTF-8, UCS-2, UCS-2LE and PDFDOC maps, and the Latin1 and ASCII7 range maps.
  static std::shared_ptr<const UnicodeMap> utf8();
  static std::shared_ptr<const UnicodeMap> ucs2();
  static std::shared_ptr<const UnicodeMap> ucs2LittleEndian();
  static std::shared_ptr<const UnicodeMap> pdfDoc();
  static std::shared_ptr<const UnicodeMap> latin1();
  static std::shared_ptr<const UnicodeMap> ascii7();

  // The bytes of value written to out, which holds at least kMaxBytes; 0 when the value has no encoding.
  int mapUnicode(char32_t value, std::span<std::uint8_t> out) const;

  const std::string& getEncodingName() const { return name_; }
  // True when the output is itself a multi-byte Unicode form.
  bool isUnicode() const { return unicodeOutput_; }

 private:
  int mapThroughRanges(char32_t value, std::span<std::uint8_t> out) const;

  std::string name_;
  std::vector<Range> ranges_;
  Encoder encoder_ = nullptr;
  bool unicodeOutput_ = false;
};
