/*
 * Converts points and shapes between a page's PDF coordinates and the top-left, y-down text space,
 * and measures distances and sides there. A TextSpace fixes its crop box and quarter turns on
 * construction, and both point conversions switch on the same turn, so a change to one case needs
 * the matching change in the other. The shape conversions go through TextToPagePoint. The free
 * functions hold no state and take points already in text space.
 */
#include "book/layout/text/text_space.h"

#include <cmath>

#include "engine/core/geometry/angle.h"
#include "engine/core/geometry/line.h"

namespace {

// A direction counts as an axis when the other component is negligible or ten times smaller.
constexpr double kTiny = 0.001;
constexpr double kAxisRatio = 10;

bool nearlyHorizontal(double dx, double dy) { return dx > dy && (dy < kTiny || dx / dy > kAxisRatio); }
bool nearlyVertical(double dx, double dy) { return dx < dy && dx <= kTiny && dy / dx > kAxisRatio; }

}  // namespace

TextSpace::TextSpace(const PDFRectangle& cropBox, int rotation) : box_(cropBox) {
  // Negative and oversized angles fold into 0..3: -90 gives -1, then 3, and 450 gives 5, then 1.
  quarterTurns_ = ((rotation / 90) % 4 + 4) % 4;
}

TextSpacePoint TextSpace::PageToTextPoint(double x, double y) const {
  switch (quarterTurns_) {
    case 1:
      return {y - box_.y1, x - box_.x1};
    case 2:
      return {box_.x2 - x, y - box_.y1};
    case 3:
      return {box_.y2 - y, box_.x2 - x};
    default:
      return {x - box_.x1, box_.y2 - y};
  }
}

TextSpacePoint TextSpace::TextToPagePoint(double tx, double ty) const {
  switch (quarterTurns_) {
    case 1:
      return {box_.x1 + ty, box_.y1 + tx};
    case 2:
      return {box_.x2 - tx, box_.y1 + ty};
    case 3:
      return {box_.x2 - ty, box_.y2 - tx};
    default:
      return {box_.x1 + tx, box_.y2 - ty};
  }
}

DRect TextSpace::TextToPageRect(const DRect& box) const {
  const TextSpacePoint a = TextToPagePoint(box.x1, box.y1), b = TextToPagePoint(box.x2, box.y2);
  return {a.x, a.y, b.x, b.y};
}

TextParallelogram TextSpace::TextToPageParallelogram(const TextParallelogram& p) const {
  // Edges are converted as end points and the converted origin is subtracted, which cancels the
  // crop-box offset and leaves just the turn and flip.
  const TextSpacePoint o = TextToPagePoint(p.x, p.y);
  const TextSpacePoint w = TextToPagePoint(p.x + p.wx, p.y + p.wy);
  const TextSpacePoint u = TextToPagePoint(p.x + p.ux, p.y + p.uy);
  return {o.x, o.y, u.x - o.x, u.y - o.y, w.x - o.x, w.y - o.y};
}

double SnappedDistance(TextSpacePoint a, TextSpacePoint b) {
  const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
  if (dx == 0 && dy == 0) return 0;
  if (dy <= kTiny) return dx;
  // A step of 100 by 5 measures 100, while 30 by 40 measures 50.
  if (dx > kTiny && dx > dy && dx / dy > kAxisRatio) return dx;
  if (dx <= kTiny || (dx < dy && dy / dx > kAxisRatio)) return dy;
  return std::hypot(dx, dy);
}

double SnappedPointLineDistance(TextSpacePoint a, TextSpacePoint b, TextSpacePoint p) {
  const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
  if (nearlyHorizontal(dx, dy)) return std::fabs(p.y - a.y);
  if (nearlyVertical(dx, dy)) return std::fabs(p.x - a.x);
  const TLine line(a.x, a.y, TAngle::FromVector(b.x - a.x, b.y - a.y).angle);
  return line.Distance(p.x, p.y);
}

bool IsAboveBaseline(TextSpacePoint a, TextSpacePoint b, TextSpacePoint p) {
  const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
  // Since y grows downwards, above means a smaller y for text running right and a larger one for
  // text running left; a point on the baseline is not above.
  if (nearlyHorizontal(dx, dy)) return b.x > a.x ? a.y > p.y : a.y < p.y;
  if (nearlyVertical(dx, dy)) return b.y > a.y ? a.x < p.x : a.x > p.x;
  return TLineSeg(a.x, a.y, b.x, b.y).Classify(p.x, p.y) < 0;
}
