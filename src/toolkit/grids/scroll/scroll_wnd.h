#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <optional>

class QScrollBar;
class QPainter;

namespace velto::toolkit {

class CExtScrollWnd;

// A parent that lays out its scroll windows itself: it fills in the rectangle left for the contents and answers true;
// the window's bars then lie outside that rectangle.
class ScrollParentLayout {
 public:
  virtual ~ScrollParentLayout() = default;
  virtual bool RecalcScrollParent(CExtScrollWnd* window, QRect* rect) = 0;
};

// The scroll information of one bar, as a range, a page and positions.
struct ScrollInfo {
  enum Mask : unsigned { kRange = 0x1, kPage = 0x2, kPos = 0x4, kTrackPos = 0x10, kAll = 0x17 };
  unsigned mask = kAll;
  int min = 0;
  int max = 0;
  int page = 0;
  int pos = 0;
  int trackPos = 0;
};

// The base of every scrollable toolkit window. A subclass tells it the total size of its content, a page and a line;
// the window keeps the bars, turns bar codes, wheel turns and points to reach into scroll steps, moves or invalidates
// the contents, and paints through a memory buffer shifted by the scroll position.
class CExtScrollWnd : public QWidget {
 public:
  enum Bar { kHorz = 0, kVert = 1, kBoth = 3 };
  enum Code {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kTop = 6,
    kBottom = 7,
    kNone = 0xFF
  };
  enum Option : unsigned {
    kScrollPhysically = 0x001,
    kNoErase = 0x002,
    kBufferedPaint = 0x004,
    kInvalidateOnScroll = 0x008,
    kEraseOnScroll = 0x010,
    kUpdateOnScroll = 0x020,
    kUpdateOnRedraw = 0x040,
    kInvalidateOnRedraw = 0x080,
    kEraseOnRedraw = 0x100,
    kFullScrollInfo = 0x200,
  };
  // The key flags of a wheel turn.
  enum KeyFlag : unsigned { kShiftKey = 0x4, kControlKey = 0x8 };

  explicit CExtScrollWnd(QWidget* parent = nullptr);
  ~CExtScrollWnd() override;

  unsigned GetScrollOptions() const { return options_; }
  void SetScrollOptions(unsigned options);
  int updateNesting() const { return nesting_; }

  // The window's own bars (the counterparts of its standard scroll bars), shown or hidden by ShowScrollBarCtrl.
  QScrollBar* ownScrollBar(int bar) const;
  // The window's own bar of the direction is present (its style bit).
  bool hasOwnBarStyle(int bar) const;
  void setOwnBarStyle(int bar, bool on);
  // The client rectangle: the whole window less its own bars.
  QRect clientRect() const;

  // The scroll-bar control that stands for the bar, or none for the window's own bar.
  virtual QScrollBar* GetScrollBarCtrl(int bar) const;

  virtual QSize QueryTotalSize() const;
  virtual QSize QueryPageSize(int direction) const;
  virtual QSize QueryLineSize(int direction) const;
  virtual QRect CalcScrollClientRect(bool doLayout, const QRect* source = nullptr);
  virtual QRect GetScrollClientRect();
  virtual bool CanHideScrollBar(bool horizontal) const;
  virtual bool HasScrollBar(bool horizontal) const;
  virtual void ShowScrollBarCtrl(int bar, bool enable);
  virtual bool ApplyScrollInfo(int bar, const ScrollInfo& info, bool redraw);
  virtual void ApplyScrollRange(int bar, int minimum, int maximum, bool redraw);
  virtual bool CanTrackThumb(bool horizontal) const;
  virtual int QueryScrollLimit(int bar) const;
  virtual void QueryScrollState(int bar, int* minimum, int* maximum, int* page, int* position,
                                int* trackPosition) const;
  virtual int QueryScrollPos(int bar, bool track) const;
  virtual void ApplyScrollPos(int bar, int position, bool redraw);
  virtual QPoint GetScrollPosition() const;
  virtual QPoint GetPaintOffset() const;
  virtual void ScrollToPosition(QPoint point);
  virtual void CalcScrollBarState(QSize clientSize, QSize* needed, QSize* range, QPoint* moveTo, bool insideClient);
  virtual QSize CalcScrollBarSizes() const;
  virtual bool CalcTrueClientSize(QSize* size, QSize* barSizes);
  virtual int QueryWheelLines(unsigned flags, int delta, QPoint point) const;
  virtual bool HandleMouseWheel(unsigned flags, int delta, QPoint point);
  virtual bool HandleScrollCode(unsigned codes, int position, bool doScroll);
  virtual bool HandleScrollBy(QSize size, bool doScroll);
  virtual void UpdateScrollBars();
  virtual void ScrollContents(int dx, int dy, const QRect* rect = nullptr, const QRect* clip = nullptr);
  virtual void ScrollToPoint(QPoint point);
  virtual void InvalidateContents(bool erase);
  virtual void UpdateContents();
  virtual void RedrawContents();
  virtual void PaintContents(QPainter& dc);

  // The scroll message of a direction, as a bar sends it: the code with its position, from the sender bar (none
  // for the window's own bar or a key).
  void OnScrollMessage(bool horizontal, int code, int position, QScrollBar* sender);

 protected:
  // Counts one level of UpdateScrollBars for as long as it lives.
  class NestingGuard {
   public:
    explicit NestingGuard(CExtScrollWnd* window) : window_(window) { ++window_->nesting_; }
    ~NestingGuard() { --window_->nesting_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    CExtScrollWnd* window_;
  };

  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

  // Answers whether a wheel turn with these flags would scroll at all.
  bool wheelWouldScroll(unsigned flags) const;
  // Where one bar code takes the position of a direction (SB_THUMBTRACK as SB_THUMBPOSITION; the caller decides
  // whether it tracks); an unknown code keeps the position.
  long long scrollCodeTarget(bool horizontal, unsigned code, int position, long long current) const;
  // The first steps of a bar update: the client size the bars are measured against, the room they take and whether
  // they lie inside it. False when the window is too small for bars: they are switched off and the update ends.
  bool measureForBars(QSize* client, QSize* bars, bool* inside);
  // The client area changed size: the bars and the layout follow (the window's size handling).
  virtual void handleClientSize();

 private:
  QScrollBar* barFor(int bar) const;
  void bindBar(QScrollBar* bar, bool horizontal);
  void onBarAction(QScrollBar* bar, bool horizontal, int action);
  void layoutOwnBars();
  // The desktop changes the managers are told about, as the window hears of them.
  enum class DesktopChange { Colours, Settings, Theme, Display };
  void relayDesktopChange(DesktopChange change);

  unsigned options_ = 0x28E;
  int nesting_ = 0;
  QScrollBar* own_[2] = {nullptr, nullptr};
  bool ownStyle_[2] = {false, false};
  std::optional<int> trackOverride_[2];
  long long wheelAccum_[2] = {0, 0};
  long long wheelDone_[2] = {0, 0};
  int wheelLines_[2] = {0, 0};
};

}  // namespace velto::toolkit
