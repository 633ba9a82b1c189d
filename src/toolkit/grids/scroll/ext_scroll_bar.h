#pragma once

#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QSize>

namespace velto::toolkit {

// What the parent's bar layout hands each bar: the rectangle still free, the room the bars took so far, and whether
// windows really move (a query only measures).
struct BarLayoutRecord {
  bool move = true;
  QRect remaining;
  QSize total{0, 0};
};

// A scroll bar that lays itself out inside its parent: it takes a strip of the free rectangle at its side, leaves
// the corner free for a crossing bar and carries two small buddy windows at its ends.
class CExtScrollBar : public QScrollBar {
 public:
  enum Side { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3, kFromStyle = 4 };
  // The alignment style bits that decide the side of a bar whose orientation comes from its style.
  enum AlignStyle : unsigned { kAlignTopLeft = 0x2, kAlignBottomRight = 0x4 };
  enum Option : unsigned {
    kDeleteWhenClosed = 0x01,
    kTakePartInLayout = 0x02,
    kNeverReserveCorner = 0x04,
    kReserveCornerBefore = 0x08,
    kReserveCornerAfter = 0x10,
    kBufferedPaint = 0x20,
    kKeepBeforeHidden = 0x40,
    kKeepAfterHidden = 0x80,
  };

  explicit CExtScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  virtual void AdjustCornerReserve(CExtScrollBar* other);
  virtual int GetOrientation() const;

  // Takes the bar's strip of the record's free rectangle; moves the bar and its buddies unless the record is a query.
  // Always answers 0.
  int OnSizeParent(BarLayoutRecord& record);

  int orientationField() const { return orientation_; }
  void setOrientationField(int side) { orientation_ = side; }
  unsigned alignStyle() const { return alignStyle_; }
  void setAlignStyle(unsigned style) { alignStyle_ = style & (kAlignTopLeft | kAlignBottomRight); }
  unsigned options() const { return options_; }
  void setOptions(unsigned options);
  QWidget* windowBefore() const { return before_; }
  QWidget* windowAfter() const { return after_; }
  void setWindowBefore(QWidget* window) { before_ = window; }
  void setWindowAfter(QWidget* window) { after_ = window; }
  int horizontalBarHeight() const { return hBarHeight_; }
  int verticalBarWidth() const { return vBarWidth_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // A buddy window while the bar is laid out: where it goes and whether it fits.
  struct Buddy {
    QWidget* window;
    bool keepHidden;
    bool room = true;
    QRect rect;
  };
  // Takes the bar's strip of the record's free rectangle, less the corner it leaves to a crossing bar.
  QRect takeStrip(BarLayoutRecord& record) const;
  // Places the buddies at the bar's ends, shortening the bar by those that fit.
  void fitBuddies(QRect& bar, Buddy& before, Buddy& after) const;
  void readMetrics();
  bool isHorizontalSide() const {
    const int side = GetOrientation();
    return side == kTop || side == kBottom;
  }

  int orientation_ = kFromStyle;
  unsigned alignStyle_ = 0;
  unsigned options_ = kTakePartInLayout | kBufferedPaint;
  QPointer<QWidget> before_, after_;
  int hBarHeight_ = 0;
  int vBarWidth_ = 0;
};

// The scroll-bar extent of the widget's style, the one width (height) of every vertical (horizontal) bar.
int scrollBarExtent(const QWidget* widget);

}  // namespace velto::toolkit
