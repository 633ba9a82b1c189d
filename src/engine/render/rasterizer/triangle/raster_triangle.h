#pragma once

#include <vector>

// The integer triangles of shaded fills, split into parts with one horizontal edge each. Redaction walks their rows
// too, so the parts and spans are public.

// A part with a horizontal edge: flat-bottom parts have their apex first and y1 = y2, flat-top parts y0 = y1 and
// their apex last. In both, the first of the two vertices on the horizontal edge is the left one.
struct RasterTrianglePart {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int dy = 0;
  int dxA = 0, dxB = 0;

  static RasterTrianglePart make(int x0, int y0, int x1, int y1, int x2, int y2);
  // The part's left and right x at row y, inclusive; no range test.
  void getSpan(int y, int& left, int& right) const;
};

struct RasterTriangle {
  RasterTriangle(int x0, int y0, int x1, int y1, int x2, int y2);

  // False above the first and below the last row.
  bool getSpan(int y, int& left, int& right) const;

  int x0, y0, x1, y1, x2, y2;  // sorted by y
  int yTop;
  int nParts;
  RasterTrianglePart parts[2];
};

// The integer triangles that cover the part of the triangle (ax, ay), (bx, by), (cx, cy) inside the window
// [wx1, wx2] x [wy1, wy2], appended to out. The triangle is cut to the window in doubles before its vertices are
// truncated to integers, so that vertices far outside it, even beyond the range of int, leave the spans inside it
// as they were; a triangle wholly inside gives itself. A vertex that is not finite gives nothing.
void appendClippedTriangles(std::vector<RasterTriangle>& out, double ax, double ay, double bx, double by, double cx,
                            double cy, double wx1, double wy1, double wx2, double wy2);
