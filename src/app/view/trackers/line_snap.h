#pragma once

#include <QPoint>

// The moving end of a line snapped to the nearest multiple of 45 degrees around the fixed end (window pixels, y
// downwards): horizontal and vertical lines keep the pointer's other coordinate, diagonals keep the pointer's
// distance projected on the axis.
QPoint SnapLineEnd(QPoint fixed, QPoint pointer);
