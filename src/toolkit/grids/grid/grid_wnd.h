#pragma once

#include <QCursor>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "toolkit/grids/cells/grid_cell.h"
#include "toolkit/grids/data/memory_provider.h"
#include "toolkit/grids/grid_base/grid_base_wnd.h"

namespace velto::toolkit {

// The grid base window joined to a data provider and its cells: every question about a cell (painting, hit
// refinement, hover, cursor, keys, tips, the content-expand popup, extents, in-place editing) goes to the cell
// object the provider keeps. Header clicks sort, headers drag to move their column or row, and cell buttons are
// tracked with auto-repeat.
class CExtGridWnd : public CExtGridBaseWnd, public CExtGridDataProvider::IDataProviderEvents {
 public:
  enum GridStyleBits : std::uint32_t {
    kEditTopOuter = 0x1,
    kEditBottomOuter = 0x2,
    kEditLeftOuter = 0x4,
    kEditRightOuter = 0x8,
    kEditData = 0x10,
    kEditLeaveLeftRight = 0x20,
    kEditLeaveUpDown = 0x40,
    kButtonsAlways = 0x80,
    kButtonsFocusedCell = 0x100,
    kButtonsFocusedRow = 0x200,
    kButtonsFocusedColumn = 0x400,
    kButtonsHoverCell = 0x800,
    kButtonsHoverRow = 0x1000,
    kButtonsHoverColumn = 0x2000,
    kButtonsSelected = 0x4000,
    kButtonsSelectedRow = 0x8000,
    kButtonsSelectedColumn = 0x10000,
    kButtonsMask = 0x1FF80,
    kEditOnClick = 0x20000,
    kEditOnClickFocused = 0x40000,
    kEditOnDoubleClick = 0x80000,
    kEditOnEnter = 0x100000,
    kSortMergeColumns = 0x200000,
    kSortMergeRows = 0x400000,
    kSortTop = 0x800000,
    kSortBottom = 0x1000000,
    kSortLeft = 0x2000000,
    kSortRight = 0x4000000,
  };
  enum GridStyleExBits : std::uint32_t {
    kPressColumnData = 0x1,
    kPressColumnOuter = 0x2,
    kPressRowData = 0x4,
    kPressRowOuter = 0x8,
    kPressMask = 0xF,
    kNoPressColumnHeader = 0x10,
    kNoPressRowHeader = 0x20,
    kDragColumns = 0x40,
    kDragRows = 0x100,
    kDropOutsideRemovesColumn = 0x400,
    kDropOutsideRemovesRow = 0x800,
  };
  // The item style bit by which the data counts are the provider's.
  static constexpr unsigned kCountsFromProvider = 1u << 28;

  explicit CExtGridWnd(QWidget* parent = nullptr);
  ~CExtGridWnd() override;

  virtual std::uint32_t GetGridStyle() const { return gridStyle_; }
  virtual std::uint32_t ModifyGridStyle(std::uint32_t add, std::uint32_t remove, bool redraw = true);
  virtual std::uint32_t GetGridStyleEx() const { return gridStyleEx_; }
  virtual std::uint32_t ModifyGridStyleEx(std::uint32_t add, std::uint32_t remove, bool redraw = true);
  virtual CExtGridDataProvider& GetDataProvider();
  virtual CExtGridCell* GetCell(int column, int row, int columnKind = 0, int rowKind = 0,
                                const CExtRuntimeClass* kind = nullptr, bool create = false,
                                bool fromColumnDefault = true);
  virtual bool SetCellRange(int column, int row, const CExtGridCell* source, int columnCount, int rowCount,
                            int columnKind = 0, int rowKind = 0, bool redraw = true);
  // Text, content, icon, check, ellipsis, drop-down, up, down, focus arrow and sort arrow, after the two
  // rectangles of the cell.
  struct PartRects {
    QRect outer, cell, text, content, icon, check, ellipsis, dropDown, up, down, focusArrow, sortArrow;
  };
  virtual bool CalcCellPartRects(int column, int row, int columnKind, int rowKind, PartRects& parts);
  virtual void ApplySortArrows(bool columns, const CExtGridDataSortOrder& order, bool set);
  virtual bool GetSortOrder(bool columns, CExtGridDataSortOrder& order);
  virtual bool UpdateSortOrder(bool columns, const CExtGridDataSortOrder& order, bool merge, bool invert,
                               bool redraw = true);
  virtual bool OnPaintCellText(int phase, CExtGridCell& cell, const QRect& rect, const CellPaintArgs& args);
  virtual bool TrackCellButton(CExtGridCell* cell, const GridHitInfo& hit);
  virtual QSize GetHeaderDragThreshold() const { return {4, 4}; }
  virtual const GridHitInfo& GetPressedOuterCellInfo() { return pressedOuterCellInfo(); }
  virtual void TrackOuterCellPress(CExtGridCell* cell, const GridHitInfo& hit, int button, unsigned keyFlags,
                                   bool dragAllowed, const CExtGridDataSortOrder* order, bool merge, bool columns);
  virtual void DragOuterCell(CExtGridCell* cell, const GridHitInfo& hit, int button, unsigned keyFlags);
  virtual bool OnOuterCellDropped(const GridHitInfo& dragged, const GridHitInfo& target);
  virtual void OnOuterCellDroppedOutside(const GridHitInfo& dragged);
  virtual void HitTestDropTarget(const GridHitInfo& dragged, GridHitInfo& target, int x, int y);
  virtual void PaintDraggedOuterCell(QPainter& dc, int column, int row, const QRect& rect, unsigned hitFlags);
  virtual void OnCellInputComplete(CExtGridCell& cell, int column, int row, int columnKind, int rowKind,
                                   QWidget* editor);
  virtual void OnCellEditComplete(CExtGridCell& cell, const CellEditArgs& where, const QString& text, bool saved);
  virtual QWidget* CreateCellEditor(CExtGridCell& cell, const CellEditArgs& where, int lastColumn, int lastRow);
  virtual bool OnCellEditPreTranslate(CExtGridCell& cell, QEvent* event, QWidget* editor, const CellEditArgs& where);
  virtual bool VerifyCellEdit(CExtGridCell& cell, const CellEditArgs& where, const QString& text);
  virtual bool OnCellEditWindowProc(CExtGridCell& cell, QEvent* event, QWidget* editor, const CellEditArgs& where);
  virtual bool GetCellFont(const CExtGridCell& cell, int column, int row, int columnKind, int rowKind, unsigned area,
                           QFont& font);

  CExtGridCell* GetHeaderCell(int column, int row = 0, const CExtRuntimeClass* kind = nullptr, bool create = false) {
    return GetCell(column, row, 0, -1, kind, create);
  }
  CExtGridCell* GetFooterCell(int column, int row = 0, const CExtRuntimeClass* kind = nullptr, bool create = false) {
    return GetCell(column, row, 0, 1, kind, create);
  }
  CExtGridCell* GetLeftHeaderCell(int column, int row, const CExtRuntimeClass* kind = nullptr, bool create = false) {
    return GetCell(column, row, -1, 0, kind, create);
  }
  CExtGridCell* GetRightHeaderCell(int column, int row, const CExtRuntimeClass* kind = nullptr, bool create = false) {
    return GetCell(column, row, 1, 0, kind, create);
  }
  // Opens the in-place editor; with replace, an open editor is closed first.
  bool BeginCellEdit(int visibleColumn, int visibleRow, int column, int row, int columnKind, int rowKind,
                     const QRect& outer, const QRect& cell) override;
  bool BeginCellEditEx(const CellEditArgs& where, bool replace);
  // The cell whose editor is open, and its column and row (-1 when none).
  static CExtGridCell* EditedCell() { return s_editedCell; }
  int editingColumn() const { return editColumn_; }
  int editingRow() const { return editRow_; }
  // The tracked outer press, button or drag, for the states that run through the window's events.
  bool IsTrackingPress() const { return press_.active; }
  bool IsTrackingButton() const { return button_.active; }
  bool IsDragging() const { return drag_.active; }
  CExtContentExpandWnd& dragImage() { return dragImage_; }
  CExtContentExpandWnd& dropMarker() { return dropMarker_; }
  // The editor tells the grid it has closed.
  void OnEditorClosed(QWidget* editor);
  // Ends every tracking state, cancelled.
  void CancelTracking();

  // Events of the provider.
  void OnProviderSwap(bool columns, int index1, int index2, int swapNumber) override;
  void OnProviderMove(bool columns, int from, int to) override;

  // Replaced operations of the grid base window.
  bool IsAtFirstItem(bool horizontal) const override;
  bool IsAtLastItem(bool horizontal) const override;
  int QueryColumnExtent(int index, int* before, int* after) const override;
  int QueryRowExtent(int index, int* before, int* after) const override;
  bool IsColumnPastEnd(int index, void* context) const override;
  bool IsRowPastEnd(int index, void* context) const override;
  bool OnVisibleRangeChanged(const ScrollItemRange& now, const ScrollItemRange& old) override;
  unsigned HitTest(GridHitInfo& info, bool realignEdges, bool dropLowerEdges, bool computeDropAfter) override;
  int SetOuterColumnCountLeft(int count, bool redraw) override;
  int SetOuterColumnCountRight(int count, bool redraw) override;
  int SetOuterRowCountTop(int count, bool redraw) override;
  int SetOuterRowCountBottom(int count, bool redraw) override;
  int GetColumnCount() const override;
  bool InsertColumns(int index, int count, bool redraw) override;
  bool RemoveColumns(int index, int count, bool redraw) override;
  int GetRowCount() const override;
  bool InsertRows(int index, int count, bool redraw) override;
  bool RemoveRows(int index, int count, bool redraw) override;
  void PaintCellBackground(QPainter& dc, int visibleColumn, int visibleRow, int column, int row, const QRect& outer,
                           const QRect& cell, const QRect& visibleRange, unsigned area, unsigned state) override;
  bool UpdateCursor(const GridHitInfo& info) override;
  bool QueryColumnResizeRange(int column, int& minimum, int& maximum) override;
  bool QueryRowResizeRange(int row, int& minimum, int& maximum) override;
  void OnHoverChanged(const GridHitInfo& oldHover, const GridHitInfo& newHover, bool hideTips) override;
  bool OnMouseClick(int button, int kind, unsigned keyFlags, QPoint point) override;
  bool OnKeyEvent(bool down, int key, int repeat, unsigned keyFlags) override;
  void OnResizeApply(bool isColumn, int index, int extent) override;
  bool OnHoverTip(const GridHitInfo& info) override;
  bool StartExpandTimer(const GridHitInfo& info, int delay) override;
  bool OnPaintExpandedContent(ItemContentPaintRequest& request) override;
  bool OnEnterKey(int key) override;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;
  void OnGridTimer(int id) override;
  // The provider GetDataProvider makes on first use; subclasses that keep their cells otherwise replace it.
  virtual std::unique_ptr<CExtGridDataProvider> CreateDataProvider();

 private:
  struct PressState {
    bool active = false;
    CExtGridCell* cell = nullptr;
    GridHitInfo hit;
    int button = 1;
    unsigned keyFlags = 0;
    bool dragAllowed = false;
    bool hasOrder = false;
    CExtGridDataSortOrder order;
    bool merge = false, columns = false, feedback = true, inside = true;
  };
  struct ButtonState {
    bool active = false;
    CExtGridCell* cell = nullptr;
    GridHitInfo hit;
    int kind = -1;
    bool hold = false, inside = true;
    int tick = 0;
  };
  struct DragState {
    bool active = false;
    CExtGridCell* cell = nullptr;
    GridHitInfo hit;
    int button = 1;
    GridHitInfo target;
    bool canDrop = false, outside = false, markerShown = false;
    QPoint last;
  };

  // Provider index of a window address; false for an address outside the areas.
  bool providerAddress(int column, int row, int columnKind, int rowKind, unsigned& pc, unsigned& pr) const;
  bool setOuterCount(int which, int count, bool redraw);
  CExtGridCell* extentCell(bool column, int index) const;
  int queryExtent(bool column, int index, int* before, int* after) const;
  bool resizeRange(bool column, int index, int& minimum, int& maximum);
  // Inserts or removes data columns or rows in the provider and then in the base window.
  bool changeEntries(bool columns, bool insert, int index, int count, bool redraw);
  // A cell's background (the window's when the cell paints none) and then its foreground.
  void paintCell(CExtGridCell& cell, QPainter& dc, int visibleColumn, int visibleRow, int column, int row,
                 int columnKind, int rowKind, const QRect& outer, const QRect& cellRect, const QRect& visibleRange,
                 unsigned area, unsigned state);
  CellEditArgs editArgsFromHit(const GridHitInfo& hit);
  void endPress(bool clicked, bool dragStarted);
  void endButton(bool clicked);
  void endDrag(bool drop);
  void moveDrag(QPoint point);
  void cancelStates();
  // Keeps focus and selection on the same data while entries move; false for the other dimension.
  void renumberAreas(bool columns, const std::function<int(int)>& map, bool split);

  std::unique_ptr<CExtGridDataProvider> provider_;
  std::uint32_t gridStyle_ = 0x1E0090;
  std::uint32_t gridStyleEx_ = 0;
  int editColumn_ = -1, editRow_ = -1;
  int lastEditColumn_ = -1, lastEditRow_ = -1;
  QCursor dropAllowed_{Qt::ArrowCursor};
  QCursor dropRefused_{Qt::ForbiddenCursor};
  PressState press_;
  ButtonState button_;
  DragState drag_;
  CExtContentExpandWnd dragImage_;
  CExtContentExpandWnd dropMarker_;
  // Runs the edited cell's idle hook whenever the event queue has emptied, counting from 0 while it asks for more.
  QTimer editIdle_;
  int editIdleCount_ = 0;

  static CExtGridCell* s_editedCell;
  static CExtGridCell* s_buttonCell;
  static CExtGridCell* s_pressedCell;
  static CExtGridCell* s_draggedCell;
};

}  // namespace velto::toolkit
