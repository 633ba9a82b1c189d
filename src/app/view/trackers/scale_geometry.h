#pragma once

#include <QPoint>

#include "app/view/trackers/edge_rect.h"

// The eight resize handles of a selection frame, numbered as the annotation objects' hit test numbers them.
enum class ResizeHandle : int {
  kTopLeft = 0,
  kTopRight = 1,
  kBottomRight = 2,
  kBottomLeft = 3,
  kTop = 4,
  kRight = 5,
  kBottom = 6,
  kLeft = 7,
};

inline bool IsCornerHandle(ResizeHandle handle) { return static_cast<int>(handle) <= 3; }

// Where the handle sits on the rectangle: a corner, or the middle of an edge.
QPoint HandlePoint(const EdgeRect& rect, ResizeHandle handle);

// The rectangle after the handle moved by delta from its place on initial. proportional keeps the aspect of a
// corner drag (the side that changed less follows the other); symmetric moves the opposite edges the other way, so
// the rectangle grows about its centre. The result is not normalised: an edge dragged across its opposite inverts it.
EdgeRect ScaleRect(const EdgeRect& initial, ResizeHandle handle, QPoint delta, bool proportional, bool symmetric);
