#pragma once

#include <QBrush>
#include <optional>
#include <unordered_map>

#include "toolkit/grids/cells/text_cells.h"
#include "toolkit/grids/property/property_item.h"
#include "toolkit/grids/tree/tree_grid_wnd.h"

namespace velto::toolkit {

class CExtPropertyGridCtrl;
class CExtPropertyGridWnd;
class CExtScrollBar;

// The name cell of a property row, and the empty value cell of a category: a category row paints its brush, shows
// its name in bold and offers no column edges to drag.
class CExtPropertyGridCellArea : public CExtGridCellStringDM {
  VELTO_DECLARE_CELL(CExtPropertyGridCellArea)
 public:
  explicit CExtPropertyGridCellArea(CExtGridDataProvider* provider = nullptr) : CExtGridCellStringDM(provider) {}
  void AdjustHitTest(CExtGridWnd* grid, GridHitInfo& hit, bool flag) override;
  bool PaintBackground(const CellPaintArgs& args) override;
  bool GetFont(CExtGridWnd* grid, int column, int row, int columnKind, int rowKind, unsigned area,
               QFont& font) const override;
};

// A two-column tree grid that shows the store its owner control shows: names in column 0, copies of the value
// cells in column 1, edited in place and written back into the model when an edit ends. The categorized view shows
// categories as branches; the sorted view lists every value in one alphabetical list.
class CExtPropertyGridWnd : public CExtTreeGridWnd {
 public:
  enum Option : unsigned {
    kOptionDockingBackground = 0x2,
    kOptionPlainCategories = 0x4,
    kOptionFocusRectangles = 0x8,
  };
  static constexpr int kScrollBarId = 1;

  explicit CExtPropertyGridWnd(QWidget* parent = nullptr);
  ~CExtPropertyGridWnd() override;

  // Makes the view a child of the control with the control id; false when its scroll bar cannot be made.
  virtual bool Create(QWidget* control, int id, bool visible);
  virtual CExtPropertyGridCtrl* SetOwnerCtrl(CExtPropertyGridCtrl* control);
  virtual CExtPropertyGridCtrl* GetOwnerCtrl() const { return owner_; }
  virtual CExtPropertyStore* GetShownStore() const;
  virtual void Rebuild();
  virtual void InsertPropertyTree(CExtPropertyItem* item, CExtPropertyItem* parentItem);
  virtual Item InsertPropertyNode(CExtPropertyItem* item, int position, Item parentRow, bool redraw);
  virtual Item InsertPropertySorted(CExtPropertyItem* item, Item parentRow, bool redraw);
  virtual Item FindPropertyNode(const CExtPropertyItem* item) const;
  virtual CExtPropertyItem* FindNodeProperty(Item row) const;
  virtual void RemovePropertyNode(Item row, bool redraw);
  virtual bool RemovePropertyItem(CExtPropertyItem* item, bool redraw);
  virtual void FitColumns(const QRect& rect);

  int indentOverride() const { return indentOverride_; }
  void setIndentOverride(int pixels) { indentOverride_ = pixels; }
  unsigned options() const { return options_; }
  void setOptions(unsigned options) { options_ = options; }
  void setCategoryBrush(const QBrush& brush) { categoryBrush_ = brush; }
  void setIndentationBrush(const QBrush& brush) { indentationBrush_ = brush; }
  QBrush CategoryBrush() const;
  QBrush IndentationBrush() const;
  // Whether a data row shows a category, by the rules of this view.
  bool IsCategoryRow(int row) const;
  // The row's value cell (column 1), for the control and the dialogs.
  CExtGridCell* ValueCellOf(Item row) { return GetItemCell(row, 1); }

  // Replaced operations.
  QScrollBar* GetScrollBarCtrl(int bar) const override;
  QRect CalcScrollClientRect(bool doLayout, const QRect* source = nullptr) override;
  bool HasScrollBar(bool horizontal) const override;
  void PaintBackground(QPainter& dc, bool focused) override;
  void DrawFocusRectangle(QPainter& dc, const QRect& rect, QColor background, QColor text) override;
  bool IsCellSelected(int column, int row) const override;
  QPoint SetFocusedCell(QPoint cell, bool showColumn, bool showRow, bool select, bool redraw,
                        bool* refused = nullptr) override;
  bool HasGridLines(bool horizontal, int row) const override;
  void OnCellRectsComputed(int column, int row, int columnKind, int rowKind, QRect& outer, QRect& cell) override;
  void OnResizeApply(bool isColumn, int index, int extent) override;
  bool OnPaintCellText(int phase, CExtGridCell& cell, const QRect& rect, const CellPaintArgs& args) override;
  bool OnMouseClick(int button, int kind, unsigned keyFlags, QPoint point) override;
  bool OnKeyEvent(bool down, int key, int repeat, unsigned keyFlags) override;
  bool BeginCellEdit(int visibleColumn, int visibleRow, int column, int row, int columnKind, int rowKind,
                     const QRect& outer, const QRect& cell) override;
  void OnCellInputComplete(CExtGridCell& cell, int column, int row, int columnKind, int rowKind,
                           QWidget* editor) override;
  bool CanDrawTreeLines() const override { return false; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool plainCategories() const { return options_ & kOptionPlainCategories; }
  // The value row in focus, or null.
  CExtPropertyItem* focusedValue() const;
  void forgetRows(Item row);

  int indentOverride_ = -1;
  unsigned options_ = 0;
  std::optional<QBrush> categoryBrush_;
  std::optional<QBrush> indentationBrush_;
  std::unordered_map<const CExtTreeGridCellNode*, CExtPropertyItem*> rowToItem_;
  std::unordered_map<const CExtPropertyItem*, Item> itemToRow_;
  CExtPropertyGridCtrl* owner_ = nullptr;
  CExtScrollBar* scrollBar_ = nullptr;
};

// The view that shows categories as branches of the tree.
class CExtPropertyGridWndCategorized : public CExtPropertyGridWnd {
 public:
  using CExtPropertyGridWnd::CExtPropertyGridWnd;
};

// The view that lists every value of the store at the top level, in alphabetical order, without categories.
class CExtPropertyGridWndSorted : public CExtPropertyGridWnd {
 public:
  explicit CExtPropertyGridWndSorted(QWidget* parent = nullptr);
  void InsertPropertyTree(CExtPropertyItem* item, CExtPropertyItem* parentItem) override;
};

}  // namespace velto::toolkit
