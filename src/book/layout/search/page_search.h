#pragma once

#include <memory>
#include <string_view>

class CPDFTextEngine;
class CTextSelection;

// The options of one search, as the find tool holds them.
struct SearchOptions {
  bool matchCase = false;
  bool wholeWords = false;
  int mode = 0;  // 1 any word, 2 all words, otherwise phrase
  bool joinLineEnds = false;
};

// Searches one page the way the find tool does: the page's text is fetched once, checked quickly, and searched fully
// only when it passes; a page with a match keeps its text in the cache for the hit's selection and drawing, any
// other page's text is dropped so that a search does not displace the cached pages. Null without a match.
std::unique_ptr<CTextSelection> SearchPageText(CPDFTextEngine& engine, int page, std::u16string_view text,
                                               const SearchOptions& options);
