/*
 * Holds one page's text and hands out raw pointers into it. The constructor flattens the text
 * page's linked words into a vector, and line ranges are indices into that vector.
 */
#include "book/layout/text/text_page_entry.h"

#include "engine/core/articles/articles.h"
#include "engine/graphics/text/text_page.h"
#include "engine/graphics/text/text_word.h"

CTextPageCacheEntry::CTextPageCacheEntry(std::unique_ptr<TextPage> textPage, int page,
                                         std::unique_ptr<Articles> articles)
    : textPage_(std::move(textPage)), page_(page), articles_(std::move(articles)) {
  if (textPage_) {
    for (TextWord* w = textPage_->firstWord(); w; w = w->next) words_.push_back(w);
  }
}

// Defined here because destroying the Articles pointer needs the complete type, which the header
// only declares.
CTextPageCacheEntry::~CTextPageCacheEntry() = default;

std::pair<int, int> CTextPageCacheEntry::lineWords(int line) const {
  if (!lineStarts_ || line < 0 || line >= lineCount()) return {0, 0};
  const auto i = static_cast<std::size_t>(line);
  // The last line runs to the word count: starts 0 and 5 over 9 words give {0, 5} and {5, 9}.
  const int end = i + 1 < lineStarts_->size() ? (*lineStarts_)[i + 1] : wordCount();
  return {(*lineStarts_)[i], end};
}

void CTextPageCacheEntry::setStructure(std::vector<std::unique_ptr<TextBlock>> store, std::vector<TextBlock*> tree,
                                       std::vector<TextBlock*> paragraphs, std::vector<TextBlock*> sections) {
  analysed_ = true;
  blockStore_ = std::move(store);
  blockTree_ = std::move(tree);
  paragraphs_ = std::move(paragraphs);
  sections_ = std::move(sections);
}
