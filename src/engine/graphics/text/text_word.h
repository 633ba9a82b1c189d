#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/text/text_char.h"

// One word of extracted text with the geometry of each character. The book layer reads the fields directly.
class TextWord {
 public:
  enum Flags : std::uint16_t {
    kSpacedScript = 1,   // the first character belongs to a space-separated script
    kSpaceAfter = 2,     // a space follows the word
    kVerticalForm = 4,   // characters run from top to bottom
    kReversed = 0x2000,  // reverse was applied
  };

  explicit TextWord(const TextChar& h);

  void addChar(const TextChar& h, char32_t u);
  // Null buffer: the count. Otherwise copies at most capacity values and a terminating zero when room is left.
  int getText(char16_t* buffer, int capacity) const;
  // -1 or the index where text matches. caseless: text is upper case, word letters a to z match it.
  int matchText(const char16_t* text, int n, bool whole, bool caseless, int anchor, int from) const;
  // The same over this word joined with next, a line-end hyphen dropped.
  int matchWithNext(const char16_t* text, int n, bool whole, bool caseless, int anchor, const TextWord* next,
                    int from) const;
  // The same by code points, so that characters beyond U+FFFF compare whole.
  int matchText(const char32_t* text, int n, bool whole, bool caseless, int anchor, int from) const;
  int matchWithNext(const char32_t* text, int n, bool whole, bool caseless, int anchor, const TextWord* next,
                    int from) const;
  // How many of this word's characters stand before next's when the two are joined: one less when a final soft
  // hyphen, or a hyphen between two letters, is dropped.
  int joinedLength(const TextWord* next) const;
  void reverse();

  std::uint16_t flags = 0;
  std::vector<double> edgeX, edgeY;  // count + 1
  std::vector<double> descX, descY;  // origin + second side vector
  std::vector<double> ascX, ascY;    // origin + first side vector
  int angle = 0;                     // -1 once characters of other angles joined
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  std::vector<char32_t> text;
  int contentPos = 0;
  int contentLen = 0;
  int count = 0;
  int capacity = 0;
  const TextFontInfo* font = nullptr;
  double fontSize = 0;
  TextWord* next = nullptr;
  double r = 0, g = 0, b = 0;
  int render = 0;
  double lineWidth = 0;

 private:
  void grow();
  void addPoint(double x, double y);
};

// The page's words in list order; it does not own them and must not outlive the page.
class TextPage;
class TextWordList {
 public:
  explicit TextWordList(const TextPage& page);
  int getLength() const { return static_cast<int>(words_.size()); }
  TextWord* get(int i) const { return words_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<TextWord*> words_;
};
