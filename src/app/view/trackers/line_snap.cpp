/*
 * Snaps by rounding the line's angle to one of eight sectors and rebuilding the end from that
 * sector.
 */
#include "app/view/trackers/line_snap.h"

#include <cmath>
#include <numbers>

#include "engine/core/geometry/angle.h"

// For an offset of (100, 80) the angle is 38 degrees and (38 + 23) / 45 gives sector 1; the length
// 128 times cos 45 is 90, so the end lies (90, 90) from the fixed one. At 350 degrees the division
// gives 8, which % 8 turns back to 0.
QPoint SnapLineEnd(QPoint fixed, QPoint pointer) {
  const int dx = pointer.x() - fixed.x();
  const int dy = pointer.y() - fixed.y();
  if (dx == 0) return {fixed.x(), pointer.y()};
  if (dy == 0) return {pointer.x(), fixed.y()};
  const double radians = TAngle::FromVector(dx, dy).angle;
  const int degrees = static_cast<int>(radians / std::numbers::pi * 180 + 360) % 360;
  // Sectors of 45 degrees centred on the axes and diagonals: 0 is east, counting clockwise on the screen.
  const int sector = ((degrees + 23) / 45) % 8;
  const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  const int w = std::abs(static_cast<int>(std::cos(sector * std::numbers::pi / 4) * length));
  switch (sector) {
    case 0:
    case 4:
      return {pointer.x(), fixed.y()};
    case 2:
    case 6:
      return {fixed.x(), pointer.y()};
    case 1:
      return {fixed.x() + w, fixed.y() + w};
    case 3:
      return {fixed.x() - w, fixed.y() + w};
    case 5:
      return {fixed.x() - w, fixed.y() - w};
    default:
      return {fixed.x() + w, fixed.y() - w};
  }
}
