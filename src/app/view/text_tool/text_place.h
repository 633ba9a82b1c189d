#pragma once

#include "book/layout/selection/text_selection.h"
#include "book/layout/text/pdf_text_engine.h"

// A place in the book's text: a page, a word of the page's text and a character of the word. A word of -1 means no
// place.
struct TextPlace {
  int page = -1;
  int word = -1;
  int character = -1;

  bool isSet() const { return word >= 0; }
  TextPosition position() const { return {word, character}; }
  friend bool operator==(const TextPlace&, const TextPlace&) = default;
};

// Orders two places of one page by word, then by character.
inline bool PlaceAfter(const TextPlace& a, const TextPlace& b) {
  return a.word != b.word ? a.word > b.word : a.character > b.character;
}

// A caret as the book draws it: the line from its top to its bottom corner, in page space.
inline TextSegment CaretSegment(const CaretBox& box) { return {box.x1, box.y1, box.x2, box.y2}; }
