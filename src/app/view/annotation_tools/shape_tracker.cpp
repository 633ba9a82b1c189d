/*
 * Follows the pointer during a creation drag and paints the figure being drawn. On a pointer step
 * a tracker updates its BandFeedback and calls the callback it was given, from which the tool can
 * have the band repainted. The shape tracker keeps just a start and an end, corrected for Shift,
 * while the ink tracker collects a growing list of points.
 */
#include "app/view/annotation_tools/shape_tracker.h"

#include <QBrush>
#include <QPen>
#include <cstdlib>

#include "app/view/trackers/line_snap.h"

namespace {

constexpr int kBandPenWidth = 5;

}  // namespace

// From (10, 10) to (40, -10) the distances are 30 and 20, so the side is 25 and the end is (35,
// -15). A distance of zero counts as positive, so a drag straight to the left opens the square
// downwards.
QPoint SquareEnd(QPoint start, QPoint pointer) {
  const int dx = pointer.x() - start.x();
  const int dy = pointer.y() - start.y();
  const int d = (std::abs(dx) + std::abs(dy)) / 2;
  return {start.x() + (dx < 0 ? -d : d), start.y() + (dy < 0 ? -d : d)};
}

void BandFeedback::paint(QPainter& painter) const {
  const bool polyline = shape == BandShape::kPolyline;
  // A polyline needs two points and the other figures a real extent; otherwise there is nothing to
  // paint.
  if (polyline ? points.size() < 2 : start == end) return;
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  // A pen's pattern leaves its gaps alone whatever the background mode, and black changes nothing in
  // exclusive-or: the hatch itself takes the background colour, so the band shows on white pages too.
  painter.setPen(QPen(QBrush(background, Qt::BDiagPattern), kBandPenWidth));
  const QRect box = QRect(start, end).normalized();
  switch (shape) {
    case BandShape::kRectangle:
      painter.drawRect(box);
      break;
    case BandShape::kEllipse:
      painter.drawEllipse(box);
      break;
    case BandShape::kLine:
      painter.drawLine(start, end);
      break;
    case BandShape::kPolyline:
      painter.drawPolyline(points.data(), static_cast<int>(points.size()));
      break;
  }
  painter.restore();
}

QRect BandFeedback::bounds() const {
  QRect box = QRect(start, end).normalized();
  // Each point enters as a 1 by 1 rectangle, because united() ignores a null one. The other
  // figures have no points and skip this.
  for (const QPoint& p : points) box = box.united(QRect(p, QSize(1, 1)));
  return box.adjusted(-kBandPenWidth, -kBandPenWidth, kBandPenWidth, kBandPenWidth);
}

CShapeTracker::CShapeTracker(PageWindow& window, CPDFBook* book, BandShape shape, QPoint pressed,
                             std::function<void()> feedbackChanged, QColor background)
    : BookTracker(window, book), feedbackChanged_(std::move(feedbackChanged)) {
  feedback_.shape = shape;
  feedback_.background = background;
  feedback_.start = feedback_.end = pressed;
}

void CShapeTracker::followPointer(QPoint /*previous*/) {
  // Once the drag has moved, coming back to the pressed point is followed too, so the band shrinks
  // instead of freezing.
  if (!moved_ && !BeyondThreshold(pointer(), feedback_.start, 0)) return;
  moved_ = true;
  QPoint end = pointer();
  // Shift is read at each step, so pressing or releasing it mid-drag takes effect with the next
  // movement.
  if (modifiers().testFlag(Qt::ShiftModifier)) {
    end = feedback_.shape == BandShape::kLine ? SnapLineEnd(feedback_.start, end) : SquareEnd(feedback_.start, end);
  }
  feedback_.end = end;
  if (feedbackChanged_) feedbackChanged_();
}

CInkTracker::CInkTracker(PageWindow& window, CPDFBook* book, QPoint pressed, std::function<void()> feedbackChanged,
                         QColor background)
    : BookTracker(window, book), feedbackChanged_(std::move(feedbackChanged)) {
  feedback_.shape = BandShape::kPolyline;
  feedback_.background = background;
  feedback_.start = feedback_.end = pressed;
  feedback_.points.push_back(pressed);
}

void CInkTracker::followPointer(QPoint /*previous*/) {
  // The threshold decides only moved(): points are recorded from the first step, so a stroke keeps
  // its beginning. Pressed at x = 100, the drag counts as moved at 105, not at 104.
  if (!moved_ && BeyondThreshold(pointer(), feedback_.start, kStartThreshold)) moved_ = true;
  // back() is valid because the constructor stores the pressed point first; repeated positions are
  // dropped.
  if (pointer() == feedback_.points.back()) return;
  feedback_.points.push_back(pointer());
  feedback_.end = pointer();
  if (feedbackChanged_) feedbackChanged_();
}
