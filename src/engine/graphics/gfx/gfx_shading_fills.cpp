// Function, axial and radial shading fills.

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/base/error.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/pattern_color_space.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/gfx/gfx_fill_support.h"
#include "engine/graphics/shading/gfx_pattern.h"
#include "engine/graphics/shading/gfx_shading.h"
#include "engine/graphics/state/gfx_path.h"
#include "engine/graphics/state/gfx_state.h"

using namespace gfx_fill;
namespace {

// Corners in the order (x0, y0), (x0, y1), (x1, y0), (x1, y1).
class FunctionFill : public ShadingPainter {
 public:
  FunctionFill(Gfx& gfx, const GfxFunctionShading& shading) : ShadingPainter(gfx, shading), shading_(shading) {}

  // False when the job was cancelled.
  bool fillRect(const GfxColor (&colors)[4], int depth, double x0, double y0, double x1, double y1) {
    if (aborted()) return false;
    bool allClose = true;
    for (int i = 0; i < 4 && allClose; ++i) allClose = close(colors[i], colors[(i + 1) % 4]);
    const Matrix& sm = shading_.getMatrix();
    if ((!allClose || depth < 1) && depth < kMaxDepth) {
      double ux[4], uy[4];
      const double xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y0, y1};
      for (int i = 0; i < 4; ++i) apply(sm, xs[i], ys[i], ux[i], uy[i]);
      if (smallOnDevice(ux, uy)) depth = kMaxDepth;
    }
    const double xM = (x0 + x1) / 2, yM = (y0 + y1) / 2;
    if ((allClose && depth > 0) || depth >= kMaxDepth) {
      GfxColor color;
      shading_.getColor(xM, yM, color);
      setColor(color);
      double x, y;
      apply(sm, x0, y0, x, y);
      state().moveTo(x, y);
      apply(sm, x1, y0, x, y);
      state().lineTo(x, y);
      apply(sm, x1, y1, x, y);
      state().lineTo(x, y);
      apply(sm, x0, y1, x, y);
      state().lineTo(x, y);
      state().closePath();
      fill();
      return true;
    }
    GfxColor left, right, bottom, top, middle;
    shading_.getColor(x0, yM, left);
    shading_.getColor(x1, yM, right);
    shading_.getColor(xM, y0, bottom);
    shading_.getColor(xM, y1, top);
    shading_.getColor(xM, yM, middle);
    const GfxColor q0[4] = {colors[0], left, bottom, middle};
    const GfxColor q1[4] = {left, colors[1], middle, top};
    const GfxColor q2[4] = {bottom, middle, colors[2], right};
    const GfxColor q3[4] = {middle, top, right, colors[3]};
    return fillRect(q0, depth + 1, x0, y0, xM, yM) && fillRect(q1, depth + 1, x0, yM, xM, y1) &&
           fillRect(q2, depth + 1, xM, y0, x1, yM) && fillRect(q3, depth + 1, xM, yM, x1, y1);
  }

 private:
  const GfxFunctionShading& shading_;
};

}  // namespace

void Gfx::fillFunctionShading(GfxFunctionShading& shading) {
  GfxState* state = state_.get();
  if (out_->useShadedFills() && out_->functionShadedFill(state, &shading)) return;
  if (!clipBoxVisible(*this)) return;
  double x0, y0, x1, y1;
  shading.getDomain(x0, y0, x1, y1);
  Bounds extent;
  const double xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y0, y1};
  for (int i = 0; i < 4; ++i) {
    double x, y;
    apply(shading.getMatrix(), xs[i], ys[i], x, y);
    extent.add(x, y);
  }
  if (!out_->isRectVisible(extent.xMin, extent.yMin, extent.xMax, extent.yMax, OutputDev::RectKind::Fill, nullptr,
                           state)) {
    return;
  }
  GfxColor colors[4];
  for (int i = 0; i < 4; ++i) shading.getColor(xs[i], ys[i], colors[i]);
  FunctionFill(*this, shading).fillRect(colors, 0, x0, y0, x1, y1);
}

//----- axial shadings

void Gfx::fillAxialShading(GfxAxialShading& shading) {
  GfxState* state = state_.get();
  if (out_->useShadedFills() && out_->axialShadedFill(state, &shading)) return;
  if (!clipBoxVisible(*this)) return;
  const DRect clip = state->getUserClipBBox();
  ShadingPainter painter(*this, shading);
  double x0, y0, x1, y1;
  shading.getCoords(x0, y0, x1, y1);

  // As many steps as the axis is long on the device, from 8 to 256.
  double dx0, dy0, dx1, dy1;
  state->transform(x0, y0, dx0, dy0);
  state->transform(x1, y1, dx1, dy1);
  const double d2 = (dx1 - dx0) * (dx1 - dx0) + (dy1 - dy0) * (dy1 - dy0);
  const int n = d2 < 65536 ? std::max(8, static_cast<int>(std::sqrt(d2))) : 256;

  const double dx = x1 - x0, dy = y1 - y0;
  const bool degenerate = std::fabs(dx) < 0.01 && std::fabs(dy) < 0.01;
  double tMin = 0, tMax = 0;
  if (!degenerate) {
    const double len2 = dx * dx + dy * dy;
    const double cx[4] = {clip.x1, clip.x1, clip.x2, clip.x2}, cy[4] = {clip.y1, clip.y2, clip.y1, clip.y2};
    for (int i = 0; i < 4; ++i) {
      const double t = ((cx[i] - x0) * dx + (cy[i] - y0) * dy) / len2;
      if (i == 0 || t < tMin) tMin = t;
      if (i == 0 || t > tMax) tMax = t;
    }
    if (tMin < 0 && !shading.getExtend0()) tMin = 0;
    if (tMax > 1 && !shading.getExtend1()) tMax = 1;
  }
  const double t0 = shading.getDomain0(), t1 = shading.getDomain1();
  auto colorAt = [&](double t, GfxColor& color) {
    shading.getColor(t < 0 ? t0 : t > 1 ? t1 : t0 + t * (t1 - t0), color);
  };
  // Where the line across the axis at t meets the clip box.
  auto crossPoints = [&](double t, double(&px)[2], double(&py)[2]) {
    const double tx = x0 + t * dx, ty = y0 + t * dy;
    double sA = 0, sB = 0;
    if (!degenerate) {
      if (std::fabs(dx) > std::fabs(dy)) {
        sA = (clip.y2 - ty) / dx;
        sB = (clip.y1 - ty) / dx;
      } else {
        sA = -(clip.x2 - tx) / dy;
        sB = -(clip.x1 - tx) / dy;
      }
      if (sA > sB) std::swap(sA, sB);
    }
    px[0] = tx - sA * dy;
    py[0] = ty + sA * dx;
    px[1] = tx - sB * dy;
    py[1] = ty + sB * dx;
  };
  auto devicePoint = [&](double t, double& x, double& y) { state->transform(x0 + t * dx, y0 + t * dy, x, y); };

  std::vector<double> ta(static_cast<std::size_t>(n) + 1);
  std::vector<int> next(static_cast<std::size_t>(n) + 1);
  ta[0] = tMin;
  next[0] = n;
  ta[static_cast<std::size_t>(n)] = tMax;
  GfxColor colorA, colorB;
  colorAt(tMin, colorA);
  double ax[2], ay[2];
  crossPoints(tMin, ax, ay);
  double prevX, prevY;
  devicePoint(tMin, prevX, prevY);

  int i = 0;
  while (i < n) {
    int j = next[static_cast<std::size_t>(i)];
    bool haveB = false;
    while (j > i + 1) {
      if (j - i <= n / 4) {
        colorAt(ta[static_cast<std::size_t>(j)], colorB);
        haveB = true;
        // The middle is looked at as well: a function that swings between two equal ends is not one colour.
        GfxColor middle;
        colorAt((ta[static_cast<std::size_t>(i)] + ta[static_cast<std::size_t>(j)]) / 2, middle);
        if (painter.close(colorA, colorB) && painter.close(colorA, middle)) break;
        double x, y;
        devicePoint(ta[static_cast<std::size_t>(j)], x, y);
        if ((x - prevX) * (x - prevX) + (y - prevY) * (y - prevY) <= 1) break;
      }
      const int k = (i + j) / 2;
      ta[static_cast<std::size_t>(k)] = (ta[static_cast<std::size_t>(i)] + ta[static_cast<std::size_t>(j)]) / 2;
      next[static_cast<std::size_t>(i)] = k;
      next[static_cast<std::size_t>(k)] = j;
      j = k;
      haveB = false;
    }
    if (!haveB) colorAt(ta[static_cast<std::size_t>(j)], colorB);
    painter.setColor(average(colorA, colorB));
    double bx[2], by[2];
    crossPoints(ta[static_cast<std::size_t>(j)], bx, by);
    state->moveTo(ax[0], ay[0]);
    state->lineTo(ax[1], ay[1]);
    state->lineTo(bx[1], by[1]);
    state->lineTo(bx[0], by[0]);
    state->closePath();
    painter.fill();
    std::copy(std::begin(bx), std::end(bx), ax);
    std::copy(std::begin(by), std::end(by), ay);
    colorA = colorB;
    devicePoint(ta[static_cast<std::size_t>(j)], prevX, prevY);
    i = j;
    if (checkAbort()) break;
  }
}

//----- radial shadings

namespace {

struct Circle {
  double x, y, r;
  double px(double angle) const { return x + r * std::cos(angle); }
  double py(double angle) const { return y + r * std::sin(angle); }
};

// The circle as m line segments, counter-clockwise (or clockwise with a negative sign), as one closed subpath.
void circlePath(GfxState& state, const Circle& c, int m, double sign) {
  state.moveTo(c.x + c.r, c.y);
  for (int k = 1; k < m; ++k) {
    const double a = sign * 2 * std::numbers::pi * k / m;
    state.lineTo(c.px(a), c.py(a));
  }
  state.closePath();
}

// The band between two circles that do not enclose each other, as two subpaths.
void bandPath(GfxState& state, const Circle& a, const Circle& b, double alpha, double theta, int m) {
  const double pi = std::numbers::pi;
  const double beta = alpha + theta + pi / 2, gamma = alpha - theta - pi / 2;
  state.moveTo(a.px(beta), a.py(beta));
  for (int k = 0; k <= m; ++k) {
    const double angle = beta - k * (2 * theta + pi) / m;
    state.lineTo(b.px(angle), b.py(angle));
  }
  for (int k = 0; k <= m; ++k) {
    const double angle = gamma + k * (2 * theta - pi) / m;
    state.lineTo(a.px(angle), a.py(angle));
  }
  state.closePath();
  state.moveTo(a.px(beta), a.py(beta));
  for (int k = 0; k <= m; ++k) {
    const double angle = beta + k * (pi - 2 * theta) / m;
    state.lineTo(b.px(angle), b.py(angle));
  }
  for (int k = 0; k <= m; ++k) {
    const double angle = gamma + k * (2 * theta + pi) / m;
    state.lineTo(a.px(angle), a.py(angle));
  }
  state.closePath();
}

}  // namespace

namespace {

// The range of s over which the circles of a radial shading reach into the clip box, with its extensions.
void radialRange(const GfxRadialShading& shading, const DRect& clip, double& sMin, double& sMax) {
  double x0, y0, r0, x1, y1, r1;
  shading.getCoords(x0, y0, r0, x1, y1, r1);
  // Where the moving circle leaves the clip box through each side, where it shrinks to nothing, and where it
  // outgrows the box's diagonal.
  auto solve = [](double num, double den) -> std::optional<double> {
    if (std::fabs(den) > 1e-6) return num / den;
    return std::nullopt;
  };
  const auto sXPlus = solve(clip.x1 - x0 - r0, (x1 - x0) + (r1 - r0));
  const auto sXMinus = solve(clip.x2 - x0 + r0, (x1 - x0) - (r1 - r0));
  const auto sYPlus = solve(clip.y1 - y0 - r0, (y1 - y0) + (r1 - r0));
  const auto sYMinus = solve(clip.y2 - y0 + r0, (y1 - y0) - (r1 - r0));
  std::optional<double> sZero, sDiag;
  if (std::fabs(r1 - r0) > 1e-6) {
    sZero = -r0 / (r1 - r0);
    sDiag = (std::hypot(clip.x2 - clip.x1, clip.y2 - clip.y1) - r0) / (r1 - r0);
  }
  sMin = 0;
  if (shading.getExtend0()) {
    std::optional<double> best;
    auto consider = [&](std::optional<double> s) {
      if (s && *s < 0 && (!best || *s > *best)) best = s;
    };
    if (x1 > x0) consider(sXPlus);
    if (x1 < x0) consider(sXMinus);
    if (y1 > y0) consider(sYPlus);
    if (y1 < y0) consider(sYMinus);
    consider(sZero);
    if (best) sMin = *best;
  }
  sMax = 1;
  if (shading.getExtend1()) {
    std::optional<double> best;
    auto consider = [&](std::optional<double> s) {
      if (s && *s > 1 && (!best || *s < *best)) best = s;
    };
    if (x0 > x1) consider(sXPlus);
    if (x0 < x1) consider(sXMinus);
    if (y0 > y1) consider(sYPlus);
    if (y0 < y1) consider(sYMinus);
    consider(sDiag);
    if (best) sMax = *best;
  }
}

}  // namespace

void Gfx::fillRadialShading(GfxRadialShading& shading) {
  GfxState* state = state_.get();
  if (out_->useShadedFills() && out_->radialShadedFill(state, &shading)) return;
  if (!clipBoxVisible(*this)) return;
  const DRect clip = state->getUserClipBBox();
  ShadingPainter painter(*this, shading);
  double x0, y0, r0, x1, y1, r1;
  shading.getCoords(x0, y0, r0, x1, y1, r1);
  const double t0 = shading.getDomain0(), t1 = shading.getDomain1();
  const double d = std::hypot(x1 - x0, y1 - y0);
  const bool enclosed = d == 0 || std::fabs(r1 - r0) >= d;
  double theta = 0, alpha = 0;
  if (!enclosed) {
    theta = r1 == r0 ? 0 : std::asin((r1 - r0) / d);
    alpha = std::atan2(y1 - y0, x1 - x0);
  }
  auto circleAt = [&](double s) { return Circle{x0 + s * (x1 - x0), y0 + s * (y1 - y0), r0 + s * (r1 - r0)}; };

  // The steps follow the circles' device size; a step ends early once the sides have moved less than tol.
  const double phi = (x0 == x1 && y0 == y1) ? 0 : std::atan2(y1 - y0, x1 - x0);
  auto sidePoints = [&](const Circle& c, double(&p)[4]) {
    state->transform(c.x + c.r * std::cos(phi), c.y + c.r * std::sin(phi), p[0], p[1]);
    state->transform(c.x - c.r * std::cos(phi), c.y + c.r * std::sin(phi), p[2], p[3]);
  };
  int n = 256;
  double tol = 2;
  {
    double a[4], b[4];
    sidePoints(circleAt(0), a);
    sidePoints(circleAt(1), b);
    const double da = (a[2] - a[0]) * (a[2] - a[0]) + (a[3] - a[1]) * (a[3] - a[1]);
    const double db = (b[2] - b[0]) * (b[2] - b[0]) + (b[3] - b[1]) * (b[3] - b[1]);
    if (da < 65536 && db < 65536) {
      n = static_cast<int>(std::sqrt(std::max(da, db)));
      if (n < 8) {
        n = 8;
        tol = 1;
      }
    }
  }

  double sMin = 0, sMax = 1;
  if (!enclosed) radialRange(shading, clip, sMin, sMax);

  // Segments per circle, so that a chord strays from the circle by at most 0.1 device units.
  const Matrix& ctm = state->getCTM();
  const double scale = std::max({std::fabs(ctm[0]), std::fabs(ctm[1]), std::fabs(ctm[2]), std::fabs(ctm[3])});
  const double tMax = scale * std::max(r0, r1);
  int m = 3;
  if (tMax >= 1) m = std::clamp(static_cast<int>(std::numbers::pi / std::acos(1 - 0.1 / tMax)), 3, 200);

  const double tLo = std::min(t0, t1), tHi = std::max(t0, t1);
  auto colorAt = [&](double s, GfxColor& color) { shading.getColor(std::clamp(t0 + s * (t1 - t0), tLo, tHi), color); };
  auto paintBand = [&](const Circle& a, const Circle& b) {
    if (enclosed) {
      circlePath(*state, a, m, 1);
      circlePath(*state, b, m, -1);
    } else {
      bandPath(*state, a, b, alpha, theta, m);
    }
    painter.fill();
  };

  if (!enclosed && sMin < 0) {
    GfxColor start;
    shading.getColor(t0, start);
    painter.setColor(start);
    bandPath(*state, circleAt(sMin), circleAt(0), alpha, theta, m);
    painter.fill();
  }

  auto sAt = [&](int i) { return sMin + (static_cast<double>(i) / n) * (sMax - sMin); };
  Circle current = circleAt(sMin);
  GfxColor colorA;
  colorAt(sMin, colorA);
  int ia = 0;
  while (ia < n) {
    int ib = n;
    GfxColor colorB;
    while (ib - ia > 1) {
      if (ib < n) {
        colorAt(sAt(ib), colorB);
        if (painter.close(colorA, colorB)) break;
        double pa[4], pb[4];
        sidePoints(current, pa);
        sidePoints(circleAt(sAt(ib)), pb);
        const double e0 = (pb[0] - pa[0]) * (pb[0] - pa[0]) + (pb[1] - pa[1]) * (pb[1] - pa[1]);
        const double e1 = (pb[2] - pa[2]) * (pb[2] - pa[2]) + (pb[3] - pa[3]) * (pb[3] - pa[3]);
        if (e0 <= tol * tol && e1 <= tol * tol) break;
      }
      ib = (ia + ib) / 2;
    }
    colorAt(sAt(ib), colorB);
    painter.setColor(average(colorA, colorB));
    const Circle next = circleAt(sAt(ib));
    paintBand(current, next);
    current = next;
    colorA = colorB;
    ia = ib;
    if (checkAbort()) return;
  }

  if (!enclosed) return;
  // Enclosed circles: the extensions fill the smaller disc and everything outside the larger circle.
  const bool smallerFirst = r0 <= r1;
  const Circle small = circleAt(smallerFirst ? 0 : 1), large = circleAt(smallerFirst ? 1 : 0);
  if (smallerFirst ? shading.getExtend0() : shading.getExtend1()) {
    GfxColor color;
    shading.getColor(smallerFirst ? t0 : t1, color);
    painter.setColor(color);
    circlePath(*state, small, m, 1);
    painter.fill();
  }
  if (smallerFirst ? shading.getExtend1() : shading.getExtend0()) {
    GfxColor color;
    shading.getColor(smallerFirst ? t1 : t0, color);
    painter.setColor(color);
    state->moveTo(clip.x1, clip.y1);
    state->lineTo(clip.x1, clip.y2);
    state->lineTo(clip.x2, clip.y2);
    state->lineTo(clip.x2, clip.y1);
    state->closePath();
    circlePath(*state, large, m, 1);
    painter.fill();
  }
}

//----- triangle and patch meshes
