/*
 * Keeps a flag for whether the pointer is inside the widget and turns it into repaint requests and
 * a drawn highlight. The constructor and onChangedRect set the flag and invalidate the widget's
 * area without drawing; the look appears when Paint is called. For mode "P" SavePicture has to run
 * before Paint, which draws the moved picture only if one has been kept.
 */
#include "app/view/widget_layer/button_tracker.h"

#include <QPainter>
#include <algorithm>

#include "app/view/page_window/page_window.h"
#include "app/view/widget_layer/widget_layer.h"

namespace {

// The widget with a margin.
constexpr int kFrameMargin = 1;
// The pushed image moves this far right and down.
constexpr int kPushOffset = 2;

}  // namespace

CButtonTracker::CButtonTracker(PageWindow& owner, const QRect& rect, QString highlight, int borderWidth,
                               bool pushButton, QPoint pressed)
    : owner_(owner),
      rect_(rect),
      highlight_(highlight.isEmpty() ? QStringLiteral("I") : std::move(highlight)),
      borderWidth_(std::max(0, borderWidth)),
      pushButton_(pushButton),
      pressed_(rect.contains(pressed)) {
  repaint();
}

void CButtonTracker::onChangedRect(QPoint previousPointer) {
  (void)previousPointer;
  const bool inside = rect_.contains(pointer());
  // Only crossing the widget's edge asks for a repaint; steps that stay on one side change nothing
  // on the screen.
  if (inside == pressed_) return;
  pressed_ = inside;
  repaint();
}

void CButtonTracker::repaint() { owner_.invalidateClient(WidgetRepaintArea(rect_)); }

void CButtonTracker::SavePicture(QPainter& painter) {
  if (highlight_ != QLatin1String("P") || !pushButton_ || !saved_.isNull()) return;
  // The copy needs a painter that draws on a QImage. On another device saved_ stays null, and
  // Paint draws the bevel without the moved picture.
  if (auto* image = dynamic_cast<QImage*>(painter.device()))
    saved_ = image->copy(rect_.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin));
}

void CButtonTracker::Paint(QPainter& painter) {
  const QRect framed = rect_.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin);
  if (!pressed_) return;
  painter.save();
  painter.setBrush(Qt::NoBrush);
  if (!pushButton_) {
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1));
    // A one-pixel pen makes drawRect cover one pixel more than the width and height given, so the
    // right and bottom are pulled in by one.
    painter.drawRect(framed.adjusted(0, 0, -1, -1));
  } else if (highlight_ == QLatin1String("O")) {
    // The border width rounded up to an even number; no border gives the thinnest pen there is.
    const int width = (borderWidth_ + 1) / 2 * 2;
    // A border of 3 gives (3 + 1) / 2 * 2 = 4 and a border of 1 gives 2. Width 0 is Qt's cosmetic
    // pen, one pixel wide.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The line's middle, so that it lies within the widget; a one-pixel line runs through the pixels' centres.
    const qreal inset = width == 0 ? 0.5 : width / 2.0;
    // With width 4 the inset is 2, so the outer side of the line falls on the widget's edge.
    painter.drawRect(QRectF(rect_).adjusted(inset, inset, -inset, -inset));
  } else if (highlight_ == QLatin1String("I")) {
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(rect_, Qt::white);
  } else if (highlight_ == QLatin1String("P") && rect_.width() > 2 && rect_.height() > 2) {
    // The moved picture is as large as the frame; without the clip it would spill 2 pixels over
    // the right and bottom.
    painter.setClipRect(framed);
    if (!saved_.isNull()) painter.drawImage(framed.topLeft() + QPoint(kPushOffset, kPushOffset), saved_);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(rect_.topLeft(), rect_.bottomLeft());
    painter.drawLine(rect_.topLeft(), rect_.topRight());
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(rect_.bottomLeft(), rect_.bottomRight());
    painter.drawLine(rect_.topRight(), rect_.bottomRight());
  }
  painter.restore();
}
