/*
 * Routes the capture, its release, the capture test and the conversion of global points to the
 * page window, in place of the base class's own handling.
 */
#include "app/view/trackers/page_tracking_surface.h"

#include "app/view/page_window/page_window.h"

PageTrackingSurface::PageTrackingSurface(PageWindow& window)
    : WidgetTrackingSurface(window.widget()), window_(window) {}

void PageTrackingSurface::capturePointer() { window_.captureMouse(); }

void PageTrackingSurface::releasePointer() { window_.releaseMouseCapture(); }

bool PageTrackingSurface::hasPointer() const { return window_.hasMouseCapture(); }

QPoint PageTrackingSurface::toClient(QPoint global) const { return window_.globalToClient(global); }
