#pragma once

#include <vector>

#include "toolkit/grids/data/memory_provider.h"
#include "toolkit/grids/tree/tree_node.h"

namespace velto::toolkit {

// The provider of a tree grid. Every cell lives in one memory store: its column 0 holds the node of each row, its
// last reserved row the root, and the node rows follow in depth-first order. Beside it the provider keeps every node
// and the shown ones (all ancestors expanded), both depth-first; the grid sees only the shown rows. Sorting and
// moving rows do nothing: the tree's order is the rows' order.
class CExtTreeGridDataProvider : public CExtGridDataProvider {
 public:
  enum ExpandOperation { kCollapse = 1, kExpand = 2, kToggle = 3 };

  CExtTreeGridDataProvider();

  char16_t* AllocTextBuffer(int length) override { return store_.AllocTextBuffer(length); }
  void FreeTextBuffer(char16_t* buffer) override { store_.FreeTextBuffer(buffer); }
  bool InsertColumns(unsigned position, unsigned count) override { return store_.InsertColumns(position + 1, count); }
  // Only rows of the outer areas: node rows come from InsertNodes.
  bool InsertRows(unsigned position, unsigned count) override;
  unsigned GetColumnCount() const override { return store_.GetColumnCount() - 1; }
  unsigned GetRowCount() const override;
  bool RemoveColumns(unsigned, unsigned) override { return false; }
  bool RemoveRows(unsigned, unsigned) override { return false; }
  void MinimizeMemory() override { store_.MinimizeMemory(); }
  // A row past the shown ones takes no default; -1 passes unchanged.
  bool SetRowDefaultCell(unsigned row, const CExtGridCell* cell) override;
  bool SetColumnDefaultCell(unsigned column, const CExtGridCell* cell) override {
    return store_.SetColumnDefaultCell(column + 1, cell);
  }
  void RemoveAllRowDefaultCells() override { store_.RemoveAllRowDefaultCells(); }
  void RemoveAllColumnDefaultCells() override { store_.RemoveAllColumnDefaultCells(); }
  // A row past the shown ones has no default; -1 passes unchanged.
  CExtGridCell* GetRowDefaultCell(unsigned row) const override;
  CExtGridCell* GetColumnDefaultCell(unsigned column) const override { return store_.GetColumnDefaultCell(column + 1); }
  CExtGridCell* GetCell(unsigned column, unsigned row, const CExtRuntimeClass* kind = nullptr, bool create = false,
                        bool fromColumnDefault = true) override;
  bool SetCellRange(unsigned column, unsigned row, unsigned columnCount, unsigned rowCount, const CExtGridCell* source,
                    bool replace, const CExtRuntimeClass* kind, bool useDefaults, bool fromColumnDefault,
                    unsigned* count) override;
  bool SetReservedCounts(unsigned columns, unsigned rows) override {
    return store_.SetReservedCounts(columns + 1, rows + 1);
  }
  void GetReservedCounts(unsigned* columns, unsigned* rows) const override;
  bool OnVisibleRangeChanged(const ScrollItemRange&, const ScrollItemRange&) override { return true; }
  bool IsAtFirstItem(bool) const override { return true; }
  bool QueryAtFirstItem(bool) const override { return true; }
  bool IsAtLastItem(bool) const override { return true; }
  bool QueryAtLastItem(bool) const override { return true; }
  unsigned GetVirtualColumnCount() const override { return GetColumnCount(); }
  unsigned GetVirtualRowCount() const override { return GetRowCount(); }
  int GetIconCount() const override { return store_.GetIconCount(); }
  const CExtCmdIcon* GetIcon(int index) const override { return store_.GetIcon(index); }
  int InsertIcon(const CExtCmdIcon* icon, int position, bool copy) override {
    return store_.InsertIcon(icon, position, copy);
  }
  int RemoveIcons(int first, int count) override { return store_.RemoveIcons(first, count); }
  bool Sort(bool, IDataProviderEvents*) override { return true; }
  bool SetSortOrder(const CExtGridDataSortOrder&, bool, IDataProviderEvents*) override { return true; }
  bool GetSortOrder(CExtGridDataSortOrder&, bool) const override { return true; }
  bool MoveEntry(bool, unsigned, unsigned, IDataProviderEvents*) override { return true; }

  // Null only when the store could not make the root.
  virtual CExtTreeGridCellNode* GetRootNode();
  // The node of a grid row, made when missing; a header row answers the root, a row past the shown ones null.
  virtual CExtTreeGridCellNode* GetNodeAtRow(unsigned row);
  // The indents of an inner row's node and of its ancestors below the root, summed.
  virtual int GetRowIndent(unsigned innerRow) const;
  // Count new nodes under the parent (null: the root) at a position (-1, or past the children: appended); the first
  // new node, or null when none was made.
  virtual CExtTreeGridCellNode* InsertNodes(CExtTreeGridCellNode* parent, int position, unsigned count);
  // Removes the node's descendants, and the node itself unless childrenOnly (always children only for the root);
  // answers how many descendants went.
  virtual unsigned RemoveNode(CExtTreeGridCellNode* node, bool childrenOnly);
  // False when the node already was as asked.
  virtual bool ExpandNode(CExtTreeGridCellNode* node, int operation);
  virtual unsigned GetShownNodeCount() const { return static_cast<unsigned>(shown_.size()); }
  virtual unsigned MapColumnToStore(unsigned column) const { return column + 1; }
  // Beyond the rows: a store row that holds nothing.
  virtual unsigned MapRowToStore(unsigned row) const;
  virtual unsigned GetNodeColumnCount() const { return 1; }
  virtual unsigned GetNodeRowCount() const { return 1; }
  virtual CExtGridDataProviderMemory& GetStore() { return store_; }
  // The cell of a node's row in a grid column, counted as GetCell counts it (the outer columns first); null for a
  // null node or the root.
  virtual CExtGridCell* GetNodeCell(CExtTreeGridCellNode* node, unsigned column, const CExtRuntimeClass* kind,
                                    bool create, bool fromColumnDefault);

  // The node at a depth-first position over all rows or over the shown ones; null past the end.
  CExtTreeGridCellNode* NodeAt(unsigned position, bool shownOnly) const;

 private:
  unsigned storeReservedRows() const;
  // The first all-rows and shown positions below a node: the root's rows start at 0.
  static unsigned allStart(const CExtTreeGridCellNode* node) { return node->parent_ ? node->allPosition_ + 1 : 0; }
  static unsigned shownStart(const CExtTreeGridCellNode* node) {
    return node->parent_ ? static_cast<unsigned>(node->shownPosition_ + 1) : 0;
  }
  // The node's children changed the rows they open by delta: every expanded node from it upwards adds it, up to
  // the first collapsed one.
  static void addShown(CExtTreeGridCellNode* node, long long delta);
  static void addTotal(CExtTreeGridCellNode* node, long long delta);
  // The nodes an expanded node opens, depth-first through expanded children.
  static std::vector<CExtTreeGridCellNode*> openedRows(const CExtTreeGridCellNode* node);
  void renumberAll(unsigned from);
  void renumberShown(unsigned from);
  // Takes a run of shown entries out of the array.
  void dropShown(unsigned from, unsigned count);
  unsigned removeDescendants(CExtTreeGridCellNode* node);

  CExtGridDataProviderMemory store_;
  CExtTreeGridCellNode* root_ = nullptr;
  std::vector<CExtTreeGridCellNode*> all_;
  std::vector<CExtTreeGridCellNode*> shown_;
};

}  // namespace velto::toolkit
