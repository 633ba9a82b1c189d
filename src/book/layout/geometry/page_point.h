#pragma once

// A point of one page's space (points, y upwards). As an input to a hit test, the page says which page to take.
struct PagePoint {
  int page = 0;
  double x = 0;
  double y = 0;
};

// A rectangle of one page's space, x1 <= x2 and y1 <= y2 once normalised.
struct PageRect {
  int page = 0;
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};
