#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the words of a search text must occur on a page.
enum class SearchMode : int { kAnyWord = 1, kAllWords = 2, kPhrase = 3 };

// A search text made ready for comparing with a page's words: ligatures expanded, cut into words at white space,
// ASCII letters upper-cased when case does not matter, and held as code points so that characters beyond U+FFFF
// compare whole.
struct SearchText {
  std::vector<std::u32string> words;
  SearchMode mode = SearchMode::kPhrase;
  // Hangul in the text joins a line's last word with the next line's first, as Korean breaks words at line ends.
  bool joinLineEnds = false;
  bool caseless = true;
};

// The text bound for searching. reverse turns right-to-left text around, for pages whose words are still in visual
// order. mode is the caller's (1 any word, 2 all words, else phrase); a one-word text always searches any word.
SearchText PrepareSearchText(std::u16string_view text, bool matchCase, int mode, bool joinLineEnds, bool reverse);

// Whether the text holds a character of a right-to-left script.
bool HasRightToLeftText(std::u16string_view text);
