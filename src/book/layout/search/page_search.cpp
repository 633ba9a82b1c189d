/*
 * Connects the text engine's page entries with the matcher. A page first gets a cheap yes-or-no
 * check on its words as they stand; only a page that passes has its structure analysed and its
 * matches collected into a selection. The engine's methods and the free function share the helpers
 * here, and a page with a hit is put into the cache afterwards.
 */
#include "book/layout/search/page_search.h"

#include "book/layout/search/page_matcher.h"
#include "book/layout/search/search_text.h"
#include "book/layout/selection/text_selection.h"
#include "book/layout/text/pdf_text_engine.h"
#include "book/layout/text/text_page_cache.h"

namespace {

// The reversal depends on whether the entry is analysed, so a prepared text must not be carried
// across an analysis.
SearchText Prepare(const CTextPageCacheEntry& entry, std::u16string_view text, const SearchOptions& options) {
  // Until the reading order is worked out, right-to-left words stand in visual order.
  const bool reverse = !entry.analysed() && HasRightToLeftText(text);
  return PrepareSearchText(text, options.matchCase, options.mode, options.joinLineEnds, reverse);
}

void EnsureLines(CPDFTextEngine& engine, CTextPageCacheEntry& entry) {
  // Lines are built only when the entry has none yet; a failed build is stored as an empty list.
  if (!entry.lineStarts()) entry.setLineStarts(engine.BuildLines(entry.page(), entry).value_or(std::vector<int>{}));
}

bool EntryContains(CPDFTextEngine& engine, CTextPageCacheEntry& entry, std::u16string_view text,
                   const SearchOptions& options) {
  // An empty page is turned away before the search text is prepared, and a text of nothing but
  // white space yields no words and so no match.
  if (entry.words().empty()) return false;
  const SearchText search = Prepare(entry, text, options);
  if (search.words.empty()) return false;
  if (search.joinLineEnds) EnsureLines(engine, entry);
  return PageMatcher(entry.words(), search, options.wholeWords).Contains();
}

// Ranges refer to the words in reading order, so the entry is analysed before they are taken; a page without a
// match is not analysed at all.
std::unique_ptr<CTextSelection> EntryMatches(CPDFTextEngine& engine, CTextPageCacheEntry& entry,
                                             std::u16string_view text, const SearchOptions& options) {
  if (!entry.analysed()) {
    // The quick check spares pages without a match the cost of the analysis.
    if (!EntryContains(engine, entry, text, options)) return nullptr;
    EnsureLines(engine, entry);
    engine.AnalyseStructure(&entry);
  }
  // Prepared after the analysis rather than before it, as right-to-left text is no longer turned
  // around once the entry is analysed. The matching is also done anew, because ranges taken from
  // the earlier word order would point at the wrong words.
  const SearchText search = Prepare(entry, text, options);
  if (search.words.empty() || entry.words().empty()) return nullptr;
  if (search.joinLineEnds) EnsureLines(engine, entry);
  const std::vector<TextRange> ranges = PageMatcher(entry.words(), search, options.wholeWords).FindAll();
  if (ranges.empty()) return nullptr;
  auto selection = std::make_unique<CTextSelection>(entry.page());
  for (const TextRange& range : ranges) selection->AddRange(range);
  return selection;
}

}  // namespace

std::unique_ptr<CTextSelection> CPDFTextEngine::FindInPage(int page, std::u16string_view text, bool matchCase,
                                                           bool wholeWords, int mode, bool joinLineEnds) {
  TextPageAccess access = GetPageEntry(page, false, false, true);
  if (!access) return nullptr;
  // The options are filled by position, so the order here must follow the fields of SearchOptions.
  std::unique_ptr<CTextSelection> found =
      EntryMatches(*this, *access, text, {matchCase, wholeWords, mode, joinLineEnds});
  if (found) KeepPageEntry(access.shared());
  return found;
}

bool CPDFTextEngine::PageContainsText(int page, std::u16string_view text, bool matchCase, bool wholeWords, int mode,
                                      bool joinLineEnds) {
  // A quick look keeps over-printed duplicates: removing them costs more than it could change here.
  TextPageAccess access = GetPageEntry(page, false, false, false);
  return access && EntryContains(*this, *access, text, {matchCase, wholeWords, mode, joinLineEnds});
}

// Does nothing without an entry or a cache, or when the cache already holds this very entry. The
// comparison is by pointer, so a different entry for the same page still goes on to the insert.
void CPDFTextEngine::KeepPageEntry(const std::shared_ptr<CTextPageCacheEntry>& entry) {
  std::lock_guard lock(lock_);
  if (!entry || !cache_ || cache_->Lookup(entry->page()) == entry) return;
  cache_->Insert(entry->page(), entry);
}

std::unique_ptr<CTextSelection> SearchPageText(CPDFTextEngine& engine, int page, std::u16string_view text,
                                               const SearchOptions& options) {
  TextPageAccess access = engine.GetPageEntry(page, false, false, true);
  // For an entry already analysed this is the only quick check, since EntryMatches then goes
  // straight to collecting the ranges.
  if (!access || !EntryContains(engine, *access, text, options)) return nullptr;
  std::unique_ptr<CTextSelection> found = EntryMatches(engine, *access, text, options);
  if (found) engine.KeepPageEntry(access.shared());
  return found;
}
