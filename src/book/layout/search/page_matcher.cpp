/*
 * Compares prepared search words with page words and turns the hits into text ranges whose end
 * character is exclusive. The scans differ by search mode, but all of them go through Compare,
 * which tries a page word alone and then together with the word after it. A null output list turns
 * a scan into a yes-or-no test that ends at the first match.
 */
#include "book/layout/search/page_matcher.h"

#include "book/layout/text/text_page_entry.h"
#include "engine/graphics/text/text_word.h"

// A word may run on into the next when no space follows it, when it ends a line and the search
// joins line ends, or when its last character is a hyphen or a soft hyphen (0xAD). The page's last
// word is refused first, which keeps Compare's access to the following word in range.
bool PageMatcher::MayJoin(int word) const {
  if (word + 1 >= static_cast<int>(words_.size())) return false;
  const TextWord& w = *words_[static_cast<std::size_t>(word)];
  if (!(w.flags & text_flag::kSpaceAfter)) return true;
  if (search_.joinLineEnds && (w.flags & text_flag::kLineEnd)) return true;
  const char32_t last = w.count > 0 ? w.text[static_cast<std::size_t>(w.count - 1)] : 0;
  return last == '-' || last == 0xAD;
}

PageMatcher::Match PageMatcher::Compare(int word, const std::u32string& text, Placement placement, int from) const {
  const TextWord& w = *words_[static_cast<std::size_t>(word)];
  const int n = static_cast<int>(text.size());
  const bool whole = placement == Placement::kWhole;
  const int anchor = placement == Placement::kStart ? -1 : placement == Placement::kEnd ? 1 : 0;
  Match m;
  m.length = w.count;
  m.position = w.matchText(text.data(), n, whole, search_.caseless, anchor, from);
  // The joined comparison is only a second choice: a match within the word itself wins.
  if (!m.found() && MayJoin(word)) {
    const TextWord* next = words_[static_cast<std::size_t>(word) + 1];
    m.position = w.matchWithNext(text.data(), n, whole, search_.caseless, anchor, next, from);
    m.joined = m.found();
    if (m.joined) m.length = w.joinedLength(next);
  }
  if (!m.found()) return m;
  const int end = m.position + n;
  // A joined match can lie wholly in the next word, and its characters are then counted from that
  // word's start. With a joined length of 4 and a match of 3 characters at position 4, the range
  // is 0 to 3 of the next word.
  m.range = m.position < m.length ? TextRange{word, m.position, word, end}
                                  : TextRange{word + 1, m.position - m.length, word + 1, end - m.length};
  // The match straddles the two words. For "EXAMPLE" on "EXAM-" and "PLE" the dropped hyphen makes
  // the length 4, the position is 0 and the end 7, so the range ends at character 3 of the next
  // word.
  if (m.joined && end > m.length) {
    m.range.lastWord = word + 1;
    m.range.endChar = end - m.length;
  }
  return m;
}

void PageMatcher::ScanAnyWord(std::vector<TextRange>* out, bool& any) const {
  const Placement first = whole_ ? Placement::kWhole : Placement::kAnywhere;
  for (int i = 0; i < static_cast<int>(words_.size()); ++i) {
    for (const std::u32string& text : search_.words) {
      Match m = Compare(i, text, first, 0);
      // A match lying wholly in the next word is left for that word's own turn, otherwise it would
      // be listed twice.
      if (!m.startsInWord()) continue;
      any = true;
      if (!out) return;
      out->push_back(m.range);
      // A whole-word match leaves no room for a second one in the same word.
      if (whole_) continue;
      // Later matches in the same word never overlap the one before.
      while (!m.consumesNext() && m.range.endChar < m.length) {
        // The search resumes at the exclusive end of the last match: "AN" in "BANANA" gives 1 to
        // 3, then 3 to 5.
        m = Compare(i, text, Placement::kAnywhere, m.range.endChar);
        if (!m.startsInWord()) break;
        out->push_back(m.range);
      }
    }
  }
}

// Each search word has its own found flag and the order on the page does not matter. One page word
// may satisfy several search words, and the scan ends as soon as none is missing.
bool PageMatcher::AllWordsOccur() const {
  std::vector<bool> found(search_.words.size(), false);
  std::size_t missing = found.size();
  const Placement placement = whole_ ? Placement::kWhole : Placement::kAnywhere;
  for (int i = 0; i < static_cast<int>(words_.size()) && missing > 0; ++i) {
    for (std::size_t k = 0; k < found.size(); ++k) {
      if (found[k] || !Compare(i, search_.words[k], placement, 0).startsInWord()) continue;
      found[k] = true;
      --missing;
    }
  }
  return missing == 0;
}

// Tries every page word as the start of the phrase and compares the search words in turn, with j
// as the next unused page word. Running out of page words or one failed comparison rejects that
// start.
void PageMatcher::ScanPhrase(std::vector<TextRange>* out, bool& any, bool fullCountForJoin) const {
  const int count = static_cast<int>(words_.size());
  const int last = static_cast<int>(search_.words.size()) - 1;
  for (int p = 0; p < count; ++p) {
    int j = p;
    Match firstMatch, lastMatch;
    bool complete = true;
    for (int k = 0; k <= last && complete; ++k) {
      if (j >= count) {
        complete = false;
        break;
      }
      // Inside a phrase every word is whole; its ends may lie within longer page words.
      Placement placement = Placement::kWhole;
      // Without whole words, "RED CAR" also matches "bored carpet" when case is ignored: the first
      // word needs only to end its page word and the last only to begin its own.
      if (!whole_ && k == 0) placement = Placement::kEnd;
      if (!whole_ && k == last) placement = Placement::kStart;
      const Match m = Compare(j, search_.words[static_cast<std::size_t>(k)], placement, 0);
      if (!m.found()) {
        complete = false;
        break;
      }
      const int n = static_cast<int>(search_.words[static_cast<std::size_t>(k)].size());
      const int limit = fullCountForJoin ? words_[static_cast<std::size_t>(j)]->count : m.length;
      const bool consumed = m.joined && m.position + n > limit;
      if (k == 0) firstMatch = m;
      lastMatch = m;
      // A match that ran into the following page word has used up both, so the next search word is
      // compared two places on.
      j += consumed ? 2 : 1;
    }
    if (!complete) continue;
    any = true;
    if (!out) return;
    const TextRange range{firstMatch.range.firstWord, firstMatch.range.firstChar, lastMatch.range.lastWord,
                          lastMatch.range.endChar};
    out->push_back(range);
    // Together with the loop's own increment this resumes after the phrase's last word, so phrases
    // found do not share page words.
    p = range.lastWord;
  }
}

std::vector<TextRange> PageMatcher::FindAll() const {
  std::vector<TextRange> ranges;
  bool any = false;
  if (search_.words.empty()) return ranges;
  if (search_.mode == SearchMode::kPhrase) {
    ScanPhrase(&ranges, any, false);
  } else if (search_.mode == SearchMode::kAnyWord || AllWordsOccur()) {
    ScanAnyWord(&ranges, any);
  }
  return ranges;
}

bool PageMatcher::Contains() const {
  bool any = false;
  if (search_.words.empty()) return false;
  if (search_.mode == SearchMode::kAllWords) return AllWordsOccur();
  if (search_.mode == SearchMode::kPhrase) {
    ScanPhrase(nullptr, any, true);
  } else {
    ScanAnyWord(nullptr, any);
  }
  return any;
}
