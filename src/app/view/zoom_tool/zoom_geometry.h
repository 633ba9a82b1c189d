#pragma once

#include <QRect>
#include <QSize>

// A click of the zoom-in tool asks for a fifth more, one of the zoom-out tool a fifth less; the page window clamps.
int ZoomInClick(int zoomPercent);
int ZoomOutClick(int zoomPercent);

// The zoom at which the window rectangle, now shown at zoomPercent, fills a client area of the given size. A band
// flat on one axis is fitted by its other side alone; an empty one keeps the zoom.
int ZoomForWindowRect(int zoomPercent, QSize client, const QRect& rect);
