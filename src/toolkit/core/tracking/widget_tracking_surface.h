#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/tracker/rubber_band_tracker.h"

// Tracks a rubber band in a widget: it takes the mouse for the widget, hands the tracker every mouse button, move and
// key event of the application while the tracking runs (none of them reaches a widget or a shortcut), with points in
// the widget's client coordinates, and cancels the tracking when the grab is lost: the widget is hidden or its window
// deactivated, a popup opens, another widget takes the mouse, or the widget is destroyed. When a cancel leaves the
// left button down, the rest of that press, up to its release, is swallowed too, so the widget never sees half a
// click. A window that keeps its own capture and pixels overrides the four pointer functions.
class WidgetTrackingSurface : public QObject, public velto::platform::TrackingSurface {
 public:
  explicit WidgetTrackingSurface(QWidget* widget);
  ~WidgetTrackingSurface() override;

  bool beginTracking(velto::platform::RubberBandTracker& tracker) override;
  void endTracking() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

  virtual void capturePointer();
  virtual void releasePointer();
  virtual bool hasPointer() const;
  // The point the tracker is given for a global screen position.
  virtual QPoint toClient(QPoint global) const;

 private:
  bool filterMouse(QEvent* event);
  bool filterKey(QEvent* event);
  bool grabWasLost(QObject* watched, QEvent* event) const;

  QPointer<QWidget> widget_;
  velto::platform::RubberBandTracker* tracker_ = nullptr;
  bool captured_ = false;
  // Whether the left button was down at the last mouse event: a cancel then leaves the rest of the press to eat.
  bool leftDown_ = false;
  // The last key event handed on: a window passes its key events on to the focus widget, and the filter sees both.
  const QEvent* lastKey_ = nullptr;
};
