#pragma once

#include <QPoint>
#include <QRect>
#include <algorithm>

// A rectangle by its four edges, right and bottom outside it, which may lie inverted while a handle is dragged
// across the opposite edge: QRect would lose the inversion.
struct EdgeRect {
  int left = 0, top = 0, right = 0, bottom = 0;

  static EdgeRect fromRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  // The centre as integer pixels, each coordinate rounded towards zero.
  QPoint centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
  EdgeRect normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  }
  QRect toRect() const {
    const EdgeRect n = normalized();
    return {n.left, n.top, n.right - n.left, n.bottom - n.top};
  }
  friend bool operator==(const EdgeRect&, const EdgeRect&) = default;
};
