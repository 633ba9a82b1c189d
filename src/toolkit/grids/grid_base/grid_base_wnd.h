#pragma once

#include <QBasicTimer>
#include <QCursor>
#include <QMargins>
#include <QPointer>
#include <QVector>
#include <array>
#include <unordered_map>

#include "toolkit/grids/content_expand/content_expand_wnd.h"
#include "toolkit/grids/grid_base/grid_hit_info.h"
#include "toolkit/grids/scroll/scroll_item_wnd.h"

namespace velto::toolkit {

// The grid without data: it knows how many data columns and rows there are and how large they are, the fixed outer
// rows and columns around them, the selection and the focus cell; it lays itself out, scrolls, hit-tests, handles
// mouse and keys and paints cell backgrounds, selection, focus and grid lines. What a cell holds comes from the
// subclasses, through the virtual operations below.
class CExtGridBaseWnd : public CExtScrollItemWnd {
 public:
  enum GridStyle : unsigned {
    kUniformColumnWidth = 1u << 9,
    kUniformRowHeight = 1u << 10,
    kRangeAlongRows = 1u << 11,
    kSelectionMask = 0x3000,
    kSelectNone = 0,
    kSelectCells = 0x1000,
    kSelectRows = 0x2000,
    kSelectColumns = 0x3000,
    kRangeAlongColumns = 1u << 15,
    kRowHeadersSelectRows = 1u << 16,
    kColumnHeadersSelectColumns = 1u << 17,
    kResizeColumnsInHeaders = 1u << 18,
    kResizeRowsInHeaders = 1u << 20,
    kResizeColumnsInData = 1u << 21,
    kResizeRowsInData = 1u << 22,
    kFocusFollowsArea = 1u << 23,
    kMultipleAreas = 1u << 24,
    kFillSelectionUnfocused = 1u << 25,
    kHorzGridLines = 1u << 26,
    kVertGridLines = 1u << 27,
    kDragExtendsSelection = 1u << 28,
    kXorAreas = 1u << 29,
    kLiveColumnResize = 1u << 30,
    kLiveRowResize = 1u << 31,
  };
  enum GridStyleEx : unsigned {
    kHoverData = 1u << 0,
    kHoverOuter = 1u << 1,
    kHoverRowCells = 1u << 2,
    kHoverRowHeaders = 1u << 3,
    kHoverColumnCells = 1u << 4,
    kHoverColumnHeaders = 1u << 5,
    kHoverCell = 1u << 6,
    kHoverHeaderLine = 1u << 7,
    kMarkSelectedColumnCells = 1u << 8,
    kMarkSelectedColumnHeaders = 1u << 9,
    kMarkSelectedRowCells = 1u << 10,
    kMarkSelectedRowHeaders = 1u << 11,
    kMarkFocusColumnCells = 1u << 12,
    kMarkFocusColumnHeaders = 1u << 13,
    kMarkFocusRowCells = 1u << 14,
    kMarkFocusRowHeaders = 1u << 15,
    kTipTop = 1u << 16,
    kTipBottom = 1u << 17,
    kTipLeft = 1u << 18,
    kTipRight = 1u << 19,
    kExpandTop = 1u << 20,
    kExpandBottom = 1u << 21,
    kExpandLeft = 1u << 22,
    kExpandRight = 1u << 23,
    kTipData = 1u << 24,
    kExpandData = 1u << 25,
    kCornerFrames = 1u << 26,
    kCornerFramesFollowScroll = 1u << 27,
    kTipsAndExpand = 0x3FF0000,
  };
  // The state of a cell as its background painter sees it.
  enum CellState : unsigned {
    kStateHoverColumn = 0x01,
    kStateHoverRow = 0x02,
    kStateSelectedColumn = 0x04,
    kStateSelectedRow = 0x08,
    kStateFocusColumn = 0x10,
    kStateFocusRow = 0x20,
    kStateFocused = 0x40,
    kStatePressedRight = 0x80,
    kStatePressedBottom = 0x100,
  };
  // The window's own state bits.
  enum StateBit : unsigned { kStateCancelling = 0x1, kStateVirtualHorzStep = 0x2, kStateVirtualVertStep = 0x4 };
  // The hover-highlight bits of the extended style (row, column and cell highlights).
  static constexpr unsigned kHoverHighlights =
      kHoverRowCells | kHoverRowHeaders | kHoverColumnCells | kHoverColumnHeaders | kHoverCell | kHoverHeaderLine;
  enum TimerId { kTimerButtonRepeat = 651, kTimerExpandWatch = 652, kTimerExpandDelay = 653, kTimerHoverRetry = 654 };
  enum Tracking {
    kTrackIdle = 0,
    kTrackRowHeaders = 1,
    kTrackColumnHeaders = 2,
    kTrackDataRows = 3,
    kTrackDataColumns = 4,
    kTrackCellsAlongRows = 5,
    kTrackCellsAlongColumns = 6,
    kTrackCellsBoth = 7,
    kTrackColumnResize = 8,
    kTrackRowResize = 9,
    kTrackPressSelected = 10,
  };
  // Mouse buttons and key flags of the click hooks.
  enum MouseKey : unsigned { kKeyLeft = 0x1, kKeyRight = 0x2, kKeyShift = 0x4, kKeyControl = 0x8, kKeyMiddle = 0x10 };

  explicit CExtGridBaseWnd(QWidget* parent = nullptr);
  ~CExtGridBaseWnd() override;

  // Model and layout.
  virtual unsigned HitTest(GridHitInfo& info, bool realignEdges, bool dropLowerEdges, bool computeDropAfter);
  virtual int GetOuterColumnCountLeft() const;
  virtual int GetOuterColumnCountRight() const;
  virtual int SetOuterColumnCountLeft(int count, bool redraw);
  virtual int SetOuterColumnCountRight(int count, bool redraw);
  virtual int GetOuterRowCountTop() const;
  virtual int GetOuterRowCountBottom() const;
  virtual int SetOuterRowCountTop(int count, bool redraw);
  virtual int SetOuterRowCountBottom(int count, bool redraw);
  virtual int GetOuterColumnWidth(bool left, int index, bool zeroWithoutRows) const;
  virtual int GetOuterRowHeight(bool top, int index, bool zeroWithoutColumns) const;
  virtual void SetOuterColumnWidth(bool left, int index, int width);
  virtual void SetOuterRowHeight(bool top, int index, int height);
  virtual void ResetOuterExtents(bool left, bool right, bool top, bool bottom);
  virtual int GetColumnCount() const;
  virtual int SetColumnCount(int count, bool redraw);
  virtual bool InsertColumns(int index, int count, bool redraw);
  virtual bool RemoveColumns(int index, int count, bool redraw);
  virtual int GetRowCount() const;
  virtual int SetRowCount(int count, bool redraw);
  virtual bool InsertRows(int index, int count, bool redraw);
  virtual bool RemoveRows(int index, int count, bool redraw);
  virtual int GetDefaultColumnWidth() const;
  virtual int SetDefaultColumnWidth(int width, bool redraw);
  virtual int GetDefaultRowHeight() const;
  virtual int SetDefaultRowHeight(int height, bool redraw);
  virtual bool EnsureColumnVisible(int column, bool redraw);
  virtual bool EnsureRowVisible(int row, bool redraw);

  // Selection and focus. Areas are rectangles of data-cell indices from the first corner (the anchor) to the
  // second (the moving end), kept in the order they were set.
  virtual int CountAreasAt(int column, int row) const;
  virtual bool IsCellSelected(int column, int row) const;
  virtual int GetAreaCount() const;
  virtual QRect GetArea(bool normalize, int index) const;
  virtual bool RemoveArea(int index, bool redraw);
  virtual bool SetArea(int index, const QRect& area, bool redraw);
  virtual bool InsertArea(int index, const QRect& area, bool redraw);
  virtual bool SelectArea(const QRect& area, bool replace, bool extendLast, bool redraw);
  virtual bool ResetSelection(bool selectFocus, bool redraw);
  virtual int FindNextSelected(bool horizontal, bool forward, int column, int row) const;
  virtual QPoint GetFocusedCell() const;
  virtual QPoint SetFocusedCell(QPoint cell, bool showColumn, bool showRow, bool select, bool redraw,
                                bool* refused = nullptr);
  virtual void SplitAreas(bool byColumns, bool byRows);
  virtual bool CanChangeSelection();
  virtual void OnSelectionChanged();
  virtual bool CanChangeFocus(QPoint oldCell, QPoint newCell, bool& showColumn, bool& showRow, bool& select,
                              bool& redraw);
  virtual void OnFocusChanged(QPoint oldCell, QPoint newCell);
  bool SelectFocusExtent(QPoint cell, bool replace, bool extendLast, bool redraw);
  void ResetFocus(bool redraw);
  void SyncVirtualFocus(bool redraw);

  // Cells, the walk and painting.
  virtual bool CalcCellRects(int column, int row, int columnKind, int rowKind, QRect* outer, QRect* cell,
                             int* visibleColumn = nullptr, int* visibleRow = nullptr);
  virtual bool WalkCells(QPainter* dc, bool focused, GridHitInfo* hit);
  virtual void PaintCellBackground(QPainter& dc, int visibleColumn, int visibleRow, int column, int row,
                                   const QRect& outer, const QRect& cell, const QRect& visibleRange, unsigned area,
                                   unsigned state);
  // Whether the lines of a direction are drawn, in a data row (or anywhere, for row -1).
  virtual bool HasGridLines(bool horizontal, int row = -1) const;
  // A subclass may move the rectangles of a cell once they are computed; painting and hit testing use the result.
  virtual void OnCellRectsComputed(int column, int row, int columnKind, int rowKind, QRect& outer, QRect& cell);
  virtual void GetVisibleColumnRange(int& first, int& last, int& startX);
  virtual void GetVisibleRowRange(int& first, int& last, int& startY);
  virtual void PaintAreaFrame(QPainter& dc, const QRect& rect, unsigned area);
  virtual QMargins GetResizeEdgeWidths(const GridHitInfo& info) const;
  virtual int GetColumnOffset(int count) const;
  virtual int GetRowOffset(int count) const;
  virtual bool PaintItem(QPainter* dc, GridHitInfo* hit, int visibleColumn, int visibleRow, int column, int row,
                         const QRect& outer, const QRect& cell, const QRect& visibleRange, bool& stopBand,
                         bool& stopAll, unsigned area, bool focused);
  virtual bool PaintRowBand(QPainter* dc, GridHitInfo* hit, const QRect& band, const QRect& cell, int visibleRow,
                            int row, const QRect& visibleRange, bool& stop, unsigned area, bool focused);
  virtual bool PaintColumnBand(QPainter* dc, GridHitInfo* hit, const QRect& band, const QRect& cell, int visibleColumn,
                               int column, const QRect& visibleRange, bool& stop, unsigned area, bool focused);
  // Around the cells of a band whose cell rectangle is smaller than the band; nothing here.
  virtual void PaintRowBandMargins(bool after, QPainter& dc, const QRect& band, const QRect& cell, int visibleRow,
                                   int row, const QRect& visibleRange, unsigned area, bool focused);
  virtual void PaintColumnBandMargins(bool after, QPainter& dc, const QRect& band, const QRect& cell, int visibleColumn,
                                      int column, const QRect& visibleRange, unsigned area, bool focused);

  // Input hooks.
  virtual bool UpdateCursor(const GridHitInfo& info);
  virtual bool QueryColumnResizeRange(int column, int& minimum, int& maximum);
  virtual bool QueryRowResizeRange(int row, int& minimum, int& maximum);
  virtual bool IsHoverSuspended() const;
  virtual void CancelHover(bool releaseCapture);
  virtual bool OnHoverMove(const QPoint* point);
  virtual void OnHoverChanged(const GridHitInfo& oldHover, const GridHitInfo& newHover, bool hideTips);
  virtual bool OnMouseClick(int button, int kind, unsigned keyFlags, QPoint point);
  virtual bool OnKeyEvent(bool down, int key, int repeat, unsigned keyFlags);
  virtual bool BeginCellEdit(int visibleColumn, int visibleRow, int column, int row, int columnKind, int rowKind,
                             const QRect& outer, const QRect& cell);
  virtual void TrackResize(bool start, bool end, QPoint point);
  virtual void OnResizeApply(bool isColumn, int index, int extent);
  virtual void InvalidateHoverArea(const GridHitInfo& info);
  virtual bool OnHoverTip(const GridHitInfo& info);
  virtual bool StartExpandTimer(const GridHitInfo& info, int delay);
  virtual bool OnPaintExpandedContent(ItemContentPaintRequest& request);
  virtual bool OnEnterKey(int key);
  virtual bool CanDragSelection() const;
  virtual QSize GetDragThreshold() const;
  virtual bool OnPressSelected(const GridHitInfo& info);
  virtual void BeginDragSelection(const GridHitInfo& info);
  bool EditCell(int column = -1, int row = -1, int columnKind = 0, int rowKind = 0);

  // Ends every mouse mode: editing, tips, the popup, resizing, selection tracking and hover.
  void CancelMode();

  // Replaced operations of the item window.
  unsigned ModifyItemStyle(unsigned add, unsigned remove, bool update) override;
  bool InitScrollItemWindow() override;
  QRect CalcScrollClientRect(bool doLayout, const QRect* source = nullptr) override;
  QRect GetScrollClientRect() override;
  QSize QueryItemSize() const override;
  QSize QueryTotalSize() const override;
  QSize QueryItemsPerPage(int direction) override;
  int QueryColumnExtent(int index, int* before, int* after) const override;
  int QueryRowExtent(int index, int* before, int* after) const override;
  bool HandleScrollBy(QSize size, bool doScroll) override;
  bool HandleMouseWheel(unsigned flags, int delta, QPoint point) override;
  void UpdateScrollBars() override;
  void PaintForeground(QPainter& dc, bool focused) override;
  bool PaintItem(QPainter& dc, int visibleColumn, int visibleRow, int column, int row, const QRect& outer,
                 const QRect& cell, const QRect& visibleRange, bool& stopBand, bool& stopAll, bool focused) override;
  void PaintRowBand(QPainter& dc, const QRect& band, const QRect& cell, int visibleRow, int row,
                    const QRect& visibleRange, bool& stop, bool focused) override;
  void PaintColumnBand(QPainter& dc, const QRect& band, const QRect& cell, int visibleColumn, int column,
                       const QRect& visibleRange, bool& stop, bool focused) override;

  // Fields.
  int mouseActivateAnswer() const { return mouseActivate_; }
  void setMouseActivateAnswer(int answer) { mouseActivate_ = answer; }
  int knownCountHorzMode() const { return knownHorzMode_; }
  void setKnownCountHorzMode(int mode) { knownHorzMode_ = mode; }
  int knownCountVertMode() const { return knownVertMode_; }
  void setKnownCountVertMode(int mode) { knownVertMode_ = mode; }
  QMargins resizeEdgeWidths() const { return edgeWidths_; }
  void setResizeEdgeWidths(QMargins widths) { edgeWidths_ = widths; }
  QCursor& arrowCursor() { return arrowCursor_; }
  QCursor& columnResizeCursor() { return columnCursor_; }
  QCursor& rowResizeCursor() { return rowCursor_; }
  std::array<QCursor, 13>& spareCursors() { return spareCursors_; }
  int gridSetting() const { return gridSetting_; }
  void setGridSetting(int value) { gridSetting_ = value; }
  int trackingState() const { return tracking_; }
  int trackingMinimum() const { return trackMin_; }
  int trackingMaximum() const { return trackMax_; }
  int trackingExtent() const { return trackExtent_; }
  unsigned gridStateBits() const { return stateBits_; }
  QRect areaRect(unsigned area) const;
  const GridHitInfo& hoverInfo() const { return hover_; }
  const GridHitInfo& pressInfo() const { return press_; }
  GridHitInfo& expandInfo() { return expandTarget_; }
  GridHitInfo& pressedOuterCellInfo() { return pressedOuter_; }
  const GridHitInfo& dragInfo() const { return dragStart_; }
  QWidget* activeEditor() const { return editor_; }
  void setActiveEditor(QWidget* editor) { editor_ = editor; }
  CExtContentExpandWnd& contentExpandWnd() { return expand_; }
  // Window timers by their ids.
  void SetGridTimer(int id, int milliseconds);
  void KillGridTimer(int id);
  bool IsGridTimerActive(int id) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool event(QEvent* event) override;
  void handleClientSize() override;
  void paintEvent(QPaintEvent* event) override;

  // Called by the window's timers; 651 belongs to the subclasses' tracking loops.
  virtual void OnGridTimer(int id);

 private:
  // Where each area rectangle is kept.
  enum AreaSlot {
    kSlotTop,
    kSlotBottom,
    kSlotLeft,
    kSlotRight,
    kSlotTopLeft,
    kSlotTopRight,
    kSlotBottomLeft,
    kSlotBottomRight,
    kSlotData
  };
  struct ResizeLine {
    bool shown = false;
    QRect rect;
  };

  int totalExtent(bool horizontal) const;
  void visibleBandRange(bool horizontal, int& first, int& last, int& start);
  // The cells of one row band (rowBand) or column band, painted or hit-tested.
  bool walkBand(bool rowBand, QPainter* dc, GridHitInfo* hit, const QRect& band, const QRect& cell, int visibleIndex,
                int index, const QRect& visibleRange, bool& stop, unsigned area, bool focused);
  long long bandOffset(bool horizontal, int count) const;
  bool ensureVisible(bool horizontal, int index, bool redraw);
  bool insertBands(bool columns, int index, int count, bool redraw);
  bool removeBands(bool columns, int index, int count, bool redraw);
  int setCount(bool columns, int count, bool redraw);
  int setOuterCount(int& field, int count, bool redraw);
  // The visible columns (or rows) through the replaceable range queries.
  void visibleBands(bool columns, int& first, int& last, int& start) {
    if (columns)
      GetVisibleColumnRange(first, last, start);
    else
      GetVisibleRowRange(first, last, start);
  }
  // The data area's bands, painted or hit-tested; true when a hit was found.
  bool walkDataBands(QPainter* dc, bool focused, GridHitInfo* hit, const QRect& range, bool byColumns);
  void walkOuterCells(QPainter* dc, bool focused, GridHitInfo* hit, const QRect& range, bool outerRows, bool far,
                      bool& found);
  unsigned cellState(int column, int row, unsigned area, bool focused) const;
  void drawFocusFrame(QPainter& dc, const QRect& rect, bool top, bool bottom, bool left, bool right);
  // What a left press in the cells weighs: the style, the selection kind, the modifiers and the counts.
  struct PressContext {
    unsigned style = 0, kind = 0;
    bool ctrlAlone = false, shiftAlone = false, none = true, replace = true;
    bool alongRows = false, alongColumns = false;
    int columns = 0, rows = 0;
  };
  void handleLeftPress(QMouseEvent* event);
  bool startResizeAt(const GridHitInfo& hit, QPoint point);
  void startSelectionTracking(int state, const GridHitInfo& hit);
  void extendLastArea(QPoint second);
  // False when the press is not for a header that selects: the default handling takes it.
  bool pressHeader(const GridHitInfo& hit, const PressContext& press);
  void pressDataBand(const GridHitInfo& hit, const PressContext& press);
  void pressDataCell(const GridHitInfo& hit, const PressContext& press);
  void handleTrackingMove(QPoint point);
  void handleLeftRelease(QMouseEvent* event);
  // What a navigation key weighs: the style, the selection kind, the modifiers, the counts, the focus (a missing
  // index as 0), the last area (or the one the kind starts from) and the visible range.
  struct KeyContext {
    unsigned style = 0, kind = 0;
    bool ctrl = false, shift = false, ctrlShift = false, none = true;
    int columns = 0, rows = 0;
    bool focusMissing = true;
    QPoint focus;
    bool hasArea = false;
    QRect lastArea;
    QRect range;
  };
  // How the selection follows a key that moves the focus.
  enum class KeySelection { Alone, ExtendLast, Keep };
  void handleKey(int key, int repeat, Qt::KeyboardModifiers modifiers);
  KeyContext keyContext(Qt::KeyboardModifiers modifiers);
  KeySelection arrowSelection(bool vertical, const KeyContext& keys) const;
  void arrowKey(bool vertical, bool up, int repeat, const KeyContext& keys);
  void pageKey(bool up, const KeyContext& keys);
  void homeEndKey(bool up, const KeyContext& keys);
  // The first and last data rows shown whole.
  void wholeVisibleRows(const QRect& range, int& first, int& last);
  void keyScroll(bool horizontal, int code);
  void moveFocusByKey(bool vertical, long long target, KeySelection selection, const KeyContext& keys);
  QRect resizeLineRect(int extent) const;
  void toggleResizeLine(int extent);
  bool popupBitFor(const GridHitInfo& info, bool expand) const;
  bool isOverOwnWindows(QPoint global) const;
  QBasicTimer* timerFor(int id);
  const QBasicTimer* timerFor(int id) const;

  int mouseActivate_ = 1;
  int knownHorzMode_ = kModeItems;
  int knownVertMode_ = kModeItems;
  QMargins edgeWidths_{3, 3, 3, 3};
  QCursor arrowCursor_{Qt::ArrowCursor};
  QCursor columnCursor_{Qt::SizeHorCursor};
  QCursor rowCursor_{Qt::SizeVerCursor};
  std::array<QCursor, 13> spareCursors_{};
  int rowCount_ = 0;
  int columnCount_ = 0;
  int outerTop_ = 0, outerLeft_ = 0, outerBottom_ = 0, outerRight_ = 0;
  int defaultColumnWidth_ = 60;
  int defaultRowHeight_ = 24;
  // Top, bottom, left, right, the four corners (top-left, top-right, bottom-left, bottom-right), the data area.
  std::array<QRect, 9> areas_{};
  bool dataAreaCached_ = false;
  QPoint focus_{-1, -1};
  QPoint grip_{0, 0};
  unsigned stateBits_ = 0;
  QVector<QRect> selection_;
  GridHitInfo hover_, press_, expandTarget_, pressedOuter_, dragStart_;
  std::unordered_map<int, int> outerWidthsLeft_, outerWidthsRight_, outerHeightsTop_, outerHeightsBottom_;
  int tracking_ = kTrackIdle;
  int trackMin_ = 0, trackMax_ = 0, trackExtent_ = 0;
  QPointer<QWidget> editor_;
  CExtContentExpandWnd expand_;
  int gridSetting_ = 3;
  QBasicTimer timers_[4];
  ResizeLine resizeLines_[2];
};

}  // namespace velto::toolkit
