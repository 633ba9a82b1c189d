#pragma once

#include <QRect>

// The layout speaks of rectangles by their edges, with the right and bottom edges outside the rectangle. A QRect made
// by EdgeRect keeps those numbers: x() is the left edge and x() + width() the right one, also before normalising.
inline QRect EdgeRect(int left, int top, int right, int bottom) { return {left, top, right - left, bottom - top}; }
inline int RightEdge(const QRect& r) { return r.x() + r.width(); }
inline int BottomEdge(const QRect& r) { return r.y() + r.height(); }
