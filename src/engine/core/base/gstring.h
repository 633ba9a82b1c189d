#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/base/format.h"

// A byte string: PDF strings, names, file names and engine text. Zero bytes may occur inside, and the byte after the
// last one is always 0, so getCString() can go to C interfaces. A plain value: copies are independent.
class GString {
 public:
  GString() = default;
  GString(const char* text) : s_(text ? text : "") {}     // NOLINT(google-explicit-constructor): text literals
  GString(std::string_view bytes) : s_(bytes) {}          // NOLINT(google-explicit-constructor)
  GString(std::string&& bytes) : s_(std::move(bytes)) {}  // NOLINT(google-explicit-constructor)
  GString(const char* bytes, std::size_t length) : s_(bytes, length) {}
  // length bytes from index start of other, cut to what other holds.
  GString(const GString& other, int start, int length);
  // A PDF text string in UTF-16 big-endian with its FE FF marker; empty for empty text.
  explicit GString(std::u16string_view text);

  // The decimal text of n.
  static GString fromInt(int n);

  template <typename... Args>
  static GString format(std::string_view fmt, const Args&... args) {
    GString result;
    appendFormatted(result.s_, fmt, args...);
    return result;
  }
  template <typename... Args>
  GString& appendf(std::string_view fmt, const Args&... args) {
    appendFormatted(s_, fmt, args...);
    return *this;
  }

  GString copy() const { return *this; }

  int getLength() const { return static_cast<int>(s_.size()); }
  std::size_t size() const { return s_.size(); }
  bool empty() const { return s_.empty(); }
  const char* getCString() const { return s_.c_str(); }
  char* data() { return s_.data(); }
  const char* data() const { return s_.data(); }
  // Byte i; 0 when i is out of range.
  char getChar(int i) const { return i >= 0 && static_cast<std::size_t>(i) < s_.size() ? s_[i] : '\0'; }
  void setChar(int i, char c) {
    if (i >= 0 && static_cast<std::size_t>(i) < s_.size()) s_[i] = c;
  }
  char operator[](std::size_t i) const { return s_[i]; }
  char& operator[](std::size_t i) { return s_[i]; }

  std::string_view view() const { return s_; }
  operator std::string_view() const { return s_; }  // NOLINT(google-explicit-constructor)
  const std::string& str() const { return s_; }
  std::string& str() { return s_; }
  std::span<const std::uint8_t> bytes() const { return {reinterpret_cast<const std::uint8_t*>(s_.data()), s_.size()}; }

  GString& erase() {
    s_.clear();
    return *this;
  }
  GString& clear() { return erase(); }
  GString& append(char c) {
    s_.push_back(c);
    return *this;
  }
  GString& append(std::string_view bytes) {
    s_.append(bytes);
    return *this;
  }
  GString& append(const char* bytes, std::size_t length) {
    s_.append(bytes, length);
    return *this;
  }
  // Inserts at index i (cut into 0..length); the tail moves up.
  GString& insert(int i, char c) { return insert(i, std::string_view(&c, 1)); }
  GString& insert(int i, std::string_view bytes);
  // Removes n bytes at index i; n is cut to what is left after i.
  GString& del(int i, int n = 1);

  // ASCII letters only; other bytes stay.
  GString& upperCase();
  GString& lowerCase();

  // Byte-wise, with bytes taken as signed 8-bit values, so 0x80..0xFF sort before 0x00..0x7F. A prefix sorts first.
  int cmp(std::string_view other) const;
  // As cmp over at most n bytes; 0 when the first n agree.
  int cmpN(std::string_view other, int n) const;

  // The FE FF marker of a UTF-16 big-endian PDF text string.
  bool hasUnicodeMarker() const {
    return s_.size() >= 2 && static_cast<unsigned char>(s_[0]) == 0xfe && static_cast<unsigned char>(s_[1]) == 0xff;
  }

  friend bool operator==(const GString& a, const GString& b) { return a.s_ == b.s_; }
  friend bool operator==(const GString& a, std::string_view b) { return a.s_ == b; }
  friend bool operator==(const GString& a, const char* b) { return a.s_ == std::string_view(b ? b : ""); }
  // Unsigned byte order, as std::string orders; cmp() gives the engine's signed order.
  friend std::strong_ordering operator<=>(const GString& a, const GString& b) { return a.s_ <=> b.s_; }

 private:
  std::string s_;
};

template <>
struct std::hash<GString> {
  std::size_t operator()(const GString& s) const noexcept { return std::hash<std::string_view>()(s.view()); }
};
