/*
 * Stores a selection's ranges and text, works out the box round its pieces, and offers helpers for
 * ranges and rectangles. Ranges are stored as given, so a caller that needs them ordered and
 * within the words runs NormalizeTextRange on them first.
 */
#include "book/layout/selection/text_selection.h"

#include <algorithm>

#include "engine/graphics/text/text_word.h"

int CTextSelection::AddRange(TextRange range) {
  ranges_.push_back(range);
  return GetRangeCount();
}

// The pointer goes stale when AddRange makes the vector grow.
const TextRange* CTextSelection::GetRangeAt(int n) const {
  if (n < 0 || n >= GetRangeCount()) return nullptr;
  return &ranges_[static_cast<std::size_t>(n)];
}

DRect CTextSelection::GetBoundingBox() const {
  if (pieces_.empty()) return {};
  // Starts at a real corner, not at zero, so the box does not stretch to the page origin.
  DRect box{pieces_[0].x, pieces_[0].y, pieces_[0].x, pieces_[0].y};
  for (const TextParallelogram& p : pieces_) {
    for (const auto& [x, y] : {std::pair{p.x, p.y},
                               {p.x + p.wx, p.y + p.wy},
                               {p.x + p.wx + p.ux, p.y + p.wy + p.uy},
                               {p.x + p.ux, p.y + p.uy}}) {
      box.x1 = std::min(box.x1, x);
      box.y1 = std::min(box.y1, y);
      box.x2 = std::max(box.x2, x);
      box.y2 = std::max(box.y2, y);
    }
  }
  return box;
}

// A line break wins over a space. The returned length counts the separator: "ab", a break and "cd"
// make 6.
int CTextSelection::AppendText(std::u16string_view characters, bool lineBreak, bool space) {
  if (lineBreak) {
    text_ += u"\r\n";
  } else if (space) {
    text_ += u' ';
  }
  text_.append(characters);
  return GetTextLength();
}

void NormalizeTextRange(const std::vector<TextWord*>& words, TextRange& range) {
  if (words.empty()) return;
  const int last = static_cast<int>(words.size()) - 1;
  auto clampChar = [&](int word, int character) {
    const TextWord* w = words[static_cast<std::size_t>(word)];
    return std::clamp(character, 0, w ? w->count : 0);
  };
  range.firstWord = std::clamp(range.firstWord, 0, last);
  range.lastWord = std::clamp(range.lastWord, 0, last);
  // Characters come after the words, since their limit is the count of the clamped word.
  range.firstChar = clampChar(range.firstWord, range.firstChar);
  range.endChar = clampChar(range.lastWord, range.endChar);
  if (range.lastWord < range.firstWord || (range.lastWord == range.firstWord && range.endChar < range.firstChar)) {
    // Each character moves with its word: {3, 2, 1, 4} becomes {1, 4, 3, 2}.
    std::swap(range.firstWord, range.lastWord);
    std::swap(range.firstChar, range.endChar);
  }
}

// Shared edges count as inside.
bool DRectContainsRect(const DRect& a, const DRect& b) {
  return a.x1 >= b.x1 && a.y1 >= b.y1 && a.x2 <= b.x2 && a.y2 <= b.y2;
}
