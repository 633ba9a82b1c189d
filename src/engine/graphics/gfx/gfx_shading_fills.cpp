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

namespace {

// Paints an axial shading as bands across its axis, each as wide as the colour allows, clipped to the clip box.
// Positions along the axis are parameters t, 0 at the start point and 1 at the end point.
class AxialFill : public ShadingPainter {
 public:
  AxialFill(Gfx& gfx, const GfxAxialShading& shading)
      : ShadingPainter(gfx, shading), shading_(shading), clip_(state().getUserClipBBox()) {
    shading.getCoords(x0_, y0_, x1_, y1_);
    dx_ = x1_ - x0_;
    dy_ = y1_ - y0_;
    degenerate_ = std::fabs(dx_) < 0.01 && std::fabs(dy_) < 0.01;
  }

  // As many steps as the axis is long on the device, from 8 to 256.
  int stepCount() const {
    double dx0, dy0, dx1, dy1;
    state().transform(x0_, y0_, dx0, dy0);
    state().transform(x1_, y1_, dx1, dy1);
    const double d2 = (dx1 - dx0) * (dx1 - dx0) + (dy1 - dy0) * (dy1 - dy0);
    return d2 < 65536 ? std::max(8, static_cast<int>(std::sqrt(d2))) : 256;
  }

  // The parameters at which the clip box starts and ends along the axis, kept inside [0, 1] at an end that does
  // not extend.
  void clipRange(double& tMin, double& tMax) const {
    tMin = tMax = 0;
    if (degenerate_) return;
    const double len2 = dx_ * dx_ + dy_ * dy_;
    const double cx[4] = {clip_.x1, clip_.x1, clip_.x2, clip_.x2}, cy[4] = {clip_.y1, clip_.y2, clip_.y1, clip_.y2};
    for (int i = 0; i < 4; ++i) {
      const double t = ((cx[i] - x0_) * dx_ + (cy[i] - y0_) * dy_) / len2;
      if (i == 0 || t < tMin) tMin = t;
      if (i == 0 || t > tMax) tMax = t;
    }
    if (tMin < 0 && !shading_.getExtend0()) tMin = 0;
    if (tMax > 1 && !shading_.getExtend1()) tMax = 1;
  }

  // Bands from tMin to tMax, splitting the n steps in halves until a band is one colour or a device unit wide.
  void paint(int n, double tMin, double tMax) {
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
          if (close(colorA, colorB) && close(colorA, middle)) break;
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
      setColor(average(colorA, colorB));
      double bx[2], by[2];
      crossPoints(ta[static_cast<std::size_t>(j)], bx, by);
      fillBand(ax, ay, bx, by);
      std::copy(std::begin(bx), std::end(bx), ax);
      std::copy(std::begin(by), std::end(by), ay);
      colorA = colorB;
      devicePoint(ta[static_cast<std::size_t>(j)], prevX, prevY);
      i = j;
      if (aborted()) break;
    }
  }

 private:
  void colorAt(double t, GfxColor& color) const {
    const double t0 = shading_.getDomain0(), t1 = shading_.getDomain1();
    shading_.getColor(t < 0 ? t0 : t > 1 ? t1 : t0 + t * (t1 - t0), color);
  }

  // Where the line across the axis at t meets the clip box.
  void crossPoints(double t, double (&px)[2], double (&py)[2]) const {
    const double tx = x0_ + t * dx_, ty = y0_ + t * dy_;
    double sA = 0, sB = 0;
    if (!degenerate_) {
      if (std::fabs(dx_) > std::fabs(dy_)) {
        sA = (clip_.y2 - ty) / dx_;
        sB = (clip_.y1 - ty) / dx_;
      } else {
        sA = -(clip_.x2 - tx) / dy_;
        sB = -(clip_.x1 - tx) / dy_;
      }
      if (sA > sB) std::swap(sA, sB);
    }
    px[0] = tx - sA * dy_;
    py[0] = ty + sA * dx_;
    px[1] = tx - sB * dy_;
    py[1] = ty + sB * dx_;
  }

  void devicePoint(double t, double& x, double& y) const { state().transform(x0_ + t * dx_, y0_ + t * dy_, x, y); }

  // The band between two lines across the axis.
  void fillBand(const double (&ax)[2], const double (&ay)[2], const double (&bx)[2], const double (&by)[2]) const {
    state().moveTo(ax[0], ay[0]);
    state().lineTo(ax[1], ay[1]);
    state().lineTo(bx[1], by[1]);
    state().lineTo(bx[0], by[0]);
    state().closePath();
    fill();
  }

  const GfxAxialShading& shading_;
  const DRect clip_;
  double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0, dx_ = 0, dy_ = 0;
  bool degenerate_ = false;
};

}  // namespace

void Gfx::fillAxialShading(GfxAxialShading& shading) {
  if (out_->useShadedFills() && out_->axialShadedFill(state_.get(), &shading)) return;
  if (!clipBoxVisible(*this)) return;
  AxialFill fill(*this, shading);
  double tMin, tMax;
  fill.clipRange(tMin, tMax);
  fill.paint(fill.stepCount(), tMin, tMax);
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

// Paints a radial shading as bands between circles, s running from 0 at the start circle to 1 at the end circle.
class RadialFill : public ShadingPainter {
 public:
  RadialFill(Gfx& gfx, const GfxRadialShading& shading)
      : ShadingPainter(gfx, shading), shading_(shading), clip_(state().getUserClipBBox()) {
    shading.getCoords(x0_, y0_, r0_, x1_, y1_, r1_);
    t0_ = shading.getDomain0();
    t1_ = shading.getDomain1();
    const double d = std::hypot(x1_ - x0_, y1_ - y0_);
    enclosed_ = d == 0 || std::fabs(r1_ - r0_) >= d;
    if (!enclosed_) {
      theta_ = r1_ == r0_ ? 0 : std::asin((r1_ - r0_) / d);
      alpha_ = std::atan2(y1_ - y0_, x1_ - x0_);
    }
    phi_ = (x0_ == x1_ && y0_ == y1_) ? 0 : std::atan2(y1_ - y0_, x1_ - x0_);
    m_ = segmentsPerCircle();
  }

  void paint() {
    int n = 256;
    double tol = 2;
    chooseSteps(n, tol);
    double sMin = 0, sMax = 1;
    if (!enclosed_) radialRange(shading_, clip_, sMin, sMax);
    if (!enclosed_ && sMin < 0) paintStartExtension(sMin);
    if (!paintBands(n, tol, sMin, sMax)) return;
    if (enclosed_) paintEnclosedExtensions();
  }

 private:
  Circle circleAt(double s) const {
    return Circle{x0_ + s * (x1_ - x0_), y0_ + s * (y1_ - y0_), r0_ + s * (r1_ - r0_)};
  }

  void colorAt(double s, GfxColor& color) const {
    const double tLo = std::min(t0_, t1_), tHi = std::max(t0_, t1_);
    shading_.getColor(std::clamp(t0_ + s * (t1_ - t0_), tLo, tHi), color);
  }

  // The device points where the line through both centres leaves the circle on either side.
  void sidePoints(const Circle& c, double (&p)[4]) const {
    state().transform(c.x + c.r * std::cos(phi_), c.y + c.r * std::sin(phi_), p[0], p[1]);
    state().transform(c.x - c.r * std::cos(phi_), c.y + c.r * std::sin(phi_), p[2], p[3]);
  }

  // The steps follow the circles' device size; a step ends early once the sides have moved less than tol.
  void chooseSteps(int& n, double& tol) const {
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

  // Segments per circle, so that a chord strays from the circle by at most 0.1 device units.
  int segmentsPerCircle() const {
    const Matrix& ctm = state().getCTM();
    const double scale = std::max({std::fabs(ctm[0]), std::fabs(ctm[1]), std::fabs(ctm[2]), std::fabs(ctm[3])});
    const double tMax = scale * std::max(r0_, r1_);
    if (tMax < 1) return 3;
    return std::clamp(static_cast<int>(std::numbers::pi / std::acos(1 - 0.1 / tMax)), 3, 200);
  }

  // The extension before the start circle, in the start colour.
  void paintStartExtension(double sMin) const {
    GfxColor start;
    shading_.getColor(t0_, start);
    setColor(start);
    bandPath(state(), circleAt(sMin), circleAt(0), alpha_, theta_, m_);
    fill();
  }

  void paintBand(const Circle& a, const Circle& b) const {
    if (enclosed_) {
      circlePath(state(), a, m_, 1);
      circlePath(state(), b, m_, -1);
    } else {
      bandPath(state(), a, b, alpha_, theta_, m_);
    }
    fill();
  }

  // The bands from sMin to sMax, each halved until it is one colour or its sides move less than tol; false when
  // the job was cancelled.
  bool paintBands(int n, double tol, double sMin, double sMax) const {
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
          if (close(colorA, colorB)) break;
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
      setColor(average(colorA, colorB));
      const Circle next = circleAt(sAt(ib));
      paintBand(current, next);
      current = next;
      colorA = colorB;
      ia = ib;
      if (aborted()) return false;
    }
    return true;
  }

  // Enclosed circles: the extensions fill the smaller disc and everything outside the larger circle.
  void paintEnclosedExtensions() const {
    const bool smallerFirst = r0_ <= r1_;
    const Circle small = circleAt(smallerFirst ? 0 : 1), large = circleAt(smallerFirst ? 1 : 0);
    if (smallerFirst ? shading_.getExtend0() : shading_.getExtend1()) {
      GfxColor color;
      shading_.getColor(smallerFirst ? t0_ : t1_, color);
      setColor(color);
      circlePath(state(), small, m_, 1);
      fill();
    }
    if (smallerFirst ? shading_.getExtend1() : shading_.getExtend0()) {
      GfxColor color;
      shading_.getColor(smallerFirst ? t1_ : t0_, color);
      setColor(color);
      state().moveTo(clip_.x1, clip_.y1);
      state().lineTo(clip_.x1, clip_.y2);
      state().lineTo(clip_.x2, clip_.y2);
      state().lineTo(clip_.x2, clip_.y1);
      state().closePath();
      circlePath(state(), large, m_, 1);
      fill();
    }
  }

  const GfxRadialShading& shading_;
  const DRect clip_;
  double x0_ = 0, y0_ = 0, r0_ = 0, x1_ = 0, y1_ = 0, r1_ = 0, t0_ = 0, t1_ = 0;
  bool enclosed_ = false;
  double theta_ = 0, alpha_ = 0, phi_ = 0;
  int m_ = 3;  // segments per circle
};

}  // namespace

void Gfx::fillRadialShading(GfxRadialShading& shading) {
  if (out_->useShadedFills() && out_->radialShadedFill(state_.get(), &shading)) return;
  if (!clipBoxVisible(*this)) return;
  RadialFill(*this, shading).paint();
}

//----- triangle and patch meshes
