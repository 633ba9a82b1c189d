#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/tracker/rubber_band_tracker.h"

class PageWindow;

// Tracks a rubber band in a page window: it captures the mouse for the window, hands the tracker every mouse button,
// move and key event of the application while the tracking runs (none of them reaches a widget or a shortcut), with
// points in the window's client device pixels, and cancels the tracking when the grab is lost: the window is
// deactivated or hidden, a popup opens, another widget takes the mouse, or the window is destroyed. When a cancel
// leaves the left button down, the rest of that press, up to its release, is swallowed too, so the window never
// sees half a click.
class PageTrackingSurface : public QObject, public velto::platform::TrackingSurface {
 public:
  explicit PageTrackingSurface(PageWindow& window);
  ~PageTrackingSurface() override;

  bool beginTracking(velto::platform::RubberBandTracker& tracker) override;
  void endTracking() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool filterMouse(QEvent* event);
  bool filterKey(QEvent* event);
  bool grabWasLost(QObject* watched, QEvent* event) const;

  PageWindow& window_;
  // The widget the window paints into; it goes with the window.
  QPointer<QWidget> widget_;
  velto::platform::RubberBandTracker* tracker_ = nullptr;
  bool captured_ = false;
  // Whether the left button was down at the last mouse event: a cancel then leaves the rest of the press to eat.
  bool leftDown_ = false;
  // The last key event handed on: a window passes its key events on to the focus widget, and the filter sees both.
  const QEvent* lastKey_ = nullptr;
};
