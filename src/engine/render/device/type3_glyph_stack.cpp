/*
 * Keeps a list of glyph caches in order of use, front first, and finds the device box of a
 * transformed rectangle. A position from find goes to promote, while add makes room at the back
 * before inserting.
 */
#include "engine/render/device/type3_glyph_stack.h"

#include <algorithm>

#include "engine/graphics/state/gfx_state.h"

int T3FontCaches::find(Ref fontID, const std::array<double, 4>& matrix) const {
  for (std::size_t i = 0; i < caches_.size(); ++i) {
    if (caches_[i]->matches(fontID, matrix)) return static_cast<int>(i);
  }
  return -1;
}

std::shared_ptr<T3FontCache> T3FontCaches::promote(int i) {
  const auto at = caches_.begin() + i;
  // The rotation shifts only entries 0 to i: with i = 2, A B C D becomes C A B D. The -1 of a
  // failed find must not get here.
  std::rotate(caches_.begin(), at, at + 1);
  return caches_.front();
}

void T3FontCaches::add(std::shared_ptr<T3FontCache> cache) {
  if (caches_.size() >= kMaxCaches) caches_.pop_back();
  caches_.insert(caches_.begin(), std::move(cache));
}

void type3DeviceExtent(const GfxState& state, double x0, double y0, double x1, double y1, double& xMin, double& yMin,
                       double& xMax, double& yMax) {
  // Under rotation or skew any corner can be the extreme one, so all four are transformed.
  const double xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y0, y1};
  for (int i = 0; i < 4; ++i) {
    double tx, ty;
    state.transform(xs[i], ys[i], tx, ty);
    xMin = i == 0 ? tx : std::min(xMin, tx);
    xMax = i == 0 ? tx : std::max(xMax, tx);
    yMin = i == 0 ? ty : std::min(yMin, ty);
    yMax = i == 0 ? ty : std::max(yMax, ty);
  }
}
