#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/grids/cells/text_cells.h"

namespace velto::toolkit {

class CExtTreeGridDataProvider;

// One row of a tree grid: the cell its provider keeps in the node column of the row. It links the row into the
// tree and counts the rows below it, all of them and those shown while it is. The provider's store owns it.
class CExtTreeGridCellNode : public CExtGridCellExtents {
  VELTO_DECLARE_CELL(CExtTreeGridCellNode)
 public:
  enum ExpandState { kNoChildren = 0, kExpanded = 1, kCollapsed = 2 };
  static constexpr int kDefaultIndent = 19;

  explicit CExtTreeGridCellNode(CExtGridDataProvider* provider = nullptr) : CExtGridCellExtents(provider) {}

  virtual int GetIndent() const { return indent_; }
  virtual void SetIndent(int pixels) { indent_ = pixels; }
  virtual int GetExpandState() const;
  // Every ancestor, the root included, is expanded; the root itself is always shown.
  virtual bool IsShown() const;
  virtual void SetExpanded(bool expanded);
  virtual bool IsExpanded() const { return flags_ & kFlagExpanded; }
  // The node's position among the rows below the root, over all rows or over the shown ones; 0 for the root.
  virtual unsigned GetRowIndex(bool shownOnly) const;

  unsigned TotalCount() const { return total_; }
  unsigned ShownCount() const { return shown_; }
  CExtTreeGridCellNode* Parent() const { return parent_; }
  CExtTreeGridCellNode* NextSibling() const { return next_; }
  CExtTreeGridCellNode* PreviousSibling() const { return previous_; }
  const std::vector<CExtTreeGridCellNode*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }

 private:
  friend class CExtTreeGridDataProvider;
  static constexpr std::uint8_t kFlagExpanded = 0x01;

  unsigned total_ = 0;
  unsigned shown_ = 0;
  std::vector<CExtTreeGridCellNode*> children_;
  CExtTreeGridCellNode* parent_ = nullptr;
  CExtTreeGridCellNode* next_ = nullptr;
  CExtTreeGridCellNode* previous_ = nullptr;
  int indent_ = kDefaultIndent;
  std::uint8_t flags_ = kFlagExpanded;
  // Where the provider's arrays hold the node, kept by the provider so that a row is found without counting
  // siblings; -1 while the node is not in the shown array.
  unsigned allPosition_ = 0;
  int shownPosition_ = -1;
};

}  // namespace velto::toolkit
