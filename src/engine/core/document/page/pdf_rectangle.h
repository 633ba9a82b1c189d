#pragma once

#include <algorithm>

// A rectangle in PDF user space, in points. Once read from a file, x1 <= x2 and y1 <= y2.
struct PDFRectangle {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  // Clamps the corners into r.
  void clipTo(const PDFRectangle& r) {
    x1 = std::clamp(x1, r.x1, r.x2);
    x2 = std::clamp(x2, r.x1, r.x2);
    y1 = std::clamp(y1, r.y1, r.y2);
    y2 = std::clamp(y2, r.y1, r.y2);
  }

  friend bool operator==(const PDFRectangle&, const PDFRectangle&) = default;
};
