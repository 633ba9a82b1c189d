#pragma once

#include <QCursor>

// The cursors of the program's resources that the page windows show, by resource id.
inline constexpr int kMoveCursor = 139;

// The cursor of that id; the arrow for an id the program has no cursor for.
inline QCursor ResourceCursor(int id) {
  switch (id) {
    case kMoveCursor:
      // A piece or page being moved.
      return QCursor(Qt::SizeAllCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}
