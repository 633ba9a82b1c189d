#pragma once

#include <array>
#include <vector>

class Dict;

// How an annotation's border is drawn: from BS or Border, with the colour of C. Owned by its annotation.
struct AnnotBorderStyle {
  enum Type : int { kSolid = 0, kDashed = 1, kBeveled = 2, kInset = 3, kUnderlined = 4 };

  int type = kSolid;
  double width = 1;
  // Dash lengths; empty when the style names none.
  std::vector<double> dash;
  double r = 0, g = 0, b = 0;  // 0 to 1
  // C was an empty array: the border is transparent and links draw none.
  bool transparent = false;
  // Links only: the quadrilaterals of QuadPoints, eight numbers each (x1 y1 x2 y2 x3 y3 x4 y4).
  std::vector<std::array<double, 8>> quads;
};

// The border of an annotation dictionary: BS, else Border (ISO 32000-1, 12.5.4), and the colour C; no
// quadrilaterals.
AnnotBorderStyle readAnnotBorderStyle(const Dict& dict);
