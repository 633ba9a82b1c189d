/*
 * Reads a value by recursive descent: read() looks at the first character, and containers call it
 * again for their members. All methods share one position, which each leaves just behind what it
 * consumed, so text after the value is ignored and a caller may pass the rest of a whole file. It
 * expects well-formed input and reports no errors of its own.
 */
#pragma once

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/object/object.h"

// Reads one value written in PDF syntax, as a test fixture states it or as an outside tool wrote it: dictionaries,
// arrays, names, integers, booleans, literal and hexadecimal strings, and references (as Ref values).
class PdfValueText {
 public:
  // Keeps a view, so the text must outlive the reader.
  explicit PdfValueText(std::string_view text) : text_(text) {}

  Object read() {
    skipSpace();
    if (at("<<")) {
      pos_ += 2;
      Object dict = Object::dict();
      for (skipSpace(); pos_ < text_.size() && !at(">>"); skipSpace()) {
        // The key has its own statement because the order in which the arguments of a call are
        // evaluated isn't fixed.
        Object key = read();
        dict.dictAdd(key.getName(), read());
      }
      pos_ += 2;
      return dict;
    }
    const char c = pos_ < text_.size() ? text_[pos_] : '\0';
    if (c == '[') {
      ++pos_;
      Object array = Object::array();
      for (skipSpace(); pos_ < text_.size() && text_[pos_] != ']'; skipSpace()) array.arrayAdd(read());
      ++pos_;
      return array;
    }
    if (c == '/') {
      const std::size_t start = ++pos_;
      while (pos_ < text_.size() && !isDelimiter(text_[pos_])) ++pos_;
      return Object::name(text_.substr(start, pos_ - start));
    }
    if (c == '<') return hexString();
    if (c == '(') return literalString();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isDelimiter(text_[pos_])) ++pos_;
    const std::string word(text_.substr(start, pos_ - start));
    if (word == "true" || word == "false") return Object::boolean(word == "true");
    if (word == "null") return Object::null();
    // "N G R" is a reference.
    const std::size_t save = pos_;
    skipSpace();
    const std::size_t genStart = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (pos_ > genStart) {
      const int gen = std::stoi(std::string(text_.substr(genStart, pos_ - genStart)));
      skipSpace();
      if (pos_ < text_.size() && text_[pos_] == 'R') {
        ++pos_;
        return Object::ref(std::stoi(word), gen);
      }
    }
    pos_ = save;
    // Going through long long lets an unsigned 32-bit value in: 4294967292 becomes -4. A word that
    // doesn't start as a number throws.
    return Object::integer(static_cast<int>(std::stoll(word)));
  }

 private:
  // strchr also finds the terminating zero, so a NUL byte ends a word too.
  static bool isDelimiter(char c) { return std::isspace(static_cast<unsigned char>(c)) || std::strchr("<>[]()/%", c); }
  bool at(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
  void skipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }

  Object hexString() {
    std::string bytes;
    int digits = 0, value = 0;
    for (++pos_; pos_ < text_.size() && text_[pos_] != '>'; ++pos_) {
      const char c = text_[pos_];
      if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
      value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
      if (++digits % 2 == 0) {
        bytes.push_back(static_cast<char>(value));
        value = 0;
      }
    }
    // An odd last digit counts as if a 0 followed: <901> gives the bytes 0x90 and 0x10.
    if (digits % 2) bytes.push_back(static_cast<char>(value * 16));
    ++pos_;
    return Object::string(GString(std::move(bytes)));
  }

  Object literalString() {
    std::string bytes;
    // Counts open parentheses, so balanced ones stay in the text: "(a(b)c)" gives "a(b)c".
    int depth = 1;
    for (++pos_; pos_ < text_.size(); ++pos_) {
      char c = text_[pos_];
      if (c == '\\' && pos_ + 1 < text_.size()) {
        c = text_[++pos_];
        if (c >= '0' && c <= '7') {
          int v = 0;
          for (int i = 0; i < 3 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7'; ++i)
            v = v * 8 + (text_[pos_++] - '0');
          // The digit loop has already moved past the last digit and the outer loop will step
          // again. "\053" gives "+".
          --pos_;
          bytes.push_back(static_cast<char>(v));
          continue;
        }
        // Pairs of an escape letter and its character: "n" is at 0, so the line feed at 1 is
        // taken. A match at an odd place is no letter, and other characters stand for themselves.
        const std::string_view escapes = "n\nr\rt\tb\bf\f";
        const auto k = escapes.find(c);
        bytes.push_back(k != std::string_view::npos && k % 2 == 0 ? escapes[k + 1] : c);
        continue;
      }
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) break;
      bytes.push_back(c);
    }
    ++pos_;
    return Object::string(GString(std::move(bytes)));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};
