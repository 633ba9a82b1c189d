/*
 * Composes 2x2 matrices and applies them to points treated as row vectors.
 */
#include "engine/core/geometry/matrix.h"

#include <cmath>

void TMatrix2::Multiply(const TMatrix2& o) {
  // The copy keeps the old entries readable while the fields are overwritten.
  const TMatrix2 m = *this;
  a = m.a * o.a + m.b * o.c;
  b = m.a * o.b + m.b * o.d;
  c = m.c * o.a + m.d * o.c;
  d = m.c * o.b + m.d * o.d;
}

TMatrix2 MakeRotationMatrix(double angle) {
  const double cosine = std::cos(angle), sine = std::sin(angle);
  return {cosine, sine, -sine, cosine};
}

DPoint TransformPoint(double x, double y, const TMatrix2& m) { return {m.a * x + m.c * y, m.b * x + m.d * y}; }
