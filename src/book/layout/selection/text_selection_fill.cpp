// Filling a selection from a range of a page's words: its pieces and, when asked for, its text.

#include "book/layout/selection/text_selection.h"
#include "book/layout/text/text_page_entry.h"
#include "book/layout/text/text_word_geometry.h"

using namespace text_word;

namespace {

constexpr char32_t kSoftHyphen = 0xAD;

// The letters across which a line-end hyphen joins a broken word.
bool isJoiningLetter(char32_t u) {
  static constexpr std::pair<char32_t, char32_t> kBlocks[] = {
      {0x41, 0x5A},     {0x61, 0x7A},     {0xC0, 0xFF},     {0x100, 0x17F},   {0x180, 0x24F},
      {0x370, 0x3FF},   {0x400, 0x4FF},   {0x500, 0x52F},   {0x530, 0x58F},   {0x10A0, 0x10FF},
      {0x1E00, 0x1EFF}, {0x1F00, 0x1FFF}, {0x2C60, 0x2C7F}, {0x2C80, 0x2CFF}, {0x2D00, 0x2D2F},
      {0x2DE0, 0x2DFF}, {0xA640, 0xA69F}, {0xA720, 0xA7FF}, {0xFB00, 0xFB4F}};
  for (const auto& [low, high] : kBlocks) {
    if (u >= low && u <= high) return true;
  }
  return false;
}

// Whole characters as UTF-16: beyond U+FFFF as surrogate pairs.
void appendUtf16(std::u16string& out, char32_t u) {
  if (u > 0x10FFFF) u = 0xFFFD;
  if (u >= 0x10000) {
    u -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (u >> 10));
    out += static_cast<char16_t>(0xDC00 + (u & 0x3FF));
  } else {
    out += static_cast<char16_t>(u);
  }
}

// The characters [start, end) of word i that a copy takes: a soft hyphen at the run's end goes, and so does a
// line-end hyphen of a word broken across lines.
std::u16string runText(const std::vector<TextWord*>& words, std::size_t i, int start, int end) {
  const TextWord& w = *words[i];
  int stop = end;
  if (end > 1 && w.text[at(end - 1)] == kSoftHyphen) {
    stop = end - 1;
  } else if (end == w.count && w.count > 1 && Last(w) == '-' && isJoiningLetter(w.text[at(w.count - 2)]) &&
             (w.flags & text_flag::kLineEnd) && !(w.flags & text_flag::kSpaceAfter) && i + 1 < words.size() &&
             words[i + 1] && isJoiningLetter(First(*words[i + 1]))) {
    stop = end - 1;
  }
  std::u16string out;
  for (int k = start; k < stop; ++k) appendUtf16(out, w.text[at(k)]);
  return out;
}

}  // namespace

int CTextSelection::FillFromRange(const std::shared_ptr<const CTextPageCacheEntry>& entry, const TextSpace& space,
                                  bool withText, bool firstNewRow, bool firstLineOnly, TextRange range) {
  if (!entry || entry->words().empty()) return 0;
  if (range.firstWord == range.lastWord && range.firstChar == range.endChar) return 0;
  const std::vector<TextWord*>& words = entry->words();
  NormalizeTextRange(words, range);
  entry_ = entry;
  const bool analysed = entry->analysed();
  const TextWord* previous = nullptr;
  int added = 0;
  for (int i = range.firstWord; i <= range.lastWord; ++i) {
    const TextWord* w = words[at(i)];
    if (!w) continue;
    int start = 0, end = w->count;
    if (range.firstWord == range.lastWord) {
      start = range.firstChar, end = range.endChar;
    } else if (i == range.firstWord) {
      start = range.firstChar;
      if (start == end) continue;
    } else if (i == range.lastWord) {
      end = range.endChar;
      if (end == 0) continue;
    }
    const bool newRow = previous ? (previous->flags & text_flag::kLineEnd) != 0 : firstNewRow;
    if (firstLineOnly && previous && newRow) break;  // the rest lies beyond the first line end
    AddWordRange(*w, space, start, end, newRow);
    if (withText) {
      bool lineBreak = false;
      if (previous) {
        const unsigned ends = analysed ? text_flag::kSentenceEnd | text_flag::kParagraphEnd : text_flag::kLineEnd;
        lineBreak = (previous->flags & ends) != 0;
      }
      const bool space_ = previous && (previous->flags & text_flag::kSpaceAfter);
      AppendText(runText(words, at(i), start, end), lineBreak, space_);
    }
    previous = w;
    ++added;
  }
  return added;
}
