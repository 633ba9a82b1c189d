/*
 * Turns a page's lines into an ordered tree of blocks and rewrites the page's words to match.
 * AnalyseTextStructure builds paragraphs, Assemble arranges them around articles and column sets,
 * Flatten copies the words in tree order, and Number labels the blocks for the marking passes that
 * follow. The steps depend on that order, because the marks read the new line ranges, groups and
 * columns. Lists hold plain pointers to blocks whose ownership passes from the Analysis to the
 * entry at the end.
 */
#include "book/layout/text/text_structure.h"

#include "book/layout/text/text_page_entry.h"
#include "book/layout/text/text_paragraphs.h"
#include "book/layout/text/text_reading_marks.h"
#include "book/layout/text/text_structure_rules.h"
#include "engine/core/articles/articles.h"
#include "engine/core/base/stable_sort.h"
#include "engine/graphics/text/text_page.h"

using namespace text_structure;

namespace {

// Column sets first, then what is left grouped and ordered around them.
void ProcessList(Analysis& analysis, BlockList& list, BlockList& outside, int& orientation) {
  BlockList sets;
  for (;;) {
    ++analysis.counter;
    TextBlock* set = ExtractColumnSet(analysis, list, outside);
    if (!set) break;
    // Orientation is -1 while undecided; a vertical set forces 1 even after a horizontal one,
    // which can only settle an undecided page to 0.
    if (set->vertical) {
      orientation = 1;
    } else if (orientation == -1) {
      orientation = 0;
    }
    sets.push_back(set);
  }
  if (!sets.empty()) {
    // Blocks taken into a set are removed before the sets are added, so the filter cannot remove a
    // set itself.
    std::erase_if(list, [](const TextBlock* b) { return b->group > 0; });
    list.insert(list.end(), sets.begin(), sets.end());
  }
  GroupBlocks(analysis, list, true, false, 2, 0);
  GroupBlocks(analysis, list, false, true, 1, 0);
  OrderBlocks(analysis, list, orientation);
}

bool hasBeadOnPage(const Article& thread, int page) {
  for (int j = 0; j < thread.getNumBeads(); ++j) {
    if (thread.getBead(j) && thread.getBead(j)->getPage() == page) return true;
  }
  return false;
}

// The top-level blocks in reading order.
BlockList Assemble(Analysis& analysis, BlockList paragraphs, const CTextPageCacheEntry& entry, const TextSpace& space) {
  int orientation = -1;
  BlockList outside, articles;
  if (const Articles* threads = entry.articles()) {
    for (int i = 0; i < threads->getNumArticles(); ++i) {
      const Article* thread = threads->getArticle(i);
      if (!thread || !hasBeadOnPage(*thread, entry.page())) continue;
      ++analysis.counter;
      articles.push_back(BuildArticleBlock(analysis, paragraphs, *thread, entry.page(), space, outside));
      if (orientation == -1) orientation = 0;
    }
  }
  if (articles.empty()) {
    ProcessList(analysis, paragraphs, outside, orientation);
    return paragraphs;
  }
  // Paragraphs outside every bead read before or after the first article.
  BlockList leading, trailing;
  for (TextBlock* p : paragraphs) {
    // Grouped paragraphs already belong to an article; among the others, a tie with the first
    // article reads after it.
    if (p->group > 0) continue;
    (CompareBlocks(*articles.front(), *p, orientation == 1) > 0 ? leading : trailing).push_back(p);
  }
  // The orientation found among the leading blocks carries over to the trailing ones.
  ProcessList(analysis, leading, outside, orientation);
  ProcessList(analysis, trailing, outside, orientation);
  BlockList order = std::move(leading);
  order.insert(order.end(), articles.begin(), articles.end());
  order.insert(order.end(), trailing.begin(), trailing.end());
  return order;
}

// Rewrites the entry's words and lines in the tree's order.
void Flatten(CTextPageCacheEntry& entry, const BlockList& tree) {
  // New vectors are filled because the walk still reads the entry's old lines; a paragraph missing
  // from the tree would lose its words here.
  std::vector<TextWord*> words;
  std::vector<int> starts;
  words.reserve(entry.words().size());
  auto walk = [&](auto& self, TextBlock* block) -> void {
    if (!block->IsContainer()) {
      if (!block->HasValidLines()) return;
      const int first = static_cast<int>(starts.size());
      for (int line = block->firstLine; line <= block->lastLine; ++line) {
        starts.push_back(static_cast<int>(words.size()));
        const auto [begin, end] = entry.lineWords(line);
        for (int i = begin; i < end; ++i) words.push_back(entry.words()[static_cast<std::size_t>(i)]);
      }
      block->lastLine = first + block->lastLine - block->firstLine;
      block->firstLine = first;
      return;
    }
    for (TextBlock* child : block->children) self(self, child);
  };
  for (TextBlock* block : tree) walk(walk, block);
  entry.mutableWords() = std::move(words);
  entry.setLineStarts(std::move(starts));
}

void Number(TextBlock& block, int group, int column, BlockList& paragraphs, BlockList& sections) {
  block.group = group;
  block.column = column;
  if (!block.IsContainer()) {
    if (block.HasValidLines()) paragraphs.push_back(&block);
    return;
  }
  int member = 0;
  for (TextBlock* child : block.children) {
    // The child's column is tested before the recursive call overwrites it; numbered columns count
    // from 1 within their set, and other children inherit the column around them.
    if (block.memberCount > 0 && child->column > 0) {
      sections.push_back(child);
      Number(*child, group, ++member, paragraphs, sections);
    } else {
      Number(*child, group, column, paragraphs, sections);
    }
  }
}

}  // namespace

void AnalyseTextStructure(CTextPageCacheEntry& entry, const TextSpace& space) {
  std::vector<TextImageRect> images = entry.textPage().images();
  stableSort(std::span<TextImageRect>(images), CompareTextRectsForReading);
  entry.setImageRects(std::move(images));

  Analysis analysis;
  BlockList tree = Assemble(analysis, MakeParagraphs(analysis, entry), entry, space);
  Flatten(entry, tree);
  BlockList paragraphs, sections;
  for (std::size_t g = 0; g < tree.size(); ++g) Number(*tree[g], static_cast<int>(g) + 1, 0, paragraphs, sections);
  MarkParagraphContinuations(entry, paragraphs);
  // Turning comes first because it can change which word ends a line, and MarkSentenceEnds reads
  // that word.
  for (TextBlock* p : paragraphs) {
    TurnRightToLeftLines(entry, *p);
    MarkSentenceEnds(entry, *p);
  }
  entry.setStructure(std::move(analysis.store), std::move(tree), std::move(paragraphs), std::move(sections));
}
