#pragma once

#include "engine/core/geometry/point.h"

// A 2x2 matrix: (x, y) maps to (a x + c y, b x + d y).
struct TMatrix2 {
  double a = 1, b = 0, c = 0, d = 1;

  // This becomes this x other: this applied first, then other.
  void Multiply(const TMatrix2& other);
};

// A counter-clockwise rotation with the y axis up.
TMatrix2 MakeRotationMatrix(double angle);
DPoint TransformPoint(double x, double y, const TMatrix2& m);
