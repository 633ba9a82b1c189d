// Tiling patterns and shaded fills of the raster device.
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/core/base/error.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/resources/gfx_resources.h"
#include "engine/graphics/shading/gfx_shading.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_output_dev.h"
#include "engine/render/device/raster_shading_fill.h"
#include "engine/render/rasterizer/image/image_draw.h"

namespace {

// Cells larger than this are drawn one by one instead of through a tile bitmap.
constexpr std::int64_t kMaxTilePixels = 1000000;
// However many cells a pattern claims, no fill steps through more than this many.
constexpr std::int64_t kMaxCellVisits = std::int64_t{1} << 26;
// The cells of one fill may cover its clip box this many times over, plus a fixed allowance of pixels: enough for
// cells that overlap, and a bound on the work of a damaged pattern whose cells crowd far closer than their size.
constexpr std::int64_t kMaxCover = 64;
constexpr std::int64_t kCoverAllowance = std::int64_t{1} << 22;

using Matrix = OutputDev::Matrix;

Matrix multiply(const Matrix& m, const Matrix& n) {
  return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3],        m[2] * n[0] + m[3] * n[2],
          m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

// The cells (i, j) of a lattice p = origin + i·u + j·v worth visiting: those whose tile of w × h pixels can reach
// the box, with strides that keep neighbouring visits about a pixel apart when the cells are finer than that.
struct CellRange {
  int i0, i1, j0, j1;
  int iStride = 1, jStride = 1;
};

int strideFor(double dx, double dy) {
  const double step = std::max(std::fabs(dx), std::fabs(dy));
  if (!(step < 1)) return 1;
  if (step <= 0) return std::numeric_limits<int>::max();
  return std::max(1, static_cast<int>(std::min(1 / step, 1e9)));
}

CellRange cellRange(int x0, int y0, int x1, int y1, double ux, double uy, double vx, double vy, double ox, double oy,
                    double w, double h, double bx0, double by0, double bx1, double by1) {
  CellRange range{x0, x1, y0, y1};
  range.iStride = strideFor(ux, uy);
  range.jStride = strideFor(vx, vy);
  // Cells whose origin lies in the box grown by the tile: the inverse image of that box bounds i and j.
  const double det = ux * vy - uy * vx;
  if (std::isfinite(det) && std::fabs(det) > 1e-12) {
    double iMin = HUGE_VAL, iMax = -HUGE_VAL, jMin = HUGE_VAL, jMax = -HUGE_VAL;
    for (const double px : {bx0 - w - 1, bx1 + 1})
      for (const double py : {by0 - h - 1, by1 + 1}) {
        const double dx = px - ox, dy = py - oy;
        const double i = (dx * vy - dy * vx) / det, j = (dy * ux - dx * uy) / det;
        iMin = std::min(iMin, i);
        iMax = std::max(iMax, i);
        jMin = std::min(jMin, j);
        jMax = std::max(jMax, j);
      }
    for (const double v : {iMin, iMax, jMin, jMax})
      if (!std::isfinite(v)) return range;
    auto clampTo = [](double v, int lo, int hi) { return static_cast<int>(std::clamp(v, double(lo), double(hi))); };
    range.i0 = clampTo(std::floor(iMin), x0, x1);
    range.i1 = clampTo(std::ceil(iMax) + 1, x0, x1);
    range.j0 = clampTo(std::floor(jMin), y0, y1);
    range.j1 = clampTo(std::ceil(jMax) + 1, y0, y1);
  }
  return range;
}

// The device positions at which a tile has been stamped: one bit per position a stamp can reach the clip from, or,
// where that box would be too large to hold as bits (a very long and thin tile over a large clip), a set of the
// positions seen.
class StampedPositions {
 public:
  // Stamps at x0 <= px < x1, y0 <= py < y1 can reach the clip.
  StampedPositions(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
      : x0_(x0), y0_(y0), width_(std::max<std::int64_t>(x1 - x0, 0)) {
    const std::int64_t height = std::max<std::int64_t>(y1 - y0, 0);
    if (width_ > 0 && height <= kMaxBits / std::max<std::int64_t>(width_, 1)) {
      bits_.assign(static_cast<std::size_t>((width_ * height + 63) / 64), 0);
      useBits_ = true;
    }
  }

  // True the first time a position is given.
  bool first(int px, int py) {
    if (!useBits_) {
      const std::uint64_t key =
          static_cast<std::uint64_t>(static_cast<std::uint32_t>(px)) << 32 | static_cast<std::uint32_t>(py);
      return set_.insert(key).second;
    }
    const std::int64_t i = (py - y0_) * width_ + (px - x0_);
    std::uint64_t& word = bits_[static_cast<std::size_t>(i >> 6)];
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    if (word & bit) return false;
    word |= bit;
    return true;
  }

 private:
  static constexpr std::int64_t kMaxBits = std::int64_t{1} << 27;  // 16 MiB
  std::int64_t x0_, y0_, width_;
  bool useBits_ = false;
  std::vector<std::uint64_t> bits_;
  std::unordered_set<std::uint64_t> set_;
};

// What the cells of one fill may still cover of the clip box, in pixels.
class CoverBudget {
 public:
  explicit CoverBudget(const RasterClip& clip)
      : x0_(clip.xMinI), y0_(clip.yMinI), x1_(std::int64_t{clip.xMaxI} + 1), y1_(std::int64_t{clip.yMaxI} + 1) {
    const std::int64_t area = std::max<std::int64_t>(x1_ - x0_, 0) * std::max<std::int64_t>(y1_ - y0_, 0);
    left_ = kMaxCover * area + kCoverAllowance;
  }

  // True when a cell's w × h pixels at (px, py) overlap the clip box.
  bool shows(std::int64_t px, std::int64_t py, std::int64_t w, std::int64_t h) const {
    return px < x1_ && py < y1_ && px + w > x0_ && py + h > y0_;
  }

  // Takes what a cell covers of the clip box; false, with the error reported once, when the budget is spent.
  bool take(std::int64_t px, std::int64_t py, std::int64_t w, std::int64_t h) {
    const std::int64_t cw = std::min(px + w, x1_) - std::max(px, x0_), ch = std::min(py + h, y1_) - std::max(py, y0_);
    if (cw > 0 && ch > 0) left_ -= cw * ch;
    if (left_ >= 0) return true;
    error(errSyntaxError, -1, "Tiling pattern cells cover their area too many times over; the fill stops");
    return false;
  }

 private:
  std::int64_t x0_, y0_, x1_, y1_;
  std::int64_t left_;
};

}  // namespace

void RasterOutputDev::tilingPatternFill(GfxState* state, Gfx* gfx, const Object& content, int /*paintType*/,
                                        const Object& resources, const Matrix& patternMatrix, const BBox& bbox, int x0,
                                        int y0, int x1, int y1, double xStep, double yStep) {
  if (!gfx) return;
  // The cell's resources are looked up as its content asks for them, once for the whole fill.
  const std::shared_ptr<GfxResources> cellResources = GfxResources::create(gfx->getDocContext(), resources);
  fillTilingPattern(
      state, [&](const Matrix& cellMatrix) { gfx->drawForm(content, cellResources, cellMatrix, bbox); }, patternMatrix,
      bbox, x0, y0, x1, y1, xStep, yStep);
}

void RasterOutputDev::fillTilingPattern(GfxState* state, const PatternCellDrawer& drawCell, const Matrix& patternMatrix,
                                        const BBox& bbox, int x0, int y0, int x1, int y1, double xStep, double yStep) {
  if (x1 <= x0 || y1 <= y0) return;
  const Matrix& ctm = state->getCTM();
  const Matrix m = multiply(patternMatrix, ctm);
  // The cell's device box.
  double xMin = HUGE_VAL, yMin = HUGE_VAL, xMax = -HUGE_VAL, yMax = -HUGE_VAL;
  for (const double bx : {bbox[0], bbox[2]})
    for (const double by : {bbox[1], bbox[3]}) {
      const double tx = m[0] * bx + m[2] * by + m[4], ty = m[1] * bx + m[3] * by + m[5];
      xMin = std::min(xMin, tx);
      yMin = std::min(yMin, ty);
      xMax = std::max(xMax, tx);
      yMax = std::max(yMax, ty);
    }
  if (!(xMax > xMin) || !(yMax > yMin) || !std::isfinite(xMax - xMin) || !std::isfinite(yMax - yMin)) return;
  const int tileX = rasterFloor(xMin), tileY = rasterFloor(yMin);
  const std::int64_t tileW = std::int64_t{rasterCeil(xMax)} - tileX, tileH = std::int64_t{rasterCeil(yMax)} - tileY;
  // One cell step along i and along j, in device space.
  const double ux = xStep * m[0], uy = xStep * m[1], vx = yStep * m[2], vy = yStep * m[3];
  const RasterClip& clip = rasterizer_->getClip();
  const CellRange range = cellRange(x0, y0, x1, y1, ux, uy, vx, vy, tileX, tileY, static_cast<double>(tileW),
                                    static_cast<double>(tileH), clip.xMinI, clip.yMinI, clip.xMaxI, clip.yMaxI);
  auto aborted = [&] { return abortCheck_ && abortCheck_(abortCheckData_); };
  CoverBudget cover(clip);

  if (tileW * tileH > kMaxTilePixels) {
    // A cell this large is drawn through its content at every position; each drawing is costly enough to ask the
    // abort check before it.
    std::int64_t visits = 0;
    for (std::int64_t j = range.j0; j < range.j1; j += range.jStride) {
      for (std::int64_t i = range.i0; i < range.i1; i += range.iStride) {
        if (++visits > kMaxCellVisits) return;
        // A cell wholly outside the clip box is never drawn.
        const double cellX = tileX + i * ux + j * vx, cellY = tileY + i * uy + j * vy;
        if (!(std::fabs(cellX) < 1e15 && std::fabs(cellY) < 1e15)) continue;
        const auto px = static_cast<std::int64_t>(std::floor(cellX)), py = static_cast<std::int64_t>(std::floor(cellY));
        if (!cover.shows(px, py, tileW + 1, tileH + 1)) continue;
        if (!cover.take(px, py, tileW + 1, tileH + 1) || aborted()) return;
        Matrix cell = patternMatrix;
        const double dx = i * xStep, dy = j * yStep;
        cell[4] += dx * patternMatrix[0] + dy * patternMatrix[2];
        cell[5] += dx * patternMatrix[1] + dy * patternMatrix[3];
        drawCell(cell);
      }
    }
    return;
  }

  const int w = static_cast<int>(tileW), h = static_cast<int>(tileH);
  std::unique_ptr<RasterBitmap> tile = RasterBitmap::create(w, h, bitmapRowPad_, colorMode_, true, bitmapTopDown_);
  if (!tile) return;
  {
    auto tileRaster = std::make_unique<Rasterizer>(tile.get(), vectorAntialias_, rasterizer_->getScreen());
    if (globalParams) tileRaster->minLineWidth = globalParams->getMinLineWidth();
    tileRaster->getState().strokeAdjust = rasterizer_->getState().strokeAdjust;
    tileRaster->fillBitmap({0, 0, 0});
    tileRaster->getState().fillColor = rasterizer_->getState().fillColor;
    tileRaster->getState().strokeColor = rasterizer_->getState().strokeColor;
    std::unique_ptr<RasterBitmap> pageBitmap = std::move(bitmap_);
    std::unique_ptr<Rasterizer> pageRaster = std::move(rasterizer_);
    bitmap_ = std::move(tile);
    rasterizer_ = std::move(tileRaster);
    const Matrix savedCTM = ctm;
    const double cx0 = state->getClipXMin(), cy0 = state->getClipYMin();
    const double cx1 = state->getClipXMax(), cy1 = state->getClipYMax();
    state->shiftCTMAndClip(-tileX, -tileY);
    updateCTM(state, 0, 0, 0, 0, 0, 0);
    state->setClipBBox(0, 0, w, h);
    drawCell(patternMatrix);
    state->setCTM(savedCTM[0], savedCTM[1], savedCTM[2], savedCTM[3], savedCTM[4], savedCTM[5]);
    state->setClipBBox(cx0, cy0, cx1, cy1);
    rasterizer_.reset();
    tile = std::move(bitmap_);
    bitmap_ = std::move(pageBitmap);
    rasterizer_ = std::move(pageRaster);
    updateCTM(state, 0, 0, 0, 0, 0, 0);
    needFontUpdate_ = true;
  }

  // Every cell lands on a whole pixel, rounded the same way on every page tile, and each position is stamped once.
  StampedPositions stamped(std::int64_t{clip.xMinI} - w + 1, std::int64_t{clip.yMinI} - h + 1,
                           std::int64_t{clip.xMaxI} + 1, std::int64_t{clip.yMaxI} + 1);
  std::int64_t visits = 0, stamps = 0;
  for (std::int64_t j = range.j0; j < range.j1; j += range.jStride) {
    if (aborted()) return;
    for (std::int64_t i = range.i0; i < range.i1; i += range.iStride) {
      if (++visits > kMaxCellVisits) return;
      const int px = rasterFloor(tileX + i * ux + j * vx + 0.5), py = rasterFloor(tileY + i * uy + j * vy + 0.5);
      if (px >= clip.xMaxI + 1 || py >= clip.yMaxI + 1 || px + w <= clip.xMinI || py + h <= clip.yMinI) continue;
      if (!stamped.first(px, py)) continue;
      if (!cover.take(px, py, w, h)) return;
      (void)rasterComposite(*rasterizer_, *tile, px, py, w, h, false);
      if ((++stamps & 255) == 0 && aborted()) return;
    }
  }
}

//----- shaded fills

bool RasterOutputDev::shadedFill(GfxState* state, const GfxShading& shading, const std::function<void()>& fill) {
  const DRect box = state->getUserClipBBox();
  if (!isRectVisible(box.x1, box.y1, box.x2, box.y2, RectKind::Fill, nullptr, state)) return false;
  // The fill colour follows the shading; the interpreter's own state is put back afterwards.
  const std::shared_ptr<GfxColorSpace> savedSpace = state->getFillColorSpace();
  const GfxColor savedColor = state->getFillColor();
  if (shading.getColorSpace()) state->setFillColorSpace(shading.getColorSpace());
  const RasterState& st = rasterizer_->getState();
  const bool wrap = st.fillAlpha != 1 || state->getBlendMode() != 0 || st.softMask != nullptr;
  if (wrap) {
    // Overlapping triangles must not darken each other: the fill is opaque inside its own group.
    beginTransparencyGroup(state, {box.x1, box.y1, box.x2, box.y2}, nullptr, true, false, false);
    rasterizer_->getState().fillAlpha = 1;
  }
  fill();
  if (wrap) {
    endTransparencyGroup(state);
    paintTransparencyGroup(state, {box.x1, box.y1, box.x2, box.y2});
  }
  state->setFillColorSpace(savedSpace);
  state->setFillColor(savedColor);
  updateFillColor(state);
  return true;
}

namespace {

// Triangles of a shaded fill into the device's current rasterizer, in colours set through the graphics state.
class DevicePainter : public RasterShadingPainter {
 public:
  DevicePainter(RasterOutputDev& dev, GfxState& state, RasterOutputDev::AbortCheck check, void* data)
      : dev_(dev), state_(state), check_(check), data_(data) {
    const GfxState::Matrix& m = state.getCTM();
    ctm_ = {m[0], m[1], m[2], m[3], m[4], m[5]};
  }
  void setColor(const GfxColor& color) override {
    state_.setFillColor(color);
    dev_.updateFillColor(&state_);
  }
  void fillUserTriangle(double x0, double y0, double x1, double y1, double x2, double y2) override {
    (void)dev_.getRasterizer()->fillTriangle(x0, y0, x1, y1, x2, y2, &ctm_);
  }
  void fillDeviceTriangle(double x0, double y0, double x1, double y1, double x2, double y2) override {
    (void)dev_.getRasterizer()->fillTriangle(x0, y0, x1, y1, x2, y2);
  }
  bool aborted() override { return check_ && check_(data_); }

 private:
  RasterOutputDev& dev_;
  GfxState& state_;
  RasterMatrix ctm_;
  RasterOutputDev::AbortCheck check_;
  void* data_;
};

RasterShadingFill::Box userClipBox(const GfxState& state) {
  const DRect b = state.getUserClipBBox();
  return {b.x1, b.y1, b.x2, b.y2};
}

}  // namespace

bool RasterOutputDev::functionShadedFill(GfxState* state, GfxFunctionShading* shading) {
  double x0, y0, x1, y1;
  shading->getDomain(x0, y0, x1, y1);
  const Matrix& m = shading->getMatrix();
  if (!isRectVisible(x0, y0, x1, y1, RectKind::Fill, &m, state)) return true;
  shadedFill(state, *shading, [&] {
    DevicePainter painter(*this, *state, abortCheck_, abortCheckData_);
    RasterShadingFill::function(*shading, state->getCTM(), painter);
  });
  return true;
}

bool RasterOutputDev::axialShadedFill(GfxState* state, GfxAxialShading* shading) {
  shadedFill(state, *shading, [&] {
    DevicePainter painter(*this, *state, abortCheck_, abortCheckData_);
    RasterShadingFill::axial(*shading, state->getCTM(), userClipBox(*state), painter);
  });
  return true;
}

bool RasterOutputDev::radialShadedFill(GfxState* state, GfxRadialShading* shading) {
  shadedFill(state, *shading, [&] {
    DevicePainter painter(*this, *state, abortCheck_, abortCheckData_);
    RasterShadingFill::radial(*shading, state->getCTM(), userClipBox(*state), painter);
  });
  return true;
}

bool RasterOutputDev::gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) {
  double xMin = HUGE_VAL, yMin = HUGE_VAL, xMax = -HUGE_VAL, yMax = -HUGE_VAL;
  for (int i = 0; i < shading->getNVertices(); ++i) {
    const auto& v = shading->getVertex(i);
    xMin = std::min(xMin, v.x), yMin = std::min(yMin, v.y), xMax = std::max(xMax, v.x), yMax = std::max(yMax, v.y);
  }
  if (shading->getNVertices() == 0) return true;
  if (!isRectVisible(xMin, yMin, xMax, yMax, RectKind::Fill, nullptr, state)) return true;
  shadedFill(state, *shading, [&] {
    DevicePainter painter(*this, *state, abortCheck_, abortCheckData_);
    RasterShadingFill::gouraud(*shading, state->getCTM(), painter);
  });
  return true;
}

bool RasterOutputDev::patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) {
  double xMin = HUGE_VAL, yMin = HUGE_VAL, xMax = -HUGE_VAL, yMax = -HUGE_VAL;
  for (int i = 0; i < shading->getNPatches(); ++i) {
    const GfxPatchMeshShading::Patch& p = shading->getPatch(i);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        xMin = std::min(xMin, p.x[r][c]), xMax = std::max(xMax, p.x[r][c]);
        yMin = std::min(yMin, p.y[r][c]), yMax = std::max(yMax, p.y[r][c]);
      }
  }
  if (shading->getNPatches() == 0) return true;
  if (!isRectVisible(xMin, yMin, xMax, yMax, RectKind::Fill, nullptr, state)) return true;
  shadedFill(state, *shading, [&] {
    DevicePainter painter(*this, *state, abortCheck_, abortCheckData_);
    RasterShadingFill::patchMesh(*shading, state->getCTM(), painter);
  });
  return true;
}
