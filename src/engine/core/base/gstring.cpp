#include "engine/core/base/gstring.h"

#include <algorithm>
#include <charconv>

GString::GString(const GString& other, int start, int length) {
  const std::size_t from = std::clamp<std::size_t>(start < 0 ? 0 : start, 0, other.size());
  const std::size_t count = length < 0 ? 0 : static_cast<std::size_t>(length);
  s_ = other.s_.substr(from, count);
}

GString::GString(std::u16string_view text) {
  if (text.empty()) return;
  s_.reserve(2 + 2 * text.size());
  s_.push_back('\xfe');
  s_.push_back('\xff');
  for (char16_t unit : text) {
    s_.push_back(static_cast<char>(unit >> 8));
    s_.push_back(static_cast<char>(unit & 0xff));
  }
}

GString GString::fromInt(int n) {
  char buf[24];
  const auto result = std::to_chars(buf, buf + sizeof buf, n);
  return GString(buf, static_cast<std::size_t>(result.ptr - buf));
}

GString& GString::insert(int i, std::string_view bytes) {
  const std::size_t at = std::clamp<std::size_t>(i < 0 ? 0 : i, 0, s_.size());
  s_.insert(at, bytes);
  return *this;
}

GString& GString::del(int i, int n) {
  if (i < 0 || n <= 0 || static_cast<std::size_t>(i) >= s_.size()) return *this;
  s_.erase(static_cast<std::size_t>(i), static_cast<std::size_t>(n));
  return *this;
}

GString& GString::upperCase() {
  for (char& c : s_) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return *this;
}

GString& GString::lowerCase() {
  for (char& c : s_) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return *this;
}

namespace {

int compareSigned(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int diff = static_cast<signed char>(a[i]) - static_cast<signed char>(b[i]);
    if (diff != 0) return diff;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int GString::cmp(std::string_view other) const { return compareSigned(s_, other); }

int GString::cmpN(std::string_view other, int n) const {
  if (n <= 0) return 0;
  const std::size_t count = static_cast<std::size_t>(n);
  return compareSigned(std::string_view(s_).substr(0, count), other.substr(0, count));
}
