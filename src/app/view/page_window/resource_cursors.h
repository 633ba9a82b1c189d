#pragma once

#include <QCursor>

// The cursors of the program's resources that the page windows show, by resource id.
inline constexpr int kMoveCursor = 139;
// A link under the pointer in the link-editing tool.
inline constexpr int kLinkCursor = 497;
// The resize handles of a selected link: the two diagonals, then the vertical and horizontal edges.
inline constexpr int kResizeFallingCursor = 30983;
inline constexpr int kResizeRisingCursor = 30984;
inline constexpr int kResizeVerticalCursor = 30985;
inline constexpr int kResizeHorizontalCursor = 30986;

// The cursor of that id; the arrow for an id the program has no cursor for.
inline QCursor ResourceCursor(int id) {
  switch (id) {
    case kMoveCursor:
      // A piece or page being moved.
      return QCursor(Qt::SizeAllCursor);
    case kLinkCursor:
      return QCursor(Qt::PointingHandCursor);
    case kResizeFallingCursor:
      return QCursor(Qt::SizeFDiagCursor);
    case kResizeRisingCursor:
      return QCursor(Qt::SizeBDiagCursor);
    case kResizeVerticalCursor:
      return QCursor(Qt::SizeVerCursor);
    case kResizeHorizontalCursor:
      return QCursor(Qt::SizeHorCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}
