#pragma once

#include "engine/core/document/page/pdf_rectangle.h"
#include "engine/core/geometry/rect.h"

// Text space is what the text device sees: points, origin at the top-left corner of the page's crop box as turned by
// the page's own rotation, y growing downwards. Page space is PDF user space (y upwards).
struct TextSpacePoint {
  double x = 0, y = 0;
};

// A parallelogram of origin (x, y) and the two edge vectors up (ux, uy) and width (wx, wy); its corners are the
// origin, origin + width, origin + width + up and origin + up.
struct TextParallelogram {
  double x = 0, y = 0;
  double ux = 0, uy = 0;
  double wx = 0, wy = 0;
};

// The mapping between page space and text space of one page: its crop box and its rotation in degrees (0..359).
class TextSpace {
 public:
  TextSpace(const PDFRectangle& cropBox, int rotation);

  TextSpacePoint PageToTextPoint(double x, double y) const;
  TextSpacePoint TextToPagePoint(double tx, double ty) const;
  // Both corners converted; the result is not re-ordered.
  DRect TextToPageRect(const DRect& box) const;
  TextParallelogram TextToPageParallelogram(const TextParallelogram& p) const;

 private:
  PDFRectangle box_;
  int quarterTurns_ = 0;  // 0..3
};

// Distances in text space that treat a direction within a ratio of 10 of an axis as that axis, so that a baseline
// drawn a hair off level still measures as level.
double SnappedDistance(TextSpacePoint a, TextSpacePoint b);
// From p to the line through a and b.
double SnappedPointLineDistance(TextSpacePoint a, TextSpacePoint b, TextSpacePoint p);
// Whether p lies on the glyph-top side of the baseline directed from a to b.
bool IsAboveBaseline(TextSpacePoint a, TextSpacePoint b, TextSpacePoint p);
