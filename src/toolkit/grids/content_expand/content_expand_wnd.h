#pragma once

#include <QBrush>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <memory>

#include "toolkit/grids/content_expand/redirect_drop_target.h"

namespace velto::toolkit {

class CExtPaintManagerGlyph;

// The arrow heads of the popup, by their numbers: 8 and 9 the bottom and top ends of a vertical marker, 10 and 11
// the right and left ends of a horizontal one, 12 to 15 the corner arrows of a content popup (bottom-right,
// bottom-left, top-left, top-right).
const CExtPaintManagerGlyph& contentExpandGlyph(int number);

// A borderless popup over an item rectangle: it shows an item's whole content (painted by its owner), or a thin
// insertion marker with arrow heads. It can pass mouse input on to its owner and stand in for it as a drop target.
class CExtContentExpandWnd : public QWidget {
 public:
  enum State : unsigned { kShown = 0x1, kVerticalMarker = 0x2 };
  enum Option : unsigned {
    kForwardLeftDown = 0x1,
    kForwardMiddleDown = 0x2,
    kForwardRightDown = 0x4,
    kForwardWheel = 0x8,
    kForwardMove = 0x10,
    kTransparent = 0x20,
    kContentMode = 0x40,
    kDotted = 0x80,
    kArrowHeads = 0x100,
    kInvalidateOwner = 0x400,
    kStartFromWindow = 0x800,
    kCutOutItem = 0x1000,
    kNoCapture = 0x2000,
    kForwardLeftUp = 0x4000,
    kForwardMiddleUp = 0x8000,
    kForwardRightUp = 0x10000,
    kForwardLeftDouble = 0x20000,
    kForwardMiddleDouble = 0x40000,
    kForwardRightDouble = 0x80000,
    kAnswerOwnerResult = 0x100000,
    kStayAfterForward = 0x200000,
    kDefaultAfterForward = 0x400000,
    kMouseActivateAnswer = 0x800000,
    kMouseActivateMask = 0x7000000,
  };
  static constexpr unsigned kDefaultOptions = 0x4F;

  CExtContentExpandWnd();
  ~CExtContentExpandWnd() override;

  // Shows the popup over the rectangle (owner's coordinates); with a drop source the popup takes drops for it,
  // naming the owner when redirectToOwner is set. Showing while shown replaces the window.
  bool Popup(const QRect& itemRect, QWidget* owner, unsigned options, OleDropTarget* dropSource = nullptr,
             bool redirectToOwner = false);
  void Dismiss();

  bool isShown() const { return state_ & kShown; }
  unsigned state() const { return state_; }
  unsigned options() const { return options_; }
  QWidget* owner() const { return owner_; }
  const QRect& itemRect() const { return itemRect_; }
  const QRect& shapeRect() const { return shapeRect_; }
  const QRegion& decorationRegion() const { return decoration_; }
  const QRegion& windowRegion() const { return windowRegion_; }
  CExtRedirectOleDropTarget* dropTarget() const { return dropTarget_.get(); }
  // What lies beneath the popup, as its owner's painter took it for this showing; empty again once it goes.
  QPixmap& backdrop() { return backdrop_; }
  // The answer to a mouse activation: the stored value with option 0x800000, else 0 (the default).
  int mouseActivateAnswer() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void buildShape();
  void reset();
  // Passes the input on to the owner when its option is set; true when the popup's own handling is done.
  bool forward(QEvent* event, unsigned option);

  unsigned state_ = 0;
  QRect itemRect_;
  QRect shapeRect_;
  QPointer<QWidget> owner_;
  unsigned options_ = kDefaultOptions;
  QRegion decoration_;
  QRegion windowRegion_;
  QRegion itemRegion_;
  QBrush decorationBrush_;
  std::unique_ptr<CExtRedirectOleDropTarget> dropTarget_;
  QMetaObject::Connection ownerGone_;
  bool grabbing_ = false;
  QPixmap backdrop_;
};

}  // namespace velto::toolkit
