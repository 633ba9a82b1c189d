#pragma once

#include <QPainterPath>
#include <QRectF>

#include "engine/canvas/path/canvas_path.h"

// An axis-aligned rectangle less than two pixels across one way, with its box: filled as one crisp line.
bool canvasThinRect(const CanvasPath& path, QRectF* box);
// Whether two contours of a glyph partly overlap (neither holds the other nor lies apart from it).
bool canvasHasOverlappingSubpaths(const QPainterPath& path);
