#pragma once

#include "toolkit/core/tracking/widget_tracking_surface.h"

class PageWindow;

// Tracks a rubber band in a page window, through the window's own mouse capture and with points in the window's
// client device pixels.
class PageTrackingSurface : public WidgetTrackingSurface {
 public:
  explicit PageTrackingSurface(PageWindow& window);
  // Ends a running tracking here, while the window's own capture can still be given back.
  ~PageTrackingSurface() override { endTracking(); }

 protected:
  void capturePointer() override;
  void releasePointer() override;
  bool hasPointer() const override;
  QPoint toClient(QPoint global) const override;

 private:
  PageWindow& window_;
};
