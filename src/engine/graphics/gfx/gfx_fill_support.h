#pragma once

// What the interpreter's shading and pattern fills share: matrices, bounds, and painting one piece in one colour.

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/shading/gfx_shading.h"
#include "engine/graphics/state/gfx_state.h"

namespace gfx_fill {

using Matrix = Gfx::Matrix;

// Two colours differ by at most this much in every component (1/256 in 16.16) to count as one.
constexpr GfxColorComp kColorDelta = 256;
// Subdivision stops at this depth, and at pieces smaller than this many device units.
constexpr int kMaxDepth = 6;
constexpr double kMinDeviceSize = 4;
// Matrices with a smaller determinant cannot be inverted usefully.
constexpr double kSingular = 1e-6;

inline Matrix multiply(const Matrix& a, const Matrix& b) {
  return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],        a[2] * b[0] + a[3] * b[2],
          a[2] * b[1] + a[3] * b[3], a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
}

// The inverse, or nothing when the matrix is singular.
inline std::optional<Matrix> invert(const Matrix& m) {
  const double det = m[0] * m[3] - m[1] * m[2];
  if (std::fabs(det) < kSingular) return std::nullopt;
  const double r = 1 / det;
  return Matrix{
      m[3] * r, -m[1] * r, -m[2] * r, m[0] * r, (m[2] * m[5] - m[3] * m[4]) * r, (m[1] * m[4] - m[0] * m[5]) * r};
}

inline void apply(const Matrix& m, double x, double y, double& tx, double& ty) {
  tx = m[0] * x + m[2] * y + m[4];
  ty = m[1] * x + m[3] * y + m[5];
}

// The bounds of points.
struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool any = false;
  void add(double x, double y) {
    if (!any || x < xMin) xMin = x;
    if (!any || x > xMax) xMax = x;
    if (!any || y < yMin) yMin = y;
    if (!any || y > yMax) yMax = y;
    any = true;
  }
  bool small() const { return xMax - xMin < kMinDeviceSize || yMax - yMin < kMinDeviceSize; }
};

inline void rectPath(GfxState& state, double x0, double y0, double x1, double y1) {
  state.moveTo(x0, y0);
  state.lineTo(x1, y0);
  state.lineTo(x1, y1);
  state.lineTo(x0, y1);
  state.closePath();
}

inline GfxColor average(const GfxColor& a, const GfxColor& b) {
  GfxColor m;
  for (int i = 0; i < gfxColorMaxComps; ++i) m.c[i] = (a.c[i] + b.c[i]) / 2;
  return m;
}

// What every shading fill shares: the interpreter, and painting one piece in one colour.
class ShadingPainter {
 public:
  ShadingPainter(Gfx& gfx, const GfxShading& shading)
      : gfx_(gfx), nComps_(shading.getColorSpace() ? shading.getColorSpace()->getNComps() : 0) {}

  GfxState& state() const { return *gfx_.getState(); }
  OutputDev& out() const { return *gfx_.getOut(); }
  bool aborted() const { return gfx_.checkAbort(); }

  bool close(const GfxColor& a, const GfxColor& b) const {
    for (int i = 0; i < nComps_; ++i) {
      if (std::abs(static_cast<std::int64_t>(a.c[i]) - b.c[i]) > kColorDelta) return false;
    }
    return true;
  }

  void setColor(const GfxColor& color) const {
    state().setFillColor(color);
    out().updateFillColor(&state());
  }

  // Fills the current path and starts a new one.
  void fill() const {
    out().fill(&state());
    state().resetPath();
  }

  // Whether user-space points are smaller than a few device units across.
  template <std::size_t N>
  bool smallOnDevice(const double (&x)[N], const double (&y)[N]) const {
    Bounds bounds;
    for (std::size_t i = 0; i < N; ++i) {
      double tx, ty;
      state().transform(x[i], y[i], tx, ty);
      bounds.add(tx, ty);
    }
    return bounds.small();
  }

 private:
  Gfx& gfx_;
  int nComps_;
};

inline bool clipBoxVisible(Gfx& gfx) {
  const DRect box = gfx.getState()->getUserClipBBox();
  return gfx.getOut()->isRectVisible(box.x1, box.y1, box.x2, box.y2, OutputDev::RectKind::Fill, nullptr,
                                     gfx.getState());
}

}  // namespace gfx_fill
