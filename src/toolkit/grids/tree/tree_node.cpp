/*
 * Answers questions about a node's place in the tree from its links, flags and stored positions;
 * the counts and positions themselves are only read here.
 */
#include "toolkit/grids/tree/tree_node.h"

namespace velto::toolkit {

VELTO_IMPLEMENT_CELL(CExtTreeGridCellNode, CExtGridCellExtents)

int CExtTreeGridCellNode::GetExpandState() const {
  if (children_.empty()) return kNoChildren;
  return IsExpanded() ? kExpanded : kCollapsed;
}

bool CExtTreeGridCellNode::IsShown() const {
  for (const CExtTreeGridCellNode* node = parent_; node; node = node->parent_)
    if (!node->IsExpanded()) return false;
  return true;
}

// Changes the flag alone: shown counts and stored positions stay as they were.
void CExtTreeGridCellNode::SetExpanded(bool expanded) {
  flags_ = expanded ? (flags_ | kFlagExpanded) : (flags_ & ~kFlagExpanded);
}

unsigned CExtTreeGridCellNode::GetRowIndex(bool shownOnly) const {
  if (!parent_) return 0;
  if (!shownOnly) return allPosition_;
  if (shownPosition_ >= 0) return static_cast<unsigned>(shownPosition_);
  // A hidden node has no shown row; count as a shown one would be counted.
  unsigned index = 0;
  // Climbs towards the root, adding earlier siblings with their shown rows, then one for the
  // parent's own row. Second child of a collapsed node whose earlier sibling shows 2 rows: 1 + 1 +
  // 3 = 5.
  for (const CExtTreeGridCellNode* node = this; node->parent_;) {
    for (const CExtTreeGridCellNode* sibling = node->previous_; sibling; sibling = sibling->previous_)
      index += 1 + sibling->shown_;
    node = node->parent_;
    if (!node->parent_) break;
    ++index;
  }
  return index;
}

}  // namespace velto::toolkit
