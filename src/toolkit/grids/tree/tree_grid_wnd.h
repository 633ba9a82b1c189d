#pragma once

#include "toolkit/grids/grid/grid_wnd.h"
#include "toolkit/grids/tree/tree_data_provider.h"

namespace velto::toolkit {

// A grid whose data rows are the shown nodes of a tree. Its outline column indents each row by its depth and
// draws the expand buttons and dotted connecting lines in the indentation; the button, a double click and the
// Left and Right keys expand and collapse, and the focus stays on its node while rows come and go. Items are node
// pointers, null standing for none; the root is the invisible top of the tree.
class CExtTreeGridWnd : public CExtGridWnd {
 public:
  using Item = CExtTreeGridCellNode*;
  // Hit-record flags of the indentation, the expand button in it and a collapsed node's button.
  enum TreeHitFlag : unsigned { kHitButton = 0x40000, kHitCollapsed = 0x80000, kHitIndentation = 0x100000 };

  explicit CExtTreeGridWnd(QWidget* parent = nullptr);

  virtual bool CanDrawTreeLines() const { return true; }
  virtual bool IsOutlineColumn(int column) const { return column == 0; }
  virtual bool ExpandItemAtRow(int row, const GridHitInfo& hit, int operation);

  CExtTreeGridDataProvider& GetTreeProvider() { return *tree_; }
  const CExtTreeGridDataProvider& GetTreeProvider() const { return *tree_; }
  Item GetRootItem() { return GetTreeProvider().GetRootNode(); }
  Item GetItemAtRow(int row);
  // -1 for a hidden item and for the root, which has no row; 0 for null.
  int GetItemRow(Item item);
  static Item GetParentItem(Item item) { return item ? item->Parent() : nullptr; }
  static Item GetNextSiblingItem(Item item) { return item ? item->NextSibling() : nullptr; }
  static int GetChildItemCount(Item item) { return item ? item->ChildCount() : 0; }
  static Item GetChildItem(Item item, int index);
  Item InsertItems(Item parent, int position, int count, bool redraw);
  unsigned RemoveItem(Item item, bool childrenOnly, bool redraw);
  CExtGridCell* GetItemCell(Item item, int column, int columnKind = 0, const CExtRuntimeClass* kind = nullptr,
                            bool create = false, bool fromColumnDefault = true);
  static bool IsItemExpanded(Item item) { return item && item->IsExpanded(); }
  static int GetItemExpandState(Item item) { return item ? item->GetExpandState() : 0; }
  Item GetFocusedItem();
  bool SetFocusedItem(Item item, bool redraw);
  bool ExpandItem(Item item, int operation, bool redraw);
  bool ExpandItemPath(Item item, bool redraw);

  // Replaced operations of the grid.
  int GetRowCount() const override;
  unsigned HitTest(GridHitInfo& info, bool realignEdges, bool dropLowerEdges, bool computeDropAfter) override;
  void OnCellRectsComputed(int column, int row, int columnKind, int rowKind, QRect& outer, QRect& cell) override;
  void PaintCellBackground(QPainter& dc, int visibleColumn, int visibleRow, int column, int row, const QRect& outer,
                           const QRect& cell, const QRect& visibleRange, unsigned area, unsigned state) override;
  bool OnMouseClick(int button, int kind, unsigned keyFlags, QPoint point) override;
  bool OnKeyEvent(bool down, int key, int repeat, unsigned keyFlags) override;
  void TrackResize(bool start, bool end, QPoint point) override;
  void OnResizeApply(bool isColumn, int index, int extent) override;
  void UpdateContents() override;
  void UpdateScrollBars() override;

 protected:
  std::unique_ptr<CExtGridDataProvider> CreateDataProvider() override;
  // Raised while rows or columns are resized and during some hit tests: while above 0, cell rectangles are not
  // indented and the window is not updated at once. Not the scroll window's update nesting.
  int resizeNesting() const { return resizeNesting_; }

 private:
  // The base window's row count follows the shown nodes.
  void syncRowCount();
  // The focused node and its row before rows come or go.
  struct FocusedNode {
    Item item;
    int row;
  };
  // Moves the focus to a data row, keeping its column, without scrolling.
  void focusRow(int row);
  FocusedNode noteFocus();
  // Moves the focus after its node when that node still shows in another row.
  void keepFocus(const FocusedNode& focus);
  void endNestedResize();
  void paintOutline(QPainter& dc, int row, const QRect& outer, const QRect& cell);

  CExtTreeGridDataProvider* tree_;
  int resizeNesting_ = 0;
};

}  // namespace velto::toolkit
