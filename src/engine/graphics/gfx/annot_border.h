#pragma once

#include <array>
#include <vector>

// The border that annotation drawing hands to the interpreter for a link instead of an appearance form. With
// shapes, the border follows them instead of the annotation's rectangle.
struct AnnotBorder {
  enum Style : int { kDashed = 1, kUnderline = 4 };  // any other style is a closed frame

  int style = 0;
  double width = 1;  // nothing is drawn unless it is above 0
  std::vector<double> dash;
  double red = 0, green = 0, blue = 0;  // 0 to 1
  // Quadrilaterals in default user space: four points each, x before y.
  std::vector<std::array<double, 8>> shapes;
};
