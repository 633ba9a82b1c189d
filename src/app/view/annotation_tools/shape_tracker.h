#pragma once

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <functional>
#include <vector>

#include "app/view/trackers/book_tracker.h"

// The figure a creation tool's rubber band shows while the user drags it out.
enum class BandShape { kRectangle, kEllipse, kLine, kPolyline };

// The end of a square dragged from start towards pointer: both sides take the mean of the drag's two distances.
QPoint SquareEnd(QPoint start, QPoint pointer);

// What a creation tool shows while a drag runs: the figure from start to end, or the polyline of points, drawn in
// exclusive-or with a 5-pixel hatched pen over a background colour (brown for the annotation tools), so it shows on
// any page.
struct BandFeedback {
  static constexpr QColor kAnnotationBackground{152, 78, 22};

  BandShape shape = BandShape::kRectangle;
  QColor background = kAnnotationBackground;
  QPoint start;
  QPoint end;
  std::vector<QPoint> points;

  void paint(QPainter& painter) const;
  // The client area the paint covers, the pen included.
  QRect bounds() const;
};

// The rubber band of the rectangle, ellipse, line, redaction, text box and stamp tools. It has moved once the
// pointer left the pressed point; with Shift held a rectangle or ellipse stays a square and a line snaps to the
// nearest multiple of 45 degrees. The owner shows feedback() in its paint and is asked to repaint after each step.
class CShapeTracker : public BookTracker {
 public:
  CShapeTracker(PageWindow& window, CPDFBook* book, BandShape shape, QPoint pressed,
                std::function<void()> feedbackChanged, QColor background = BandFeedback::kAnnotationBackground);

  bool moved() const { return moved_; }
  QPoint startPoint() const { return feedback_.start; }
  // After the Shift rule.
  QPoint endPoint() const { return feedback_.end; }
  const BandFeedback& feedback() const { return feedback_; }

 protected:
  void followPointer(QPoint previous) override;

 private:
  BandFeedback feedback_;
  bool moved_ = false;
  std::function<void()> feedbackChanged_;
};

// The ink tool's rubber band: every point the pointer passes, the pressed point first. It has moved once the
// pointer went more than 4 pixels from the pressed point on either axis.
class CInkTracker : public BookTracker {
 public:
  static constexpr int kStartThreshold = 4;

  CInkTracker(PageWindow& window, CPDFBook* book, QPoint pressed, std::function<void()> feedbackChanged,
              QColor background = BandFeedback::kAnnotationBackground);

  bool moved() const { return moved_; }
  const std::vector<QPoint>& points() const { return feedback_.points; }
  const BandFeedback& feedback() const { return feedback_; }

 protected:
  void followPointer(QPoint previous) override;

 private:
  BandFeedback feedback_;
  bool moved_ = false;
  std::function<void()> feedbackChanged_;
};
