#pragma once

#include <cstddef>
#include <utility>

#include "book/layout/text/text_space.h"
#include "engine/graphics/text/text_word.h"

// The points of a word that the line, structure, selection and caret code measure from, in text space.
namespace text_word {

inline std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The baseline origin of character i; i = count is the place after the last character.
inline TextSpacePoint Origin(const TextWord& w, int i) { return {w.edgeX[at(i)], w.edgeY[at(i)]}; }
inline TextSpacePoint FirstOrigin(const TextWord& w) { return Origin(w, 0); }
inline TextSpacePoint EndOrigin(const TextWord& w) { return Origin(w, w.count); }
// The two ends of character i's leading edge.
inline TextSpacePoint Top(const TextWord& w, int i) { return {w.ascX[at(i)], w.ascY[at(i)]}; }
inline TextSpacePoint Bottom(const TextWord& w, int i) { return {w.descX[at(i)], w.descY[at(i)]}; }

// The leading edge of character i as (top, bottom) corners; i = count gives the last character's edge carried to the
// place after it.
inline std::pair<TextSpacePoint, TextSpacePoint> LeadingEdge(const TextWord& w, int i) {
  if (i < w.count) return {Top(w, i), Bottom(w, i)};
  const int last = w.count - 1;
  const double dx = EndOrigin(w).x - Origin(w, last).x, dy = EndOrigin(w).y - Origin(w, last).y;
  return {{Top(w, last).x + dx, Top(w, last).y + dy}, {Bottom(w, last).x + dx, Bottom(w, last).y + dy}};
}

inline bool IsVertical(const TextWord& w) { return w.flags & TextWord::kVerticalForm; }
inline char32_t First(const TextWord& w) { return w.count > 0 ? w.text[0] : 0; }
inline char32_t Last(const TextWord& w) { return w.count > 0 ? w.text[at(w.count - 1)] : 0; }
inline DRect Box(const TextWord& w) { return {w.xMin, w.yMin, w.xMax, w.yMax}; }

// Sizes whose truncated difference is 0 count as one size.
inline bool SameSize(double a, double b) { return static_cast<int>(a - b + 0.05) == 0; }

}  // namespace text_word
