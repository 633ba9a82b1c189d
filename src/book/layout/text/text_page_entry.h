#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "book/layout/text/text_block.h"
#include "engine/graphics/text/text_page.h"

class Articles;
class CTextSelection;
class TextWord;

// Text flags that the book writes on the engine's words, beside the engine's own (space before 0x1, space after 0x2,
// vertical writing 0x4, reversed 0x2000).
namespace text_flag {
inline constexpr unsigned kSpaceBefore = 0x1;
inline constexpr unsigned kSpaceAfter = 0x2;
inline constexpr unsigned kVertical = 0x4;
inline constexpr unsigned kLineEnd = 0x8;
inline constexpr unsigned kSentenceEnd = 0x10;
inline constexpr unsigned kParagraphEnd = 0x20;
inline constexpr unsigned kReversed = 0x2000;
}  // namespace text_flag

// One page's text: the words as the text device built them, its lines, the article bead of each word and, once
// analysed, its reading structure. Shared: the cache holds it while it is recent, and a selection or a found word
// keeps it alive for as long as it points into its words. It is changed only under the text engine's lock, and only
// until it is analysed.
class CTextPageCacheEntry {
 public:
  CTextPageCacheEntry(std::unique_ptr<TextPage> textPage, int page, std::unique_ptr<Articles> articles);
  ~CTextPageCacheEntry();
  CTextPageCacheEntry(const CTextPageCacheEntry&) = delete;
  CTextPageCacheEntry& operator=(const CTextPageCacheEntry&) = delete;

  int page() const { return page_; }
  const TextPage& textPage() const { return *textPage_; }
  // In content order as extracted; in reading order once analysed.
  const std::vector<TextWord*>& words() const { return words_; }
  int wordCount() const { return static_cast<int>(words_.size()); }
  // The first word of each line, ascending; none until lines were built.
  const std::optional<std::vector<int>>& lineStarts() const { return lineStarts_; }
  int lineCount() const { return lineStarts_ ? static_cast<int>(lineStarts_->size()) : 0; }
  // First and one past the last word of line i.
  std::pair<int, int> lineWords(int line) const;
  const Articles* articles() const { return articles_.get(); }
  // One per word while the page has beads: thread index × 10000 + bead index, -1 outside every bead.
  const std::vector<int>& articleIds() const { return articleIds_; }
  bool analysed() const { return analysed_; }
  const std::vector<TextBlock*>& paragraphs() const { return paragraphs_; }
  const std::vector<TextBlock*>& sections() const { return sections_; }
  // The top-level blocks in reading order; null until analysed.
  const std::vector<TextBlock*>* blockTree() const { return analysed_ ? &blockTree_ : nullptr; }
  // The page's images in reading order, once analysed.
  const std::vector<TextImageRect>& imageRects() const { return imageRects_; }

  // One range per line from its first word's start to its last word's end; no pieces, no text. Null without words
  // or lines.
  std::unique_ptr<CTextSelection> SelectAll() const;

  // The extraction and the analysis fill these.
  std::vector<TextWord*>& mutableWords() { return words_; }
  void setLineStarts(std::vector<int> starts) { lineStarts_ = std::move(starts); }
  void setArticleIds(std::vector<int> ids) { articleIds_ = std::move(ids); }
  // store owns every block of the tree.
  void setStructure(std::vector<std::unique_ptr<TextBlock>> store, std::vector<TextBlock*> tree,
                    std::vector<TextBlock*> paragraphs, std::vector<TextBlock*> sections);
  void setImageRects(std::vector<TextImageRect> rects) { imageRects_ = std::move(rects); }

 private:
  std::unique_ptr<TextPage> textPage_;  // owns the words
  std::vector<TextWord*> words_;
  std::optional<std::vector<int>> lineStarts_;
  int page_;
  std::unique_ptr<Articles> articles_;
  std::vector<int> articleIds_;
  std::vector<TextBlock*> paragraphs_;  // leaves of the tree, in reading order
  std::vector<TextBlock*> sections_;    // columns and beads of finished sets and articles
  std::vector<std::unique_ptr<TextBlock>> blockStore_;
  std::vector<TextBlock*> blockTree_;
  bool analysed_ = false;
  std::vector<TextImageRect> imageRects_;
};
