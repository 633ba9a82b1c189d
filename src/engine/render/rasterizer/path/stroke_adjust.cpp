/*
 * Snaps the edges of hinted segment pairs to the pixel grid in two passes. The first checks the
 * hints and builds a snap for each from the unmoved points; the second moves the points. An
 * unusable hint returns during the first pass, so no point has moved by then.
 */
#include "engine/render/rasterizer/path/stroke_adjust.h"

#include <algorithm>

namespace {
constexpr RasterCoord captureWindow = 0.01;
}

RasterSnap::RasterSnap(RasterCoord a, RasterCoord b, bool yAxis) : yAxis_(yAxis) {
  lo_ = std::min(a, b);
  hi_ = std::max(a, b);
  mid_ = (lo_ + hi_) / 2;
  loS_ = rasterRound(lo_);
  const int r = rasterRound(hi_);
  // The high edge stops 0.01 short of a pixel boundary, above the low one: 10.2 and 12.7 become 10
  // and 12.99, while 10.2 and 10.4 both round to 10 and become 10 and 10.99.
  hiS_ = r != loS_ ? r - captureWindow : r + 1 - captureWindow;
  midS_ = (loS_ + hiS_) / 2;
}

RasterCoord RasterSnap::apply(RasterCoord v) const {
  // Where the windows overlap, as in a pair less than 0.01 apart, the low edge wins.
  if (v > lo_ - captureWindow && v < lo_ + captureWindow) return loS_;
  if (v > mid_ - captureWindow && v < mid_ + captureWindow) return midS_;
  if (v > hi_ - captureWindow && v < hi_ + captureWindow) return hiS_;
  return v;
}

void applyStrokeAdjustHints(const RasterPath& path, std::vector<RasterPathPoint>& pts) {
  if (path.hints.empty() || pts.empty()) return;
  const int n = static_cast<int>(pts.size());
  auto segmentEnd = [&](int i) { return i + 1 < n ? i + 1 : i; };
  std::vector<RasterSnap> snaps;
  snaps.reserve(path.hints.size());
  for (const RasterPathHint& hint : path.hints) {
    if (hint.ctrl0 < 0 || hint.ctrl0 >= n || hint.ctrl1 < 0 || hint.ctrl1 >= n) return;
    const RasterPathPoint& a0 = pts[hint.ctrl0];
    const RasterPathPoint& a1 = pts[segmentEnd(hint.ctrl0)];
    const RasterPathPoint& b0 = pts[hint.ctrl1];
    const RasterPathPoint& b1 = pts[segmentEnd(hint.ctrl1)];
    if (a0.x == a1.x && b0.x == b1.x) {
      snaps.emplace_back(a0.x, b0.x, false);
    } else if (a0.y == a1.y && b0.y == b1.y) {
      snaps.emplace_back(a0.y, b0.y, true);
    } else {
      return;
    }
  }
  for (std::size_t h = 0; h < path.hints.size(); ++h) {
    const int first = std::clamp(path.hints[h].firstPt, 0, n - 1);
    const int last = std::clamp(path.hints[h].lastPt, 0, n - 1);
    // A point in several ranges goes through their snaps in hint order.
    for (int i = first; i <= last; ++i) snaps[h].applyTo(pts[i].x, pts[i].y);
  }
}
