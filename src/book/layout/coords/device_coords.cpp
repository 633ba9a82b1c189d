/*
 * Maps page points and lengths straight into a destination rectangle, scaling by destination size
 * over box size. Both functions turn away a box without area, as its sides are divisors.
 */
#include "book/layout/coords/device_coords.h"

#include "book/layout/geometry/pixel_math.h"
#include "book/layout/geometry/rect_edges.h"

namespace {

bool HasArea(const PageBox& box) { return box[2] - box[0] != 0 && box[3] - box[1] != 0; }

}  // namespace

// Example at 90 degrees: box (0, 0, 600, 800), destination 400 x 300 at (0, 0), point (150, 200)
// gives px = 200 * 400 / 800 = 100 and py = 150 * 300 / 600 = 75.
QPoint PageToDevicePoint(const PageBox& box, int rotation, double x, double y, const QRect& dest) {
  if (!HasArea(box)) return {};
  const double dx = x - box[0], dy = y - box[1];
  const double bw = box[2] - box[0], bh = box[3] - box[1];
  const double w = dest.width(), h = dest.height();
  const double l = dest.x(), t = dest.y(), r = RightEdge(dest), b = BottomEdge(dest);
  double px = 0, py = 0;
  // The remainder keeps its sign: 450 becomes 90, but -90 stays -90 and falls to the default.
  switch (rotation % 360) {
    case 0:
      px = l + dx * w / bw, py = b - dy * h / bh;
      break;
    case 90:
      px = l + dy * w / bh, py = t + dx * h / bw;
      break;
    case 180:
      px = r - dx * w / bw, py = t + dy * h / bh;
      break;
    case 270:
      px = r - dy * w / bh, py = b - dx * h / bw;
      break;
    default:
      return {};
  }
  return {TruncatePixel(px), TruncatePixel(py)};
}

float PageToDeviceLength(const PageBox& box, int rotation, float length, const QRect& dest) {
  const double w = dest.width(), h = dest.height();
  if (w <= 0 || h <= 0 || !HasArea(box)) return 0;
  const double bw = box[2] - box[0], bh = box[3] - box[1];
  // A quarter turn lays the box's height along the destination's width, so the divisors swap.
  switch (rotation % 360) {
    case 0:
    case 180:
      return static_cast<float>(length * (h / bh + w / bw) * 0.5);
    case 90:
    case 270:
      return static_cast<float>(length * (w / bh + h / bw) * 0.5);
    default:
      return length;
  }
}
