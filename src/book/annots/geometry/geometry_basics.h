#pragma once

#include "engine/core/geometry/angle.h"
#include "engine/core/geometry/matrix.h"
#include "engine/core/geometry/point.h"
#include "engine/core/geometry/rect.h"

// The point and rectangle operations that the path geometry shares. Boxes are grown from single-precision values
// where noted: they only prune searches, and the expected boxes of the combination depend on that rounding.

// Exactly 0 for equal points.
double PointDistance(DPoint a, DPoint b);
// a + (b - a) * t.
DPoint PointLerp(double t, DPoint a, DPoint b);
// The direction from a to b.
TAngle VectorAngle(DPoint a, DPoint b);
bool IsFinitePoint(DPoint p);
// The distance from p to the segment a-b, and the relative place along it of the foot of p (below 0 or above 1
// beyond an end, 0 when a = b), both by projection onto the segment. A foot computed from the line's equation can
// miss an axis-parallel segment's zero-width box by a rounding step and then measure to an end instead.
double SegmentDistance(DPoint p, DPoint a, DPoint b);
double SegmentFootParameter(DPoint p, DPoint a, DPoint b);

// The box of four points, starting from the first.
DRect DRectOfPoints(DPoint a, DPoint b, DPoint c, DPoint d);
// Moves at most one edge per axis outwards to (x, y); the box must already hold a point.
void DRectExtendByPoint(DRect& box, float x, float y);
// Grows the box by the whole of w (or h) where it is narrower than that.
void DRectEnsureMinSize(DRect& box, float w, float h);
// dst takes src when it is a single point, else grows to hold src.
void DRectUnionInto(const DRect& src, DRect& dst);
// The box of the mapped corners, at least 1 x 1.
DRect DRectTransformBounds(const DRect& rect, const TMatrix2& matrix);

// The overlap of a and b; x2 <= x1 or y2 <= y1 means they do not overlap.
DRect DRectIntersectionOf(const DRect& a, const DRect& b);
// a lies inside b, edges included.
bool DRectIsInside(const DRect& a, const DRect& b);
DRect DRectUnionOf(const DRect& a, const DRect& b);
