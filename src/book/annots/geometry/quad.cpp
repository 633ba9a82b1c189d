/*
 * Keeps a quadrilateral's corners together with their bounding box and tests it against
 * rectangles. One whose first edge is horizontal or vertical is judged by the box alone; for
 * others, the corners and edges are tested as well. The box must match the corners, so
 * UpdateBounds has to follow a change made to a corner outside Init.
 */
#include "book/annots/geometry/quad.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "book/layout/selection/text_selection.h"
#include "engine/core/geometry/line.h"

void TQuad::Init(const DPoint* points) {
  if (points) {
    p0 = points[0];
    p1 = points[1];
    p2 = points[2];
    p3 = points[3];
  } else {
    p0 = p1 = p2 = p3 = DPoint{};
  }
  UpdateBounds();
}

void TQuad::UpdateBounds() {
  box = {std::min({p0.x, p1.x, p2.x, p3.x}), std::min({p0.y, p1.y, p2.y, p3.y}), std::max({p0.x, p1.x, p2.x, p3.x}),
         std::max({p0.y, p1.y, p2.y, p3.y})};
}

// One matching coordinate is enough: (0, 0) to (10, 0.0005) passes as horizontal. A quadrilateral
// of four zero points passes too.
bool TQuad::IsAxisParallel() const { return std::fabs(p0.x - p1.x) <= 0.001 || std::fabs(p0.y - p1.y) <= 0.001; }

bool TQuad::ContainsRect(const TQuad& quad, const DRect& rect) {
  if (quad.IsAxisParallel()) {
    return rect.x1 >= quad.box.x1 && rect.y1 >= quad.box.y1 && rect.x2 <= quad.box.x2 && rect.y2 <= quad.box.y2;
  }
  // The inner side of a clockwise quadrilateral is the right of its edges: test it against the reversed edges, so an
  // area inside a clockwise erase quadrilateral counts as inside too.
  const double twiceArea =
      (quad.p0.x * quad.p1.y - quad.p1.x * quad.p0.y) + (quad.p1.x * quad.p2.y - quad.p2.x * quad.p1.y) +
      (quad.p2.x * quad.p3.y - quad.p3.x * quad.p2.y) + (quad.p3.x * quad.p0.y - quad.p0.x * quad.p3.y);
  std::array<DPoint, 4> corners{quad.p0, quad.p1, quad.p2, quad.p3};
  // The sum is positive for (0, 0), (1, 0), (1, 1), (0, 1), where it is 2, and -2 for the reverse
  // order. Reversing brings both to one direction, so a single side value serves below.
  if (twiceArea < 0) std::reverse(corners.begin(), corners.end());
  const std::array<TLineSeg, 4> edges{TLineSeg(corners[0].x, corners[0].y, corners[1].x, corners[1].y),
                                      TLineSeg(corners[1].x, corners[1].y, corners[2].x, corners[2].y),
                                      TLineSeg(corners[2].x, corners[2].y, corners[3].x, corners[3].y),
                                      TLineSeg(corners[3].x, corners[3].y, corners[0].x, corners[0].y)};
  const std::array<DPoint, 4> rectCorners{DPoint{rect.x1, rect.y1}, DPoint{rect.x2, rect.y1}, DPoint{rect.x2, rect.y2},
                                          DPoint{rect.x1, rect.y2}};
  for (const DPoint& corner : rectCorners) {
    for (const TLineSeg& edge : edges) {
      // One corner on the wrong side of one edge settles it. Testing against each edge in turn
      // presumes a convex quadrilateral.
      if (edge.Classify(corner.x, corner.y) != 1) return false;
    }
  }
  return true;
}

// Finds no crossing when one shape lies wholly within the other, so containment needs a test of
// its own.
bool TQuad::EdgesCrossRect(const DRect& rect, const TQuad& quad) {
  const std::array<TLineSeg, 4> rectEdges{
      TLineSeg(rect.x1, rect.y1, rect.x2, rect.y1), TLineSeg(rect.x2, rect.y1, rect.x2, rect.y2),
      TLineSeg(rect.x2, rect.y2, rect.x1, rect.y2), TLineSeg(rect.x1, rect.y2, rect.x1, rect.y1)};
  // The first corner is repeated so that the closing edge p3-p0 comes out of the same loop.
  const std::array<DPoint, 5> corners{quad.p0, quad.p1, quad.p2, quad.p3, quad.p0};
  for (int i = 0; i < 4; ++i) {
    const TLineSeg edge(corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y);
    for (const TLineSeg& side : rectEdges) {
      if (edge.IntersectsSegment(side)) return true;
    }
  }
  return false;
}

bool QuadIntersectsRect(const DRect& rect, const TQuad& quad) {
  const DRect& box = quad.box;
  // Strict comparisons reject only a real gap, so shapes that share an edge or corner meet.
  if (quad.IsAxisParallel()) return !(rect.x1 > box.x2 || rect.x2 < box.x1 || rect.y1 > box.y2 || rect.y2 < box.y1);
  if (!DRectIntersects(rect, box)) return false;
  return DRectContainsRect(box, rect) || TQuad::ContainsRect(quad, rect) || TQuad::EdgesCrossRect(rect, quad);
}
