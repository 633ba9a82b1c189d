#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/tracker/rubber_band_tracker.h"

namespace velto::app {

// Tracks a rubber band in a widget: it grabs the mouse for the widget, hands the tracker every mouse button, move
// and key event of the application while the tracking runs (none of them reaches a widget or a shortcut), and
// cancels the tracking when the grab is lost: the window is deactivated or hidden, a popup opens, another widget
// takes the mouse, or the widget is destroyed. When a cancel leaves the left button down, the rest of that press,
// up to its release, is swallowed too, so the window never sees half a click.
class WidgetTrackingSurface : public QObject, public velto::platform::TrackingSurface {
 public:
  explicit WidgetTrackingSurface(QWidget* widget);
  ~WidgetTrackingSurface() override;

  bool beginTracking(velto::platform::RubberBandTracker& tracker) override;
  void endTracking() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool filterMouse(QEvent* event);
  bool filterKey(QEvent* event);
  bool grabWasLost(QObject* watched, QEvent* event) const;

  QPointer<QWidget> widget_;
  velto::platform::RubberBandTracker* tracker_ = nullptr;
  bool grabbed_ = false;
  // The last key event handed on: a window passes its key events on to the focus widget, and the filter sees both.
  const QEvent* lastKey_ = nullptr;
};

}  // namespace velto::app
