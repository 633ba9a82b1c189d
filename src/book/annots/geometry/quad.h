#pragma once

#include "engine/core/geometry/point.h"
#include "engine/core/geometry/rect.h"

// A quadrilateral, as a redaction area's QuadPoints give it, with its bounding box. Edges run p0-p1, p1-p2, p2-p3
// and p3-p0; the corners may run either way round.
class TQuad {
 public:
  // Copies four points, or sets all of them to zero for null.
  void Init(const DPoint* points);
  void UpdateBounds();

  // The rectangle lies inside the quadrilateral.
  static bool ContainsRect(const TQuad& quad, const DRect& rect);
  // An edge of the quadrilateral crosses an edge of the rectangle.
  static bool EdgesCrossRect(const DRect& rect, const TQuad& quad);
  // Whether only the first edge is horizontal or vertical: such a quadrilateral is judged by its box.
  bool IsAxisParallel() const;

  DPoint p0, p1, p2, p3;
  DRect box;
};

// The rectangle and the quadrilateral meet; touching counts.
bool QuadIntersectsRect(const DRect& rect, const TQuad& quad);
