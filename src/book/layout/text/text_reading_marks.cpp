#include "book/layout/text/text_reading_marks.h"

#include <algorithm>
#include <string_view>

#include "book/layout/text/text_block.h"
#include "book/layout/text/text_page_entry.h"
#include "book/layout/text/text_word_geometry.h"

using namespace text_word;

namespace {

constexpr std::uint16_t kEndFlags = text_flag::kLineEnd | text_flag::kSentenceEnd | text_flag::kParagraphEnd;

void set(TextWord& w, unsigned flags) { w.flags = static_cast<std::uint16_t>(w.flags | flags); }
void clear(TextWord& w, unsigned flags) { w.flags = static_cast<std::uint16_t>(w.flags & ~flags); }

bool inRanges(char32_t u, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
  return std::any_of(ranges.begin(), ranges.end(), [u](const auto& r) { return u >= r.first && u <= r.second; });
}

bool isRightToLeft(char32_t u) {
  return inRanges(u, {{0x590, 0x5FF},
                      {0x600, 0x6FF},
                      {0x750, 0x77F},
                      {0x8A0, 0x8FF},
                      {0xFB1D, 0xFB4F},
                      {0xFB50, 0xFDFF},
                      {0xFE70, 0xFEFF}});
}

bool isHangul(char32_t u) { return inRanges(u, {{0xAC00, 0xD7AF}, {0x1100, 0x11FF}, {0x3130, 0x318F}}); }

bool isDigit(char32_t u) { return inRanges(u, {{'0', '9'}, {0xFF10, 0xFF19}}); }

// Characters that end a sentence wherever they stand at a line end.
bool isSentencePunctuation(char32_t u) {
  switch (u) {
    case '\t':
    case '\n':
    case '\r':
    case '!':
    case ':':
    case ';':
    case '?':
    case 0x3002:
    case 0x3007:
    case 0xFF01:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
      return true;
    default:
      return false;
  }
}

// A bullet or a numbered item at the start of the next line.
bool startsItem(char32_t u) {
  return inRanges(u, {{0x2580, 0x25EF},
                      {0x2600, 0x27BE},
                      {0x2460, 0x24EA},
                      {0x2160, 0x2182},
                      {0xFF10, 0xFF19},
                      {0xB7, 0xB7},
                      {0x203B, 0x203B},
                      {0xFFFD, 0xFFFD}});
}

// Whether the word's characters up to end (exclusive) end in the text; upper-case a-z of the word when caseless.
bool endsIn(const TextWord& w, int end, std::u32string_view text, bool caseless) {
  if (end < static_cast<int>(text.size())) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = w.text[at(end - static_cast<int>(text.size())) + i];
    if (caseless && c >= 'a' && c <= 'z') c -= 32;
    if (c != text[i]) return false;
  }
  return true;
}

// A full stop at end - 1 that closes a common abbreviation rather than a sentence.
bool endsAbbreviation(const TextWord& w, int end) {
  return endsIn(w, end, U"i.e.", false) || endsIn(w, end, U"Mr.", false) || endsIn(w, end, U"Mrs.", false) ||
         endsIn(w, end, U"Ms.", false) || endsIn(w, end, U"U.S.", false) || endsIn(w, end, U"INC.", true);
}

// The index of the word's last character before trailing characters in skipped; -1 when it has none.
template <typename Skip>
int lastBefore(const TextWord& w, Skip skipped) {
  int k = w.count - 1;
  while (k >= 0 && skipped(w.text[at(k)])) --k;
  return k;
}

bool isClosingQuote(char32_t u) { return u == '"' || u == '\'' || u == 0x201D || u == 0x300D || u == 0x300F; }

// Whether a paragraph's last word finishes a sentence, which makes its line-end digits page numbers in running
// text rather than list items.
bool finishesSentence(const TextWord& w) {
  const int k = lastBefore(w, [](char32_t u) { return u == 0x201D || u == 0x300D || u == 0x300F; });
  if (k < 0) return false;
  const char32_t c = w.text[at(k)];
  if (isSentencePunctuation(c) || c == '"') return true;
  return c == '.' && !endsAbbreviation(w, k + 1);
}

}  // namespace

void MarkParagraphContinuations(CTextPageCacheEntry& entry, const std::vector<TextBlock*>& paragraphs) {
  const std::vector<TextWord*>& words = entry.words();
  for (std::size_t n = 0; n + 1 < paragraphs.size(); ++n) {
    const TextBlock &a = *paragraphs[n], &b = *paragraphs[n + 1];
    const auto [lastBegin, lastEnd] = entry.lineWords(a.lastLine);
    const auto [firstBegin, firstEnd] = entry.lineWords(b.firstLine);
    TextWord &s = *words[at(lastEnd - 1)], &e = *words[at(lastBegin)];
    TextWord &u = *words[at(firstBegin)], &h = *words[at(firstEnd - 1)];
    if (IsVertical(s) == IsVertical(u) && std::abs(s.angle - u.angle) <= 1) {
      const double g = SnappedPointLineDistance(FirstOrigin(s), EndOrigin(s), FirstOrigin(u));
      const double allowed = b.lineSpacing > 0 ? b.lineSpacing : 1.5 * b.fontSize;
      if (g <= allowed && !IsAboveBaseline(FirstOrigin(s), EndOrigin(s), FirstOrigin(u))) {
        if (g < 0.1 * u.fontSize && SnappedDistance(EndOrigin(s), FirstOrigin(u)) <= 1.5 * s.fontSize) {
          clear(s, text_flag::kParagraphEnd);
        } else if (!SameSize(u.fontSize, s.fontSize) || (u.font != e.font && h.font != s.font)) {
          if (s.fontSize < u.fontSize) {
            set(s, text_flag::kParagraphEnd);
          } else {
            clear(s, text_flag::kParagraphEnd);
          }
        }
      }
    }
    if (a.group == b.group && a.column > 0 && b.column == a.column + 1 && a.font == b.font &&
        static_cast<int>(a.fontSize - b.fontSize) == 0) {
      // The paragraph runs on into the next column: read on as across a wrapped line.
      clear(s, text_flag::kSentenceEnd | text_flag::kParagraphEnd);
      if (Last(s) != '-' && ((s.flags & text_flag::kSpaceAfter) || (u.flags & text_flag::kSpaceBefore))) {
        set(s, text_flag::kSpaceAfter);
      }
    }
  }
}

void TurnRightToLeftLines(CTextPageCacheEntry& entry, TextBlock& paragraph) {
  std::vector<TextWord*>& words = entry.mutableWords();
  for (int line = paragraph.firstLine; line <= paragraph.lastLine; ++line) {
    const auto [begin, end] = entry.lineWords(line);
    int reversed = 0;
    for (int i = begin; i < end; ++i) {
      TextWord& w = *words[at(i)];
      if (w.count > 0 && isRightToLeft(First(w))) {
        w.reverse();
        ++reversed;
      }
    }
    TextWord* oldLast = words[at(end - 1)];
    const int count = end - begin;
    if (!(oldLast->flags & text_flag::kReversed) && (reversed == 0 || reversed < count / 2)) continue;
    // From the line's end back: reversed words run on at the end, the others keep their order after the last
    // reversed word placed.
    std::vector<TextWord*> order;
    std::size_t insertAt = 0;
    for (int i = end - 1; i >= begin; --i) {
      TextWord* w = words[at(i)];
      if (w->flags & text_flag::kReversed) {
        order.push_back(w);
        insertAt = order.size();
      } else {
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(insertAt), w);
      }
    }
    std::copy(order.begin(), order.end(), words.begin() + begin);
    TextWord* newLast = order.back();
    if (newLast != oldLast) {
      set(*newLast, oldLast->flags & kEndFlags);
      clear(*oldLast, kEndFlags);
    }
    paragraph.rightToLeft = 2;
  }
}

void MarkSentenceEnds(CTextPageCacheEntry& entry, const TextBlock& paragraph) {
  const std::vector<TextWord*>& words = entry.words();
  std::vector<TextWord*> digitEnds;
  for (int line = paragraph.firstLine + 1; line <= paragraph.lastLine; ++line) {
    const auto [begin, end] = entry.lineWords(line);
    TextWord& s = *words[at(entry.lineWords(line - 1).second - 1)];
    const TextWord& v = *words[at(begin)];
    bool sentenceEnd = SnappedPointLineDistance(FirstOrigin(s), EndOrigin(s), FirstOrigin(v)) > paragraph.lineSpacing;
    if (!sentenceEnd) {
      const int k = lastBefore(s, isClosingQuote);
      const char32_t c = k >= 0 ? s.text[at(k)] : 0;
      if (k < 0) {
        // Only quotes: no sentence end.
      } else if (isSentencePunctuation(c)) {
        sentenceEnd = true;
      } else if (c == '.') {
        sentenceEnd = !endsAbbreviation(s, k + 1);
      } else if (isDigit(c)) {
        digitEnds.push_back(&s);
      } else {
        sentenceEnd = startsItem(First(v));
      }
    }
    if (sentenceEnd) {
      set(s, text_flag::kSentenceEnd);
      digitEnds.clear();
      continue;
    }
    const bool joins = Last(s) != '-' && ((s.flags & text_flag::kSpaceAfter) || (v.flags & text_flag::kSpaceBefore));
    bool space = joins;
    if (joins && (s.count == 1 || v.count == 1) && isHangul(Last(s)) && isHangul(First(v))) {
      // Hangul broken between single syllables is one word, unless the line is all single syllables.
      int characters = 0;
      for (int i = begin; i < end; ++i) characters += words[at(i)]->count;
      const int count = end - begin;
      space = count >= 2 && characters * 100 / count <= 100;
    }
    if (space) {
      set(s, text_flag::kSpaceAfter);
      clear(s, text_flag::kSentenceEnd);
    } else {
      clear(s, text_flag::kSpaceAfter | text_flag::kSentenceEnd);
    }
  }
  if (!digitEnds.empty() && !finishesSentence(*words[at(entry.lineWords(paragraph.lastLine).second - 1)])) {
    // A paragraph that does not finish a sentence is a list, one item per line.
    for (TextWord* w : digitEnds) set(*w, text_flag::kSentenceEnd);
  }
}
