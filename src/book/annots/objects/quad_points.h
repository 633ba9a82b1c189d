#pragma once

#include <array>

#include "engine/core/geometry/point.h"

// The corners of a marked word in the order that "QuadPoints" wants (ISO 32000-1, 12.5.6.10): top-left, top-right,
// bottom-left, bottom-right as the text reads. reverse is set for vertical text.
std::array<DPoint, 4> OrderQuadPoints(const std::array<DPoint, 4>& corners, bool reverse);

// Whether the point lies on the left of the directed edge (y axis up), nearly horizontal and nearly vertical edges
// judged by the point's side of their line alone.
bool PointLeftOfEdge(double x1, double y1, double x2, double y2, double px, double py);
