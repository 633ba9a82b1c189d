/*
 * Turns the typed text into words ready for the page comparison. The steps build on each other:
 * ligatures are expanded in UTF-16, the result becomes code points, right-to-left text is turned
 * around if asked, and only then is it cut into words. The mode is settled last, as it depends on
 * how many words came out.
 */
#include "book/layout/search/search_text.h"

#include <algorithm>

#include "engine/graphics/text/text_char.h"

namespace {

// Room for the expanded text, the terminating zero aside: what is beyond is not searched.
constexpr std::size_t kMaxUnits = 1023;
constexpr std::size_t kMaxWords = 100;

std::u16string ExpandLigatures(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    // Every ligature's letters lie in the basic plane, so each is one UTF-16 unit.
    std::u16string expansion;
    for (char32_t letter : ligatureLetters(c)) expansion.push_back(static_cast<char16_t>(letter));
    if (expansion.empty()) expansion.push_back(c);
    for (char16_t unit : expansion) {
      // The limit is checked for each unit, so a ligature's expansion may be cut short at 1023.
      if (out.size() == kMaxUnits) return out;
      out.push_back(unit);
    }
  }
  return out;
}

std::u32string ToCodePoints(std::u16string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Worked through for D83D DE00: 0x3D shifted by 10 is 0xF400, plus 0x200 and 0x10000 gives
      // U+1F600. A surrogate without its partner is kept as it is.
      out.push_back(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool IsRightToLeft(char32_t c) {
  return (c >= 0x0590 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool IsHangul(char32_t c) {
  return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

bool IsBreak(char32_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

std::vector<std::u32string> CutWords(const std::u32string& text, bool caseless) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : text) {
    if (caseless && c >= 'a' && c <= 'z') c -= 32;
    // The last word that is kept takes the rest of the text, breaks included.
    if (IsBreak(c) && word.empty()) continue;
    // After 99 finished words this test fails, so the hundredth collects everything that is left.
    // Runs of breaks make no empty words, as the line above skips a break while no word is open.
    if (IsBreak(c) && words.size() + 1 < kMaxWords) {
      words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

bool HasRightToLeftText(std::u16string_view text) {
  // Every range tested lies below U+10000, so looking at single UTF-16 units misses none of them.
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return IsRightToLeft(c); });
}

SearchText PrepareSearchText(std::u16string_view text, bool matchCase, int mode, bool joinLineEnds, bool reverse) {
  std::u32string points = ToCodePoints(ExpandLigatures(text));
  // Turning the whole text around reverses the order of the words as well as their letters: "AB
  // CD" becomes "DC BA". It has to happen before the cutting for a phrase to follow the visual
  // order.
  if (reverse && std::any_of(points.begin(), points.end(), IsRightToLeft)) std::reverse(points.begin(), points.end());
  SearchText search;
  search.caseless = !matchCase;
  search.joinLineEnds = joinLineEnds || std::any_of(points.begin(), points.end(), IsHangul);
  search.words = CutWords(points, search.caseless);
  // A single word must not go through the phrase scan, where it would count as the last word and
  // match only at the start of a page word. In this mode it is found anywhere in a word unless
  // whole words are asked for.
  if (search.words.size() == 1 || mode == static_cast<int>(SearchMode::kAnyWord)) {
    search.mode = SearchMode::kAnyWord;
  } else {
    search.mode = mode == static_cast<int>(SearchMode::kAllWords) ? SearchMode::kAllWords : SearchMode::kPhrase;
  }
  return search;
}
