#pragma once

#include <QRect>

class QPainter;

// The edges of the pages below the current one, drawn beside the page or spread of the page modes so that the book
// looks as thick as it is: 0.1152 pixels a page at 100 %, the whole stack at most 50 pixels.
struct VolumeEffect {
  int pageCount = 0;
  int spreadStart = 0;
  int zoomPercent = 100;
  bool stacked = false;      // the spread's pages lie top and bottom
  bool rightToLeft = false;  // the spread's later page is on the left

  // The single-page view: the stack to the right and below L, with a line where the current page lies.
  void DrawSinglePage(QPainter& painter, const QRect& bounds) const;
  // The two-page view: a stack on each side that has pages beyond it; first and second are the spread's slots in
  // reading order of the screen (left or top, then right or bottom).
  void DrawSpread(QPainter& painter, const QRect& first, const QRect& second) const;
  // The thickness of one page in pixels at 100 %.
  double PageThickness() const;

 private:
  void StackBefore(QPainter& painter, const QRect& slot, double thickness) const;
  void StackAfter(QPainter& painter, const QRect& slot, double thickness) const;
};
