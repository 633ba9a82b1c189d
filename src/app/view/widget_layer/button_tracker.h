#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/tracker/rubber_band_tracker.h"

class PageWindow;
class QPainter;

// Follows a press on a button widget until the release, knowing whether the pointer is inside the widget. It draws
// no band: its feedback is state that the widget layer paints (a frame, an outline, an inversion or the pushed
// image, by the widget's highlight mode), so the window shows it only while the pointer is inside.
class CButtonTracker : public velto::platform::RubberBandTracker {
 public:
  // rect: the widget in client pixels; highlight: its H name ("I" when absent or empty).
  CButtonTracker(PageWindow& owner, const QRect& rect, QString highlight, int borderWidth, bool pushButton,
                 QPoint pressed);

  bool IsPressed() const { return pressed_; }
  // Released, with the pointer inside the widget.
  bool ReleasedInside() const { return outcome() == Outcome::kReleased && pressed_; }
  const QRect& Rect() const { return rect_; }
  const QString& HighlightMode() const { return highlight_; }
  // Mode "P" of a push button: keeps the widget's picture as the page shows it, the first time it is asked; the
  // layer asks before it draws its own marks over the page.
  void SavePicture(QPainter& painter);
  // Draws the feedback over the page in the layer's paint.
  void Paint(QPainter& painter);

 protected:
  void onChangedRect(QPoint previousPointer) override;

 private:
  void repaint();

  PageWindow& owner_;
  QRect rect_;
  QString highlight_;
  int borderWidth_;
  bool pushButton_;
  bool pressed_;
  // Mode "P": the widget's picture as it was when the press began, taken at the first paint.
  QImage saved_;
};
