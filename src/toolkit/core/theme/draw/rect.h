#pragma once

#include <QRect>

// Rectangles in the themes' drawing code are written by their edges, right and bottom exclusive, as the painters'
// geometry is stated; these helpers convert to and from QRect.
namespace velto::toolkit {

inline QRect fromEdges(int left, int top, int right, int bottom) {
  return QRect(left, top, right - left, bottom - top);
}
inline int rightEdge(const QRect& r) { return r.x() + r.width(); }
inline int bottomEdge(const QRect& r) { return r.y() + r.height(); }
inline bool isEmptyRect(const QRect& r) { return r.width() <= 0 || r.height() <= 0; }
// Grows (or with negative values shrinks) by dx on the left and right and dy on the top and bottom.
inline QRect inflated(const QRect& r, int dx, int dy) { return r.adjusted(-dx, -dy, dx, dy); }
inline QRect deflated(const QRect& r, int dx, int dy) { return r.adjusted(dx, dy, -dx, -dy); }
inline QRect normalised(const QRect& r) { return r.normalized(); }

}  // namespace velto::toolkit
