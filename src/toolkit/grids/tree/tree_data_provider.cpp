/*
 * Serves a grid the visible rows of a tree whose cells sit in one memory store, and keeps rows and
 * tree in step as nodes come, go, open and close. A cell request passes through MapRowToStore,
 * which turns a grid row into a shown node and that node's depth-first position into a store row.
 * InsertNodes and RemoveNode update the store rows, both position arrays, the family links and the
 * counts total_ and shown_ together. Insertion makes the store rows first, so a failure changes
 * nothing else; removal gives them up last, because the nodes are cells in them. ExpandNode leaves
 * the store alone.
 */
#include "toolkit/grids/tree/tree_data_provider.h"

#include <algorithm>
#include <climits>

namespace velto::toolkit {

namespace {
// This is also what -1 becomes as an unsigned row, so the one value serves as MapRowToStore's
// failure answer and as the row the default-cell calls hand to the store unmapped.
constexpr unsigned kNoRow = UINT_MAX;
}

CExtTreeGridDataProvider::CExtTreeGridDataProvider() {
  // The node column and the root's row come first and stay reserved.
  store_.InsertColumns(0, 1);
  store_.InsertRows(0, 1);
  // The counts must be set before GetRootNode runs, because it finds the root's row from them: one
  // reserved row less one gives store row 0.
  store_.SetReservedCounts(1, 1);
  GetRootNode();
}

CExtTreeGridCellNode* CExtTreeGridDataProvider::GetRootNode() {
  // Tried again on a later call should the store have failed to make it before; until then the tree has no rows.
  // Outer rows are inserted before it, so the root's row is the last reserved one.
  if (!root_)
    root_ = static_cast<CExtTreeGridCellNode*>(
        store_.GetCell(0, storeReservedRows() - GetNodeRowCount(), &CExtTreeGridCellNode::classInfo(), true));
  return root_;
}

unsigned CExtTreeGridDataProvider::storeReservedRows() const {
  unsigned columns = 0, rows = 0;
  store_.GetReservedCounts(&columns, &rows);
  return rows;
}

void CExtTreeGridDataProvider::GetReservedCounts(unsigned* columns, unsigned* rows) const {
  // Takes the node column and the root's row off again. A count of 0 stays 0, since subtracting
  // from it would wrap to a huge unsigned value.
  unsigned c = 0, r = 0;
  store_.GetReservedCounts(&c, &r);
  if (columns) *columns = c ? c - 1 : 0;
  if (rows) *rows = r ? r - 1 : 0;
}

bool CExtTreeGridDataProvider::InsertRows(unsigned position, unsigned count) {
  // A row placed further down would land among the node rows and break the rule that a node's
  // store row is its allPosition_ plus the reserved count.
  if (position > storeReservedRows()) return false;
  return store_.InsertRows(position, count);
}

unsigned CExtTreeGridDataProvider::GetRowCount() const {
  // With 5 shown nodes and 3 reserved store rows, one of them for the root, the grid sees 5 + 3 -
  // 1 = 7 rows.
  return static_cast<unsigned>(shown_.size()) + storeReservedRows() - GetNodeRowCount();
}

unsigned CExtTreeGridDataProvider::MapRowToStore(unsigned row) const {
  const unsigned outer = storeReservedRows() - GetNodeRowCount();
  // Header rows take the store's reserved rows after the first, so the one header row of the property grid lies in
  // store row 1 and several header rows keep cells of their own.
  if (row < outer) return row + 1;
  const unsigned inner = row - outer;
  if (inner >= shown_.size()) return kNoRow;
  // allPosition_ counts hidden nodes too, which is how collapsed rows are skipped. With 3 reserved
  // rows, grid row 3 is inner row 1; if that node has depth-first position 4, its store row is 7.
  return shown_[inner]->allPosition_ + storeReservedRows();
}

bool CExtTreeGridDataProvider::SetRowDefaultCell(unsigned row, const CExtGridCell* cell) {
  if (row == kNoRow) return store_.SetRowDefaultCell(row, cell);
  const unsigned storeRow = MapRowToStore(row);
  return storeRow != kNoRow && store_.SetRowDefaultCell(storeRow, cell);
}

CExtGridCell* CExtTreeGridDataProvider::GetRowDefaultCell(unsigned row) const {
  if (row == kNoRow) return store_.GetRowDefaultCell(row);
  const unsigned storeRow = MapRowToStore(row);
  return storeRow == kNoRow ? nullptr : store_.GetRowDefaultCell(storeRow);
}

CExtGridCell* CExtTreeGridDataProvider::GetCell(unsigned column, unsigned row, const CExtRuntimeClass* kind,
                                                bool create, bool fromColumnDefault) {
  const unsigned storeRow = MapRowToStore(row);
  if (storeRow == kNoRow) return nullptr;
  return store_.GetCell(MapColumnToStore(column), storeRow, kind, create, fromColumnDefault);
}

bool CExtTreeGridDataProvider::SetCellRange(unsigned column, unsigned row, unsigned columnCount, unsigned rowCount,
                                            const CExtGridCell* source, bool replace, const CExtRuntimeClass* kind,
                                            bool useDefaults, bool fromColumnDefault, unsigned* count) {
  const unsigned storeRow = MapRowToStore(row);
  if (storeRow == kNoRow) {
    if (count) *count = 0;
    return false;
  }
  return store_.SetCellRange(MapColumnToStore(column), storeRow, columnCount, rowCount, source, replace, kind,
                             useDefaults, fromColumnDefault, count);
}

CExtTreeGridCellNode* CExtTreeGridDataProvider::GetNodeAtRow(unsigned row) {
  // Header rows have no node of their own: they answer the root, whose row the one header row shares.
  if (row < storeReservedRows() - GetNodeRowCount()) return GetRootNode();
  const unsigned storeRow = MapRowToStore(row);
  if (storeRow == kNoRow) return nullptr;
  return static_cast<CExtTreeGridCellNode*>(store_.GetCell(0, storeRow, &CExtTreeGridCellNode::classInfo(), true));
}

int CExtTreeGridDataProvider::GetRowIndent(unsigned innerRow) const {
  if (innerRow >= shown_.size()) return 0;
  int indent = 0;
  // The walk ends at the root, the one node without a parent, so the root's own indent is not
  // added.
  for (const CExtTreeGridCellNode* node = shown_[innerRow]; node && node->parent_; node = node->parent_)
    indent += node->GetIndent();
  return indent;
}

CExtTreeGridCellNode* CExtTreeGridDataProvider::NodeAt(unsigned position, bool shownOnly) const {
  const auto& nodes = shownOnly ? shown_ : all_;
  return position < nodes.size() ? nodes[position] : nullptr;
}

CExtGridCell* CExtTreeGridDataProvider::GetNodeCell(CExtTreeGridCellNode* node, unsigned column,
                                                    const CExtRuntimeClass* kind, bool create, bool fromColumnDefault) {
  // The row comes from allPosition_ and not from a grid row, so cells of nodes hidden under a
  // collapsed ancestor can be reached as well.
  if (!node || !node->parent_) return nullptr;
  return store_.GetCell(MapColumnToStore(column), node->allPosition_ + storeReservedRows(), kind, create,
                        fromColumnDefault);
}

// A node's shown_ is the number of rows it opens, kept even while the node itself is hidden, and 0
// while it is collapsed. The sum is formed as a signed value so that a negative delta works on the
// unsigned count.
void CExtTreeGridDataProvider::addShown(CExtTreeGridCellNode* node, long long delta) {
  for (; node && node->IsExpanded(); node = node->parent_)
    node->shown_ = static_cast<unsigned>(static_cast<long long>(node->shown_) + delta);
}

void CExtTreeGridDataProvider::addTotal(CExtTreeGridCellNode* node, long long delta) {
  for (; node; node = node->parent_) node->total_ = static_cast<unsigned>(static_cast<long long>(node->total_) + delta);
}

std::vector<CExtTreeGridCellNode*> CExtTreeGridDataProvider::openedRows(const CExtTreeGridCellNode* node) {
  std::vector<CExtTreeGridCellNode*> rows;
  rows.reserve(node->shown_);
  // An explicit stack: a deep tree costs no call depth.
  std::vector<std::pair<const CExtTreeGridCellNode*, std::size_t>> stack{{node, 0}};
  while (!stack.empty()) {
    auto& [parent, next] = stack.back();
    if (next == parent->children_.size()) {
      stack.pop_back();
      continue;
    }
    // next is advanced before the emplace_back below, which may move the stack's storage and leave
    // parent and next dangling.
    CExtTreeGridCellNode* child = parent->children_[next++];
    rows.push_back(child);
    if (child->IsExpanded() && !child->children_.empty()) stack.emplace_back(child, 0);
  }
  return rows;
}

void CExtTreeGridDataProvider::renumberAll(unsigned from) {
  for (std::size_t i = from; i < all_.size(); ++i) all_[i]->allPosition_ = static_cast<unsigned>(i);
}

void CExtTreeGridDataProvider::renumberShown(unsigned from) {
  for (std::size_t i = from; i < shown_.size(); ++i) shown_[i]->shownPosition_ = static_cast<int>(i);
}

void CExtTreeGridDataProvider::dropShown(unsigned from, unsigned count) {
  if (count == 0) return;
  // A position of -1 marks the node as not shown, and RemoveNode tests for it. The marking has to
  // precede the erase, while these slots still hold the leaving nodes.
  for (unsigned i = from; i < from + count; ++i) shown_[i]->shownPosition_ = -1;
  shown_.erase(shown_.begin() + from, shown_.begin() + from + count);
  renumberShown(from);
}

CExtTreeGridCellNode* CExtTreeGridDataProvider::InsertNodes(CExtTreeGridCellNode* parent, int position,
                                                            unsigned count) {
  if (count == 0) return nullptr;
  if (!parent) parent = GetRootNode();
  if (!parent) return nullptr;
  const bool append = position < 0 || position >= parent->ChildCount();
  const unsigned at = append ? static_cast<unsigned>(parent->ChildCount()) : static_cast<unsigned>(position);
  const bool shown = parent->IsShown() && parent->IsExpanded();
  unsigned a = 0, s = 0;
  // Appended nodes go just past the parent's whole subtree, others take the place of the child now
  // at that position. For a parent at depth-first position 4 with 3 descendants, appending starts
  // at 5 + 3 = 8.
  if (append) {
    a = allStart(parent) + parent->total_;
    s = shown ? shownStart(parent) + parent->shown_ : 0;
  } else {
    a = parent->children_[at]->allPosition_;
    s = shown ? static_cast<unsigned>(parent->children_[at]->shownPosition_) : 0;
  }
  const unsigned reserved = storeReservedRows();
  // Until every node is made, neither the arrays nor the links are touched, so both failure
  // returns leave the tree as it was.
  if (!store_.InsertRows(reserved + a, count)) return nullptr;
  std::vector<CExtTreeGridCellNode*> made(count);
  for (unsigned i = 0; i < count; ++i) {
    made[i] = static_cast<CExtTreeGridCellNode*>(
        store_.GetCell(0, reserved + a + i, &CExtTreeGridCellNode::classInfo(), true));
    if (!made[i]) {
      store_.RemoveRows(reserved + a, count);
      return nullptr;
    }
  }
  all_.insert(all_.begin() + a, made.begin(), made.end());
  // The nodes behind the gap have moved by count, and their store rows are derived from
  // allPosition_, so stale numbers would address other nodes' cells.
  renumberAll(a);
  if (shown) {
    shown_.insert(shown_.begin() + s, made.begin(), made.end());
    renumberShown(s);
  }
  parent->children_.insert(parent->children_.begin() + at, made.begin(), made.end());
  const std::size_t last = at + count - 1;
  for (std::size_t i = at; i <= last; ++i) {
    CExtTreeGridCellNode* node = parent->children_[i];
    node->parent_ = parent;
    node->previous_ = i > 0 ? parent->children_[i - 1] : nullptr;
    node->next_ = i + 1 < parent->children_.size() ? parent->children_[i + 1] : nullptr;
  }
  // The loop linked only the new nodes; the old neighbours on both sides still hold their former
  // links.
  if (at > 0) parent->children_[at - 1]->next_ = made.front();
  if (last + 1 < parent->children_.size()) parent->children_[last + 1]->previous_ = made.back();
  addTotal(parent, count);
  addShown(parent, count);
  return made.front();
}

// A toggle is resolved from the current state, and an unknown operation answers false. The
// expanded state of descendants is left alone, so reopening a node brings its nested rows back as
// they were.
bool CExtTreeGridDataProvider::ExpandNode(CExtTreeGridCellNode* node, int operation) {
  if (!node) return false;
  const bool expand = operation == kExpand || (operation == kToggle && !node->IsExpanded());
  const bool collapse = operation == kCollapse || (operation == kToggle && node->IsExpanded());
  if ((expand && node->IsExpanded()) || (collapse && !node->IsExpanded()) || (!expand && !collapse)) return false;
  const bool shown = node->IsShown();
  if (expand) {
    node->SetExpanded(true);
    std::vector<CExtTreeGridCellNode*> rows = openedRows(node);
    const auto c = static_cast<unsigned>(rows.size());
    // A node under a collapsed ancestor only records its count here. Its rows join the array
    // later, when openedRows walks through it as that ancestor opens.
    if (shown && c > 0) {
      const unsigned from = shownStart(node);
      shown_.insert(shown_.begin() + from, rows.begin(), rows.end());
      renumberShown(from);
    }
    node->shown_ = c;
    addShown(node->parent_, c);
    return true;
  }
  // The count is read before it is cleared, since both the array and the ancestors need it. A node
  // at shown position 2 with 3 open rows gives up positions 3 to 5.
  const unsigned c = node->shown_;
  if (shown && c > 0) dropShown(shownStart(node), c);
  node->SetExpanded(false);
  node->shown_ = 0;
  addShown(node->parent_, -static_cast<long long>(c));
  return true;
}

// Empties a node's subtree out of the arrays and the store; the node stays.
unsigned CExtTreeGridDataProvider::removeDescendants(CExtTreeGridCellNode* node) {
  const unsigned removed = node->total_;
  if (removed == 0) return 0;
  const bool shownAndExpanded = node->IsShown() && node->IsExpanded();
  const unsigned from = allStart(node);
  // The subtree's rows are contiguous in both arrays, and so are its shown rows while the node shows them.
  if (shownAndExpanded) dropShown(shownStart(node), node->shown_);
  all_.erase(all_.begin() + from, all_.begin() + from + removed);
  renumberAll(from);
  const unsigned shownBefore = node->shown_;
  node->children_.clear();
  node->total_ = 0;
  node->shown_ = 0;
  addTotal(node->parent_, -static_cast<long long>(removed));
  // Only an expanded node's rows were counted in its ancestors, so a collapsed one has nothing to
  // take back.
  if (node->IsExpanded()) addShown(node->parent_, -static_cast<long long>(shownBefore));
  // A node emptied while hidden or collapsed is left collapsed.
  if (!shownAndExpanded) node->SetExpanded(false);
  // The rows go last because the nodes live in them, and dropShown above still writes to those
  // nodes.
  store_.RemoveRows(storeReservedRows() + from, removed);
  return removed;
}

unsigned CExtTreeGridDataProvider::RemoveNode(CExtTreeGridCellNode* node, bool childrenOnly) {
  if (!node) return 0;
  if (!node->parent_) childrenOnly = true;
  // With the subtree gone first, the node takes up a single store row and at most one entry in
  // each array, which the steps below rely on.
  const unsigned removed = removeDescendants(node);
  if (childrenOnly) return removed;
  CExtTreeGridCellNode* parent = node->parent_;
  const bool wasShown = node->shownPosition_ >= 0;
  if (node->previous_) node->previous_->next_ = node->next_;
  if (node->next_) node->next_->previous_ = node->previous_;
  parent->children_.erase(std::find(parent->children_.begin(), parent->children_.end(), node));
  if (wasShown) dropShown(static_cast<unsigned>(node->shownPosition_), 1);
  const unsigned position = node->allPosition_;
  all_.erase(all_.begin() + position);
  renumberAll(position);
  addTotal(parent, -1);
  addShown(parent, -1);
  // This has to follow addShown, which stops at a collapsed parent and would leave the counts
  // above it one too high. The root is exempt.
  if (!wasShown && parent->children_.empty() && parent->parent_) parent->SetExpanded(false);
  store_.RemoveRows(storeReservedRows() + position, 1);
  return removed;
}

}  // namespace velto::toolkit
