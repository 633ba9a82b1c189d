/*
 * Builds and walks trees of text blocks linked by raw pointers, which must not outlast the owners
 * of the blocks.
 */
#include "book/layout/text/text_block.h"

#include <algorithm>

void TextBlock::AddChild(TextBlock* b, std::size_t index) {
  box = box.x1 == box.x2 && box.y1 == box.y2 ? b->box : BoxUnion(box, b->box);
  // Clamping makes the default SIZE_MAX append: with 3 children it becomes position 3, the end.
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(index, children.size())), b);
}

const TextBlock& TextBlock::LastLeaf() const {
  const TextBlock* b = this;
  while (!b->children.empty()) b = b->children.back();
  return *b;
}

bool TextBlock::HasGroupedLeaf() const {
  if (group > 0 && memberCount > 0) return true;
  return std::any_of(children.begin(), children.end(), [](const TextBlock* c) { return c->HasGroupedLeaf(); });
}

std::unique_ptr<TextBlock> MakeContainerBlock(const DRect& box) {
  auto block = std::make_unique<TextBlock>();
  block->box = box;
  block->container = true;
  return block;
}
