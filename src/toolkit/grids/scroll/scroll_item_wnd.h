#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <climits>

#include "toolkit/grids/scroll/scroll_wnd.h"

namespace velto::toolkit {

// The visible range last told to a subclass: per direction the position, the largest position and the page, with
// flags for standing at the first or last item. Two records are equal when their six numbers are.
struct ScrollItemRange {
  enum Flag : unsigned { kFirstColumn = 0x1, kLastColumn = 0x2, kFirstRow = 0x4, kLastRow = 0x8 };
  int hPos = 0, hMax = 0, hPage = 0;
  int vPos = 0, vMax = 0, vPage = 0;
  unsigned flags = 0;

  void Reset(bool horizontal);
  bool operator==(const ScrollItemRange& other) const {
    return hPos == other.hPos && hMax == other.hMax && hPage == other.hPage && vPos == other.vPos &&
           vMax == other.vMax && vPage == other.vPage;
  }
};

// A scroll window that scrolls by items: per direction a mode says whether it does not scroll, scrolls by pixels,
// by items of a known count, or virtually over an open count. It tells its subclass when the visible range changes
// and paints the visible items band by band and cell by cell through virtual hooks.
class CExtScrollItemWnd : public CExtScrollWnd {
 public:
  enum Mode { kModeNone = 0, kModePixels = 1, kModeItems = 2, kModeVirtual = 3 };
  enum ItemStyle : unsigned {
    kHorzModeMask = 0x003,
    kVertModeMask = 0x00C,
    kNoHorzTracking = 0x010,
    kNoVertTracking = 0x020,
    kKeepHorzBar = 0x040,
    kKeepVertBar = 0x080,
    kPaintByColumns = 0x100,
  };
  enum ItemStyleEx : unsigned { kThemeColors = 0x80000000u };
  enum CreationBit : unsigned { kStyleFromWindow = 0x01, kMadeByCreate = 0x02 };

  explicit CExtScrollItemWnd(QWidget* parent = nullptr);

  // Makes the window a child of the parent at the rectangle with the item style; false when it cannot start.
  bool Create(QWidget* parent, const QRect& rect, int id, unsigned itemStyle);
  unsigned creationBits() const { return creation_; }

  int GetHorzMode() const { return static_cast<int>(itemStyle_ & kHorzModeMask); }
  int GetVertMode() const { return static_cast<int>((itemStyle_ & kVertModeMask) >> 2); }
  int SetHorzMode(int mode, bool update = true);
  int SetVertMode(int mode, bool update = true);

  virtual unsigned GetItemStyle() const;
  virtual unsigned ModifyItemStyle(unsigned add, unsigned remove, bool update);
  virtual unsigned GetItemStyleEx() const;
  virtual unsigned ModifyItemStyleEx(unsigned add, unsigned remove, bool update);
  virtual bool InitScrollItemWindow();
  virtual bool SyncVisibleRange(int x, int y, bool apply);
  virtual QSize QueryItemSize() const;
  virtual QSize QueryItemsPerPage(int direction);
  virtual bool IsAtFirstItem(bool horizontal) const;
  virtual bool IsAtLastItem(bool horizontal) const;
  virtual QRect GetVisibleRange();
  virtual int QueryColumnExtent(int index, int* before, int* after) const;
  virtual int QueryRowExtent(int index, int* before, int* after) const;
  virtual bool IsColumnPastEnd(int index, void* context) const;
  virtual bool IsRowPastEnd(int index, void* context) const;
  virtual bool PaintItem(QPainter& dc, int visibleColumn, int visibleRow, int column, int row, const QRect& outer,
                         const QRect& cell, const QRect& visibleRange, bool& stopBand, bool& stopAll, bool focused);
  virtual void PaintRowBand(QPainter& dc, const QRect& band, const QRect& cell, int visibleRow, int row,
                            const QRect& visibleRange, bool& stop, bool focused);
  virtual void PaintColumnBand(QPainter& dc, const QRect& band, const QRect& cell, int visibleColumn, int column,
                               const QRect& visibleRange, bool& stop, bool focused);
  virtual void PaintBackground(QPainter& dc, bool focused);
  virtual void PaintForeground(QPainter& dc, bool focused);
  virtual bool HasFocusWithin() const;
  virtual void DrawFocusRectangle(QPainter& dc, const QRect& rect, QColor background, QColor text);
  virtual QColor GetItemSysColor(int index) const;
  virtual QBrush GetItemBrush(int kind) const;
  virtual QFont GetItemFont() const;
  virtual bool OnVisibleRangeChanged(const ScrollItemRange& now, const ScrollItemRange& old);
  virtual bool UpdateVisibleRange(int hPos, int hOld, int hMax, int hPage, int vPos, int vOld, int vMax, int vPage,
                                  bool atFirstColumn, bool atLastColumn, bool atFirstRow, bool atLastRow);

  const ScrollItemRange& visibleRangeRecord() const { return range_; }

  QSize QueryTotalSize() const override;
  QSize QueryPageSize(int direction) const override;
  QSize QueryLineSize(int direction) const override;
  bool CanHideScrollBar(bool horizontal) const override;
  bool CanTrackThumb(bool horizontal) const override;
  QPoint GetPaintOffset() const override;
  void CalcScrollBarState(QSize clientSize, QSize* needed, QSize* range, QPoint* moveTo, bool insideClient) override;
  bool HandleScrollCode(unsigned codes, int position, bool doScroll) override;
  bool HandleScrollBy(QSize size, bool doScroll) override;
  void UpdateScrollBars() override;
  void PaintContents(QPainter& dc) override;

 protected:
  bool event(QEvent* event) override;
  int modeOf(bool horizontal) const { return horizontal ? GetHorzMode() : GetVertMode(); }
  // The walk over the cells goes column by column (else row by row): with the column style bit when the columns
  // are items, without it when the rows are not.
  bool paintsByColumns() const;
  // The client rectangle of the item calculations: the scroll client rectangle, never of negative size.
  QRect itemClientRect();
  // QueryItemsPerPage is not const (it may lay out); the const queries reach it through here.
  QSize itemsPerPage(int direction) const { return const_cast<CExtScrollItemWnd*>(this)->QueryItemsPerPage(direction); }

 private:
  // The bar positions of a virtual direction: at the last item, and anywhere between the first and the last.
  static constexpr int kVirtualLastPos = INT_MAX - 1;
  static constexpr int kVirtualMiddlePos = INT_MAX / 2;

  // Shows one bar and sets its range, page and tracking by the direction's mode. The room the other bar takes is
  // added to a pixel range.
  void applyBarForMode(int bar, bool needed, QSize client, QSize range, int otherBarRoom);

  unsigned creation_ = kStyleFromWindow;
  bool initialised_ = false;
  unsigned itemStyle_ = 0;
  unsigned itemStyleEx_ = 0;
  ScrollItemRange range_;
};

}  // namespace velto::toolkit
