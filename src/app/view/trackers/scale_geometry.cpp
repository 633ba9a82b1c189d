/*
 * Computes where a handle sits on a rectangle and what rectangle results from dragging it.
 * ScaleRect works on a copy of the initial rectangle in a fixed order: the handle's own edges
 * move, a proportional corner drag then corrects one of them, and a symmetric drag last moves the
 * opposite edges. The correction is written back into dx and dy, so the last step mirrors the
 * corrected movement and not the raw pointer delta.
 */
#include "app/view/trackers/scale_geometry.h"

#include <cmath>

QPoint HandlePoint(const EdgeRect& rect, ResizeHandle handle) {
  const QPoint centre = rect.centre();
  switch (handle) {
    case ResizeHandle::kTopLeft:
      return {rect.left, rect.top};
    case ResizeHandle::kTopRight:
      return {rect.right, rect.top};
    case ResizeHandle::kBottomRight:
      return {rect.right, rect.bottom};
    case ResizeHandle::kBottomLeft:
      return {rect.left, rect.bottom};
    case ResizeHandle::kTop:
      return {centre.x(), rect.top};
    case ResizeHandle::kRight:
      return {rect.right, centre.y()};
    case ResizeHandle::kBottom:
      return {centre.x(), rect.bottom};
    case ResizeHandle::kLeft:
      return {rect.left, centre.y()};
  }
  // Reached only by a value outside the eight enumerators, as every named handle returns above.
  return centre;
}

namespace {

void MoveHandleEdges(EdgeRect& r, ResizeHandle handle, int dx, int dy) {
  switch (handle) {
    case ResizeHandle::kTopLeft:
      r.left += dx, r.top += dy;
      break;
    case ResizeHandle::kTopRight:
      r.right += dx, r.top += dy;
      break;
    case ResizeHandle::kBottomRight:
      r.right += dx, r.bottom += dy;
      break;
    case ResizeHandle::kBottomLeft:
      r.left += dx, r.bottom += dy;
      break;
    case ResizeHandle::kTop:
      r.top += dy;
      break;
    case ResizeHandle::kRight:
      r.right += dx;
      break;
    case ResizeHandle::kBottom:
      r.bottom += dy;
      break;
    case ResizeHandle::kLeft:
      r.left += dx;
      break;
  }
}

// The side that changed less follows the other, so a corner drag keeps the initial aspect. A side of zero length
// has no aspect to keep: the rectangle is left as the pointer made it.
void KeepAspect(EdgeRect& r, const EdgeRect& initial, ResizeHandle handle, int& dx, int& dy) {
  const int w0 = initial.width();
  const int h0 = initial.height();
  if (w0 == 0 || h0 == 0) return;
  const double rx = static_cast<double>(r.width()) / w0;
  const double ry = static_cast<double>(r.height()) / h0;
  // The side further from its initial length leads; on a tie the width follows. Example: 100 by 40
  // dragged to 150 by 45 gives rx 1.5 and ry 1.125, so the height follows with grow = 40 * 1.5 -
  // 40 = 20, and dy changes from 5 to 20.
  const bool heightFollows = std::abs(ry - 1) < std::abs(rx - 1);
  const bool leftEdge = handle == ResizeHandle::kTopLeft || handle == ResizeHandle::kBottomLeft;
  const bool topEdge = handle == ResizeHandle::kTopLeft || handle == ResizeHandle::kTopRight;
  if (heightFollows) {
    const int grow = static_cast<int>(h0 * rx - h0);
    // Growing at the top means a smaller top value, hence the turned sign. The edge is then set
    // from initial, which replaces the pointer's movement instead of adding to it.
    dy = topEdge ? -grow : grow;
    (topEdge ? r.top : r.bottom) = (topEdge ? initial.top : initial.bottom) + dy;
  } else {
    const int grow = static_cast<int>(w0 * ry - w0);
    dx = leftEdge ? -grow : grow;
    (leftEdge ? r.left : r.right) = (leftEdge ? initial.left : initial.right) + dx;
  }
}

// Each opposite edge moves by the same amount the other way, so the size changes twice: the right
// edge going 10 to the right takes the left edge 10 to the left, 20 wider in all.
void MoveOppositeEdges(EdgeRect& r, ResizeHandle handle, int dx, int dy) {
  switch (handle) {
    case ResizeHandle::kTopLeft:
      r.right -= dx, r.bottom -= dy;
      break;
    case ResizeHandle::kTopRight:
      r.left -= dx, r.bottom -= dy;
      break;
    case ResizeHandle::kBottomRight:
      r.left -= dx, r.top -= dy;
      break;
    case ResizeHandle::kBottomLeft:
      r.right -= dx, r.top -= dy;
      break;
    case ResizeHandle::kTop:
      r.bottom -= dy;
      break;
    case ResizeHandle::kRight:
      r.left -= dx;
      break;
    case ResizeHandle::kBottom:
      r.top -= dy;
      break;
    case ResizeHandle::kLeft:
      r.right -= dx;
      break;
  }
}

}  // namespace

EdgeRect ScaleRect(const EdgeRect& initial, ResizeHandle handle, QPoint delta, bool proportional, bool symmetric) {
  EdgeRect r = initial;
  int dx = delta.x();
  int dy = delta.y();
  MoveHandleEdges(r, handle, dx, dy);
  // An edge handle changes one side only, so proportional has no effect on it.
  if (proportional && IsCornerHandle(handle)) KeepAspect(r, initial, handle, dx, dy);
  if (symmetric) MoveOppositeEdges(r, handle, dx, dy);
  return r;
}
