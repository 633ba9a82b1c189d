#pragma once

#include <memory>
#include <vector>

#include "book/layout/text/text_block.h"
#include "book/layout/text/text_space.h"

class Article;
struct TextImageRect;

// The steps of the reading-order analysis that text_structure.cpp puts together. Blocks live in the analysis's
// store; every list here only points at them.
namespace text_structure {

using BlockList = std::vector<TextBlock*>;

struct Analysis {
  std::vector<std::unique_ptr<TextBlock>> store;
  // Hands out group numbers; only whether a group is above 0 and which blocks share one matter.
  int counter = 0;

  TextBlock* Keep(std::unique_ptr<TextBlock> block) {
    store.push_back(std::move(block));
    return store.back().get();
  }
  TextBlock* NewContainer(const DRect& box) { return Keep(MakeContainerBlock(box)); }
};

// Negative when a reads before b, positive when after; not a strict order, so lists are sorted with a merge sort that
// tolerates it.
int CompareBlocksHorizontal(const TextBlock& a, const TextBlock& b);
// Right to left by columns when either block is of vertical writing.
int CompareBlocksVertical(const TextBlock& a, const TextBlock& b);
int CompareBlocks(const TextBlock& a, const TextBlock& b, bool vertical);
int CompareTextRectsForReading(const TextImageRect& a, const TextImageRect& b);
// Sorts with the comparator of the orientation; the same input always gives the same order.
void SortBlocks(BlockList& list, bool vertical);

// How well p continues q in the column of reference r, smaller being better; NoLink(r) when it does not.
double NoLink(const TextBlock& r, bool vertical);
// p read after q, below it (vertical writing: to its left).
double LinkCostBelow(const TextBlock& p, const TextBlock& q, const TextBlock& r, double f, bool vertical, double k = 2);
// q read after p, below it (vertical writing: to its left).
double LinkCostAbove(const TextBlock& p, const TextBlock& q, const TextBlock& r, double f, bool vertical, double k = 2);
// b stands just before column c: left of it, or above it for vertical writing, within 0.3 of c's size.
bool IsNextColumn(const TextBlock& c, const TextBlock& b);

// The free block with the most characters, the grouped block with the largest area; null when none.
TextBlock* FindLargestFreeBlock(const BlockList& list);
TextBlock* FindLargestGroupedBlock(const BlockList& list);

// Joins the pairs of blocks that best continue one another into containers, cheapest first, until none is left; the
// number joined. Lists of more than 200 blocks are left as they are.
int GroupBlocks(Analysis& analysis, BlockList& list, bool below, bool above, double a, double f);
// A column set grown from the largest free paragraph, or null. outside collects blocks that span columns and the
// columns of earlier sets.
TextBlock* ExtractColumnSet(Analysis& analysis, BlockList& list, BlockList& outside);
// The article container of the thread's beads on the page, each holding the free paragraphs inside it.
TextBlock* BuildArticleBlock(Analysis& analysis, BlockList& paragraphs, const Article& thread, int page,
                             const TextSpace& space, BlockList& outside);
// Puts the list into reading order around its largest grouped blocks. orientation: 1 vertical, 0 horizontal, -1 not
// yet decided.
void OrderBlocks(Analysis& analysis, BlockList& list, int orientation);

}  // namespace text_structure
