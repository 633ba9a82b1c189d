#pragma once

#include <algorithm>
#include <cmath>

// The bounds that a document's numbers, and numbers typed over a document, are held to where they come in: inside
// them every appearance, layout and drawing works in tenths of a point, and the products it forms of them, without
// leaving an int.

// The farthest a coordinate is read from the origin (pages end at 14,400 points).
inline constexpr double kMaxDocumentCoordinate = 1e6;
// The largest font size, line width or border width.
inline constexpr double kMaxDocumentSize = 1e4;

// The number held within ±limit; 0 for a number that is not finite.
inline double HeldNumber(double v, double limit) { return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0; }
inline double HeldCoordinate(double v) { return HeldNumber(v, kMaxDocumentCoordinate); }
inline double HeldSize(double v) { return HeldNumber(v, kMaxDocumentSize); }
// A colour component held within 0..1, the range every colour operand is clipped to (ISO 32000-1, 8.6.3); 0 for a
// number that is not finite.
inline double HeldColourComponent(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0; }
