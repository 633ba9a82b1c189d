// Shadings and pattern fills.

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
#include "engine/graphics/shading/gfx_pattern.h"
#include "engine/graphics/shading/gfx_shading.h"
#include "engine/graphics/state/gfx_path.h"
#include "engine/graphics/state/gfx_state.h"

namespace {

using Matrix = Gfx::Matrix;

// Two colours differ by at most this much in every component (1/256 in 16.16) to count as one.
constexpr GfxColorComp kColorDelta = 256;
// Subdivision stops at this depth, and at pieces smaller than this many device units.
constexpr int kMaxDepth = 6;
constexpr double kMinDeviceSize = 4;
// Matrices with a smaller determinant cannot be inverted usefully.
constexpr double kSingular = 1e-6;

Matrix multiply(const Matrix& a, const Matrix& b) {
  return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],        a[2] * b[0] + a[3] * b[2],
          a[2] * b[1] + a[3] * b[3], a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
}

// The inverse, or nothing when the matrix is singular.
std::optional<Matrix> invert(const Matrix& m) {
  const double det = m[0] * m[3] - m[1] * m[2];
  if (std::fabs(det) < kSingular) return std::nullopt;
  const double r = 1 / det;
  return Matrix{
      m[3] * r, -m[1] * r, -m[2] * r, m[0] * r, (m[2] * m[5] - m[3] * m[4]) * r, (m[1] * m[4] - m[0] * m[5]) * r};
}

void apply(const Matrix& m, double x, double y, double& tx, double& ty) {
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

void rectPath(GfxState& state, double x0, double y0, double x1, double y1) {
  state.moveTo(x0, y0);
  state.lineTo(x1, y0);
  state.lineTo(x1, y1);
  state.lineTo(x0, y1);
  state.closePath();
}

GfxColor average(const GfxColor& a, const GfxColor& b) {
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

bool clipBoxVisible(Gfx& gfx) {
  const DRect box = gfx.getState()->getUserClipBBox();
  return gfx.getOut()->isRectVisible(box.x1, box.y1, box.x2, box.y2, OutputDev::RectKind::Fill, nullptr,
                                     gfx.getState());
}

}  // namespace

//----- sh

void Gfx::opShFill(std::span<Object> args) {
  std::shared_ptr<GfxShading> shading = res_.lookupShading(args[0].getName());
  if (!shading) return;
  if (recording()) {
    opList_->recordShFill(std::move(shading));
  } else {
    paintShading(shading);
  }
}

void Gfx::paintShading(const std::shared_ptr<GfxShading>& shading) {
  GfxState* state = state_.get();
  DRect box = state->getUserClipBBox();
  if (!out_->isRectVisible(box.x1, box.y1, box.x2, box.y2, OutputDev::RectKind::Fill, nullptr, state)) return;
  if (!out_->needNonText() || !ocVisible_) return;
  if (shading->getHasBBox()) {
    const auto b = shading->getBBox();
    box = {std::max(box.x1, std::min(b[0], b[2])), std::max(box.y1, std::min(b[1], b[3])),
           std::min(box.x2, std::max(b[0], b[2])), std::min(box.y2, std::max(b[1], b[3]))};
    if (!out_->isRectVisible(box.x1, box.y1, box.x2, box.y2, OutputDev::RectKind::Fill, nullptr, state)) return;
  }
  std::unique_ptr<GfxState> saved = beginIsolatedState();
  state = state_.get();
  if (shading->getHasBBox()) {
    const auto b = shading->getBBox();
    rectPath(*state, b[0], b[1], b[2], b[3]);
    state->clip();
    out_->clip(state);
    state->resetPath();
  }
  state->setFillColorSpace(shading->getColorSpace());
  out_->updateFillColorSpace(state);
  out_->setInShading(true);
  doShadingFill(*shading);
  out_->setInShading(false);
  endIsolatedState(std::move(saved));
}

void Gfx::doShadingFill(GfxShading& shading) {
  switch (shading.getType()) {
    case 1:
      fillFunctionShading(static_cast<GfxFunctionShading&>(shading));
      break;
    case 2:
      fillAxialShading(static_cast<GfxAxialShading&>(shading));
      break;
    case 3:
      fillRadialShading(static_cast<GfxRadialShading&>(shading));
      break;
    case 4:
    case 5:
      fillGouraudShading(static_cast<GfxGouraudTriangleShading&>(shading));
      break;
    case 6:
    case 7:
      fillPatchMeshShading(static_cast<GfxPatchMeshShading&>(shading));
      break;
    default:
      break;
  }
}

//----- pattern fills

void Gfx::fillShadingPattern(const GfxShadingPattern& pattern, bool stroke, bool evenOdd, bool text) {
  GfxState* state = state_.get();
  DRect area = state->getUserClipBBox();
  if (!text) {
    const GfxPath& path = *state->getPath();
    area = {path.getXMin(), path.getYMin(), path.getXMax(), path.getYMax()};
  }
  const auto kind = stroke ? OutputDev::RectKind::Stroke : OutputDev::RectKind::Fill;
  if (!out_->isRectVisible(area.x1, area.y1, area.x2, area.y2, kind, nullptr, state)) return;

  std::unique_ptr<GfxState> saved = beginIsolatedState();
  state = state_.get();
  clipToPatternArea(stroke, evenOdd, text);
  const std::optional<Matrix> ictm = invert(state->getCTM());
  if (!ictm) {
    error(errSyntaxError, contentPosition(), "Singular matrix in shading pattern fill");
    endIsolatedState(std::move(saved));
    return;
  }
  const Matrix m = multiply(multiply(pattern.getMatrix(), baseMatrix_), *ictm);
  state->concatCTM(m[0], m[1], m[2], m[3], m[4], m[5]);
  out_->updateCTM(state, m[0], m[1], m[2], m[3], m[4], m[5]);

  GfxShading& shading = *pattern.getShading();
  if (shading.getHasBBox()) {
    const auto b = shading.getBBox();
    rectPath(*state, b[0], b[1], b[2], b[3]);
    state->clip();
    out_->clip(state);
    state->resetPath();
  }
  state->setFillColorSpace(shading.getColorSpace());
  out_->updateFillColorSpace(state);
  if (shading.getHasBackground()) {
    state->setFillColor(shading.getBackground());
    out_->updateFillColor(state);
    const DRect box = state->getUserClipBBox();
    rectPath(*state, box.x1, box.y1, box.x2, box.y2);
    out_->fill(state);
    state->resetPath();
  }
  out_->setInShading(true);
  doShadingFill(shading);
  out_->setInShading(false);
  endIsolatedState(std::move(saved));
}

void Gfx::clipToPatternArea(bool stroke, bool evenOdd, bool text) {
  GfxState* state = state_.get();
  if (stroke) {
    state->clipToStrokePath();
    out_->clipToStrokePath(state);
  } else if (!text) {
    state->clip();
    if (evenOdd) {
      out_->eoClip(state);
    } else {
      out_->clip(state);
    }
  }
  state->resetPath();
}

namespace {

// A tile index from a coordinate in steps, kept well inside an int so that index arithmetic cannot overflow.
int tileIndex(double v) {
  constexpr double kLimit = INT_MAX / 4;
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

void Gfx::fillTilingPattern(const GfxTilingPattern& pattern, bool stroke, bool evenOdd, bool text) {
  GfxState* state = state_.get();
  DRect area = state->getUserClipBBox();
  if (!text) {
    const GfxPath& path = *state->getPath();
    area = {path.getXMin(), path.getYMin(), path.getXMax(), path.getYMax()};
  }
  const auto kind = stroke ? OutputDev::RectKind::Stroke : OutputDev::RectKind::Fill;
  if (!out_->isRectVisible(area.x1, area.y1, area.x2, area.y2, kind, nullptr, state)) return;

  const std::optional<Matrix> ictm = invert(state->getCTM());
  const Matrix m1 = multiply(pattern.getMatrix(), baseMatrix_);
  const std::optional<Matrix> imb = invert(m1);
  if (!ictm || !imb) {
    error(errSyntaxError, contentPosition(), "Singular matrix in tiling pattern fill");
    return;
  }
  const Matrix m = multiply(m1, *ictm);
  // The space whose colour an uncoloured pattern takes is the one of the side being painted.
  const std::shared_ptr<GfxColorSpace> patternSpace =
      stroke ? state->getStrokeColorSpace() : state->getFillColorSpace();
  const GfxColor sideColor = stroke ? state->getStrokeColor() : state->getFillColor();

  std::unique_ptr<GfxState> saved = beginIsolatedState();
  state = state_.get();
  state->setFillPattern(nullptr);
  state->setStrokePattern(nullptr);
  std::shared_ptr<GfxColorSpace> under;
  if (patternSpace && patternSpace->getMode() == GfxColorSpaceMode::Pattern) {
    under = static_cast<const GfxPatternColorSpace&>(*patternSpace).getUnder();
  }
  GfxColor cellColor;  // coloured cells start black, not with what the page left behind
  if (pattern.getPaintType() == 2 && under) {
    cellColor = sideColor;
  } else {
    under = GfxColorSpace::create(GfxColorSpaceMode::DeviceGray, docContext_.gfxCaches());
  }
  state->setFillColorSpace(under);
  out_->updateFillColorSpace(state);
  state->setStrokeColorSpace(under);
  out_->updateStrokeColorSpace(state);
  state->setFillColor(cellColor);
  out_->updateFillColor(state);
  state->setStrokeColor(cellColor);
  out_->updateStrokeColor(state);

  if (!stroke) {
    state->setLineWidth(0);
    out_->updateLineWidth(state);
  }
  clipToPatternArea(stroke, evenOdd, text);
  tilePatternCells(pattern, m, *imb);
  endIsolatedState(std::move(saved));
}

void Gfx::tilePatternCells(const GfxTilingPattern& pattern, const Matrix& m, const Matrix& imb) {
  GfxState* state = state_.get();
  if (state->getClipXMax() < state->getClipXMin() || state->getClipYMax() < state->getClipYMin()) return;
  // A pattern that tiles itself in its own cell is drawn once, not without end.
  ContentGuard guard(*this, pattern.getRef());
  if (!guard.entered()) {
    error(errSyntaxError, -1, "Loop in content streams");
    return;
  }
  Bounds clip;
  const double cx[4] = {state->getClipXMin(), state->getClipXMin(), state->getClipXMax(), state->getClipXMax()};
  const double cy[4] = {state->getClipYMin(), state->getClipYMax(), state->getClipYMin(), state->getClipYMax()};
  for (int i = 0; i < 4; ++i) {
    double x, y;
    apply(imb, cx[i], cy[i], x, y);
    clip.add(x, y);
  }
  const auto& stored = pattern.getBBox();
  const std::array<double, 4> b{std::min(stored[0], stored[2]), std::min(stored[1], stored[3]),
                                std::max(stored[0], stored[2]), std::max(stored[1], stored[3])};
  // A step of 0 means cells that touch: the cell's own size. A cell without size paints nothing.
  double xStep = std::fabs(pattern.getXStep());
  double yStep = std::fabs(pattern.getYStep());
  if (xStep == 0) xStep = b[2] - b[0];
  if (yStep == 0) yStep = b[3] - b[1];
  if (!(xStep > 0) || !(yStep > 0)) return;
  const int xi0 = tileIndex(std::ceil((clip.xMin - b[2]) / xStep));
  const int xi1 = tileIndex(std::floor((clip.xMax - b[0]) / xStep) + 1);
  const int yi0 = tileIndex(std::ceil((clip.yMin - b[3]) / yStep));
  const int yi1 = tileIndex(std::floor((clip.yMax - b[1]) / yStep) + 1);

  // Cells are always interpreted: each is drawn once per fill, at its own place.
  GfxOpRecorder* savedList = opList_;
  opList_ = nullptr;
  const Object& content = pattern.getContentStream();
  if (out_->useTilingPatternFill()) {
    out_->tilingPatternFill(state, this, content, pattern.getPaintType(), pattern.getResources()->getDictObject(), m, b,
                            xi0, yi0, xi1, yi1, xStep, yStep);
  } else {
    bool stop = false;
    for (int yi = yi0; yi < yi1 && !stop; ++yi) {
      for (int xi = xi0; xi < xi1 && !stop; ++xi) {
        const double x = xi * xStep, y = yi * yStep;
        const Matrix tile{m[0], m[1], m[2], m[3], x * m[0] + y * m[2] + m[4], x * m[1] + y * m[3] + m[5]};
        if (!out_->isRectVisible(stored[0], stored[1], stored[2], stored[3], OutputDev::RectKind::Fill, &tile,
                                 state_.get())) {
          continue;
        }
        drawForm(content, pattern.getResources(), tile, b);
        stop = checkAbort();
      }
    }
  }
  opList_ = savedList;
}

//----- function-based shadings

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
        if (painter.close(colorA, colorB)) break;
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

namespace {

// The value a mesh carries at each corner: a colour, or (with a Function) the parameter t that is interpolated
// while subdividing and turned into a colour for each painted piece.
template <typename Value>
class MeshFill : public ShadingPainter {
 public:
  MeshFill(Gfx& gfx, const GfxMeshShading& shading) : ShadingPainter(gfx, shading), shading_(shading) {}

  void colorOf(const GfxColor& value, GfxColor& color) const { color = value; }
  void colorOf(double t, GfxColor& color) const { shading_.getParameterizedColor(t, color); }
  static GfxColor mid(const GfxColor& a, const GfxColor& b) { return average(a, b); }
  static double mid(double a, double b) { return (a + b) / 2; }

  // False when the job was cancelled.
  bool fillTriangle(const double (&x)[3], const double (&y)[3], const Value (&v)[3], int depth) {
    if (aborted()) return false;
    GfxColor c[3];
    for (int i = 0; i < 3; ++i) colorOf(v[i], c[i]);
    if (!(close(c[0], c[1]) && close(c[1], c[2])) && depth < kMaxDepth && !smallOnDevice(x, y)) {
      const double x01 = (x[0] + x[1]) / 2, y01 = (y[0] + y[1]) / 2;
      const double x12 = (x[1] + x[2]) / 2, y12 = (y[1] + y[2]) / 2;
      const double x02 = (x[0] + x[2]) / 2, y02 = (y[0] + y[2]) / 2;
      const Value v01 = mid(v[0], v[1]), v12 = mid(v[1], v[2]), v02 = mid(v[0], v[2]);
      return fillTriangle({x[0], x01, x02}, {y[0], y01, y02}, {v[0], v01, v02}, depth + 1) &&
             fillTriangle({x01, x[1], x12}, {y01, y[1], y12}, {v01, v[1], v12}, depth + 1) &&
             fillTriangle({x01, x12, x02}, {y01, y12, y02}, {v01, v12, v02}, depth + 1) &&
             fillTriangle({x02, x12, x[2]}, {y02, y12, y[2]}, {v02, v12, v[2]}, depth + 1);
    }
    setColor(c[0]);
    state().moveTo(x[0], y[0]);
    state().lineTo(x[1], y[1]);
    state().lineTo(x[2], y[2]);
    state().closePath();
    fill();
    return true;
  }

  // A patch as a 4 x 4 control grid with a value at each corner: v[a][b] belongs to point [3a][3b].
  struct Piece {
    double x[4][4], y[4][4];
    Value v[2][2];
  };

  bool fillPatch(const Piece& p, int depth) {
    if (aborted()) return false;
    GfxColor c00, c01, c10, c11;
    colorOf(p.v[0][0], c00);
    colorOf(p.v[0][1], c01);
    colorOf(p.v[1][0], c10);
    colorOf(p.v[1][1], c11);
    const bool allClose = close(c00, c01) && close(c01, c11) && close(c11, c10) && close(c10, c00);
    if (!allClose && depth < kMaxDepth &&
        !smallOnDevice({p.x[0][0], p.x[0][3], p.x[3][0], p.x[3][3]}, {p.y[0][0], p.y[0][3], p.y[3][0], p.y[3][3]})) {
      Piece lo, hi;
      splitColumns(p, lo, hi);
      Piece q[4];
      splitRows(lo, q[0], q[1]);
      splitRows(hi, q[2], q[3]);
      for (const Piece& piece : q) {
        if (!fillPatch(piece, depth + 1)) return false;
      }
      return true;
    }
    setColor(c00);
    GfxState& s = state();
    s.moveTo(p.x[0][0], p.y[0][0]);
    s.curveTo(p.x[0][1], p.y[0][1], p.x[0][2], p.y[0][2], p.x[0][3], p.y[0][3]);
    s.curveTo(p.x[1][3], p.y[1][3], p.x[2][3], p.y[2][3], p.x[3][3], p.y[3][3]);
    s.curveTo(p.x[3][2], p.y[3][2], p.x[3][1], p.y[3][1], p.x[3][0], p.y[3][0]);
    s.curveTo(p.x[2][0], p.y[2][0], p.x[1][0], p.y[1][0], p.x[0][0], p.y[0][0]);
    s.closePath();
    fill();
    return true;
  }

 private:
  // A cubic's control points split at its middle (de Casteljau).
  static void splitCubic(const double (&p)[4], double (&lo)[4], double (&hi)[4]) {
    const double a = (p[0] + p[1]) / 2, b = (p[1] + p[2]) / 2, c = (p[2] + p[3]) / 2;
    const double ab = (a + b) / 2, bc = (b + c) / 2, m = (ab + bc) / 2;
    lo[0] = p[0], lo[1] = a, lo[2] = ab, lo[3] = m;
    hi[0] = m, hi[1] = bc, hi[2] = c, hi[3] = p[3];
  }

  // Halves along the second index.
  static void splitColumns(const Piece& p, Piece& lo, Piece& hi) {
    for (int i = 0; i < 4; ++i) {
      splitCubic(p.x[i], lo.x[i], hi.x[i]);
      splitCubic(p.y[i], lo.y[i], hi.y[i]);
    }
    for (int a = 0; a < 2; ++a) {
      const Value m = mid(p.v[a][0], p.v[a][1]);
      lo.v[a][0] = p.v[a][0], lo.v[a][1] = m;
      hi.v[a][0] = m, hi.v[a][1] = p.v[a][1];
    }
  }

  // Halves along the first index.
  static void splitRows(const Piece& p, Piece& lo, Piece& hi) {
    for (int j = 0; j < 4; ++j) {
      const double px[4] = {p.x[0][j], p.x[1][j], p.x[2][j], p.x[3][j]};
      const double py[4] = {p.y[0][j], p.y[1][j], p.y[2][j], p.y[3][j]};
      double lx[4], hx[4], ly[4], hy[4];
      splitCubic(px, lx, hx);
      splitCubic(py, ly, hy);
      for (int i = 0; i < 4; ++i) {
        lo.x[i][j] = lx[i], lo.y[i][j] = ly[i];
        hi.x[i][j] = hx[i], hi.y[i][j] = hy[i];
      }
    }
    for (int b = 0; b < 2; ++b) {
      const Value m = mid(p.v[0][b], p.v[1][b]);
      lo.v[0][b] = p.v[0][b], lo.v[1][b] = m;
      hi.v[0][b] = m, hi.v[1][b] = p.v[1][b];
    }
  }

  const GfxMeshShading& shading_;
};

double parameterOf(const GfxColor& color) { return color.c[0] / 65536.0; }

template <typename Value>
void fillTriangles(Gfx& gfx, const GfxGouraudTriangleShading& shading) {
  MeshFill<Value> fill(gfx, shading);
  for (int i = 0; i < shading.getNTriangles(); ++i) {
    double x[3], y[3];
    Value v[3];
    const auto& corners = shading.getTriangleIndices(i);
    for (int k = 0; k < 3; ++k) {
      const auto& vertex = shading.getVertex(corners[static_cast<std::size_t>(k)]);
      x[k] = vertex.x;
      y[k] = vertex.y;
      if constexpr (std::is_same_v<Value, double>) {
        v[k] = parameterOf(vertex.color);
      } else {
        v[k] = vertex.color;
      }
    }
    if (!fill.fillTriangle(x, y, v, 0)) return;
  }
}

template <typename Value>
void fillPatches(Gfx& gfx, const GfxPatchMeshShading& shading, int depth) {
  MeshFill<Value> fill(gfx, shading);
  for (int i = 0; i < shading.getNPatches(); ++i) {
    const auto& patch = shading.getPatch(i);
    typename MeshFill<Value>::Piece piece;
    std::copy(&patch.x[0][0], &patch.x[0][0] + 16, &piece.x[0][0]);
    std::copy(&patch.y[0][0], &patch.y[0][0] + 16, &piece.y[0][0]);
    for (int a = 0; a < 2; ++a) {
      for (int b = 0; b < 2; ++b) {
        if constexpr (std::is_same_v<Value, double>) {
          piece.v[a][b] = parameterOf(patch.color[a][b]);
        } else {
          piece.v[a][b] = patch.color[a][b];
        }
      }
    }
    if (!fill.fillPatch(piece, depth)) return;
  }
}

}  // namespace

void Gfx::fillGouraudShading(GfxGouraudTriangleShading& shading) {
  GfxState* state = state_.get();
  if (out_->useShadedFills() && out_->gouraudTriangleShadedFill(state, &shading)) return;
  if (!clipBoxVisible(*this)) return;
  if (shading.getNTriangles() > 0) {
    Bounds extent;
    for (int i = 0; i < shading.getNVertices(); ++i) extent.add(shading.getVertex(i).x, shading.getVertex(i).y);
    if (!out_->isRectVisible(extent.xMin, extent.yMin, extent.xMax, extent.yMax, OutputDev::RectKind::Fill, nullptr,
                             state)) {
      return;
    }
  }
  if (shading.isParameterized()) {
    fillTriangles<double>(*this, shading);
  } else {
    fillTriangles<GfxColor>(*this, shading);
  }
}

void Gfx::fillPatchMeshShading(GfxPatchMeshShading& shading) {
  GfxState* state = state_.get();
  if (out_->useShadedFills() && out_->patchMeshShadedFill(state, &shading)) return;
  if (!clipBoxVisible(*this)) return;
  const int count = shading.getNPatches();
  if (count > 0) {
    Bounds extent;
    for (int i = 0; i < count; ++i) {
      const auto& patch = shading.getPatch(i);
      for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 4; ++k) extent.add(patch.x[j][k], patch.y[j][k]);
      }
    }
    if (!out_->isRectVisible(extent.xMin, extent.yMin, extent.xMax, extent.yMax, OutputDev::RectKind::Fill, nullptr,
                             state)) {
      return;
    }
  }
  // Many small patches need less subdivision each.
  const int depth = count > 128 ? 3 : count > 64 ? 2 : count > 16 ? 1 : 0;
  if (shading.isParameterized()) {
    fillPatches<double>(*this, shading, depth);
  } else {
    fillPatches<GfxColor>(*this, shading, depth);
  }
}
