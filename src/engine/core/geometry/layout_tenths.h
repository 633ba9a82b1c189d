#pragma once

#include "engine/core/geometry/number_limits.h"

// The in-place editors lay text out in tenths of a point, as the field appearances do.
inline constexpr double kLayoutUnitsPerPoint = 10;

// A length in points as whole tenths, cut toward zero, the number first held to the document limits so that it
// fits an int.
inline int LayoutTenths(double points) { return static_cast<int>(HeldCoordinate(points) * kLayoutUnitsPerPoint); }
