#include "book/layout/text/text_block.h"

#include <algorithm>

void TextBlock::AddChild(std::unique_ptr<TextBlock> b) {
  if (box.x1 == box.x2 && box.y1 == box.y2) {
    box = b->box;
  } else {
    box = {std::min(box.x1, b->box.x1), std::min(box.y1, b->box.y1), std::max(box.x2, b->box.x2),
           std::max(box.y2, b->box.y2)};
  }
  children.push_back(std::move(b));
}

const TextBlock& TextBlock::LastLeaf() const {
  const TextBlock* b = this;
  while (!b->children.empty()) b = b->children.back().get();
  return *b;
}

bool TextBlock::HasGroupedLeaf() const {
  if (group > 0 && memberCount > 0) return true;
  return std::any_of(children.begin(), children.end(), [](const auto& c) { return c->HasGroupedLeaf(); });
}

std::unique_ptr<TextBlock> MakeContainerBlock(const DRect& box) {
  auto block = std::make_unique<TextBlock>();
  block->box = box;
  block->container = true;
  return block;
}
