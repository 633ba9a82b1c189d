#pragma once

#include <cstdint>
#include <span>
#include <string>

// Splits PostScript-syntax text (CMap files and streams) into tokens: strings with their parentheses, hexadecimal
// strings with their angle brackets (white space dropped), "[" and "]", and runs of regular characters. Comments
// are skipped.
class PSTokenizer {
 public:
  explicit PSTokenizer(std::span<const std::uint8_t> text) : text_(text) {}

  // The longest token kept; the rest of a longer one is read and dropped.
  static constexpr std::size_t kMaxToken = 255;

  // The next token into token; false at the end of the text (token then empty).
  bool getToken(std::string& token);

 private:
  int peek() const { return pos_ < text_.size() ? text_[pos_] : -1; }
  int next() { return pos_ < text_.size() ? text_[pos_++] : -1; }

  std::span<const std::uint8_t> text_;
  std::size_t pos_ = 0;
};
