// The text engine's selections: between two positions, of a whole page, and again over a page's current entry.
// A page entry's whole-page selection is made here too, for the text folder stands below the selections.

#include "book/layout/selection/text_selection.h"
#include "book/layout/text/pdf_text_engine.h"
#include "book/layout/text/text_page_entry.h"
#include "engine/graphics/text/text_word.h"

// Equal positions select nothing, so they give null before the page entry is fetched.
std::unique_ptr<CTextSelection> CPDFTextEngine::SelectText(int page, bool text, bool firstLine, TextPosition first,
                                                           TextPosition last) {
  if (first == last || page < 1 || page > pageCount_) return nullptr;
  TextPageAccess access = GetPageEntry(page, true, true);
  if (!access) return nullptr;
  return CreateSelection(access.shared(), text, firstLine, first, last);
}

// Null stands for nothing selected: when FillFromRange adds no word, the new selection is dropped.
// first and last are passed on unclamped and in the given order; the end is exclusive, so {2, 0}
// to {2, 3} covers characters 0 to 2 of word 2.
std::unique_ptr<CTextSelection> CPDFTextEngine::CreateSelection(const std::shared_ptr<CTextPageCacheEntry>& entry,
                                                                bool text, bool firstLine, TextPosition first,
                                                                TextPosition last) {
  if (!entry || entry->words().empty() || first == last) return nullptr;
  const std::optional<TextSpace> space = GetTextSpace(entry->page());
  if (!space) return nullptr;
  const TextRange range{first.word, first.character, last.word, last.character};
  auto selection = std::make_unique<CTextSelection>(entry->page(), range);
  if (selection->FillFromRange(entry, *space, text, false, firstLine, range) == 0) return nullptr;
  return selection;
}

std::unique_ptr<CTextSelection> CPDFTextEngine::SelectPage(int page) {
  if (page < 1 || page > pageCount_) return nullptr;
  TextPageAccess access = GetPageEntry(page, true, true);
  return access ? access->SelectAll() : nullptr;
}

// Fetches the page's entry again, because the selection may hold words of an earlier one. Its
// ranges are plain indices, so they can be applied to the new entry.
std::unique_ptr<CTextSelection> CPDFTextEngine::RefreshSelection(const CTextSelection& selection) {
  const int page = selection.GetPage();
  if (selection.GetRangeCount() == 0 || page < 1 || page > pageCount_) return nullptr;
  TextPageAccess access = GetPageEntry(page, true, true);
  if (!access) return nullptr;
  return RebuildSelection(access.shared(), selection);
}

// Lays the old ranges over the entry's words, without asking for text. One range that adds no word
// discards the whole result.
std::unique_ptr<CTextSelection> CPDFTextEngine::RebuildSelection(const std::shared_ptr<CTextPageCacheEntry>& entry,
                                                                 const CTextSelection& selection) {
  if (!entry) return nullptr;
  const std::optional<TextSpace> space = GetTextSpace(entry->page());
  if (!space) return nullptr;
  auto rebuilt = std::make_unique<CTextSelection>(entry->page());
  for (int n = 0; n < selection.GetRangeCount(); ++n) {
    // A copy, so normalizing leaves the source selection alone. A range past the end of a shorter
    // entry is pulled back to its last word.
    TextRange range = *selection.GetRangeAt(n);
    NormalizeTextRange(entry->words(), range);
    // Each range starts a row of its own.
    if (rebuilt->FillFromRange(entry, *space, false, true, false, range) == 0) return nullptr;
  }
  return rebuilt;
}

// The result holds one range per non-empty line, but no pieces, words or text.
std::unique_ptr<CTextSelection> CTextPageCacheEntry::SelectAll() const {
  if (words_.empty() || !lineStarts_ || lineStarts_->empty()) return nullptr;
  auto selection = std::make_unique<CTextSelection>(page_);
  for (int line = 0; line < lineCount(); ++line) {
    const auto [first, end] = lineWords(line);
    if (end <= first) continue;
    // The range end is exclusive, so it is the last word's full count: words 5 to 8 with 4
    // characters in word 8 give {5, 0, 8, 4}.
    selection->AddRange({first, 0, end - 1, words_[static_cast<std::size_t>(end - 1)]->count});
  }
  return selection;
}
