#pragma once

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
