#pragma once

#include <vector>

#include "book/layout/search/search_text.h"
#include "book/layout/selection/text_selection.h"

class TextWord;

// The comparison of a prepared search text with one page's words, in their list order. Stateless apart from what it
// is given; the caller holds the text engine's lock while the words are read.
class PageMatcher {
 public:
  PageMatcher(const std::vector<TextWord*>& words, const SearchText& search, bool wholeWords)
      : words_(words), search_(search), whole_(wholeWords) {}

  // Every match, in page-word order.
  std::vector<TextRange> FindAll() const;
  // Whether there is a match at all; stops at the first.
  bool Contains() const;

 private:
  enum class Placement { kStart, kEnd, kWhole, kAnywhere };
  struct Match {
    int position = -1;  // in the page word, or past its length when the match lies in the next word
    bool joined = false;
    int length = 0;  // the page word's length for the range: less a hyphen that the joining dropped
    TextRange range;
    bool found() const { return position >= 0; }
    bool startsInWord() const { return position >= 0 && position < length; }
    // The match runs into the next page word.
    bool consumesNext() const { return range.lastWord != range.firstWord; }
  };

  bool MayJoin(int word) const;
  Match Compare(int word, const std::u32string& text, Placement placement, int from) const;
  void ScanAnyWord(std::vector<TextRange>* out, bool& any) const;
  bool AllWordsOccur() const;
  void ScanPhrase(std::vector<TextRange>* out, bool& any, bool fullCountForJoin) const;

  const std::vector<TextWord*>& words_;
  const SearchText& search_;
  bool whole_;
};
