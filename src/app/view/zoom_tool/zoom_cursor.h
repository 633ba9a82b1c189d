#pragma once

#include <QCursor>

// The magnifying glass of the zoom tools, with a plus for zooming in and a minus for zooming out.
QCursor ZoomCursor(bool zoomIn);
