#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <string>
#include <vector>

#include "app/view/trackers/book_tracker.h"

class Link;

// The pressed look of a link while the left button is down on it, by the link annotation's highlight mode: "I"
// inverts the link (also when the annotation names none), "O" outlines it, "P" pushes it in (its picture moves down
// and right inside a bevel), "N" and a rendition link show nothing. The look is shown while the pointer is over the
// link and goes away when it leaves. Afterwards inside() says whether the button went up over the link: a click.
// A cancelled press (Escape, the right button, a lost grab) is no click.
//
// The tracker copies what it needs of the link, so the page's links may be rebuilt while it runs. The owner paints
// the look by calling paint() while the tracker lives.
class CLinkTracker : public BookTracker {
 public:
  CLinkTracker(PageWindow& window, CPDFBook* book, const Link& link, int page);
  ~CLinkTracker() override;

  bool inside() const { return inside_; }
  int page() const { return page_; }
  const std::string& highlightMode() const { return mode_; }
  int borderWidth() const { return borderWidth_; }
  QRect windowRect() const { return windowRect_; }
  const std::vector<QPoint>& quadPoints() const { return quads_; }

  // Draws the pressed look while the pointer is over the link; nothing otherwise.
  void paint(QPainter& painter) const;

 protected:
  void followPointer(QPoint previous) override;
  void onTrackingEnded() override;

 private:
  void readAnnotation(int annotNumber);
  void setInside(bool inside);
  void invalidate() const;
  void paintPushed(QPainter& painter) const;

  int page_;
  std::string mode_ = "I";
  int borderWidth_ = 1;
  QRect windowRect_;
  std::vector<QPoint> quads_;
  QPainterPath quadArea_;
  bool inside_ = true;
};
