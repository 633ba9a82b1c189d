// Transparency groups, soft masks, tiling patterns and shaded fills of the canvas device.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/canvas/device/canvas_output_dev.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/function/function.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/resources/gfx_resources.h"
#include "engine/graphics/state/gfx_state.h"

namespace {

// A group whose surface cannot be made is retried at half the resolution this many times before it is left out.
constexpr int kMaxGroupHalvings = 4;
// Cells larger than this are drawn one by one instead of through a cell bitmap.
constexpr std::int64_t kMaxCellPixels = 1000000;
// However many cells a pattern claims, no fill visits more than this many.
constexpr std::int64_t kMaxCellVisits = std::int64_t{1} << 22;

using Matrix = OutputDev::Matrix;

struct DeviceBox {
  double xMin = HUGE_VAL, yMin = HUGE_VAL, xMax = -HUGE_VAL, yMax = -HUGE_VAL;

  void add(double x, double y) {
    xMin = std::min(xMin, x);
    yMin = std::min(yMin, y);
    xMax = std::max(xMax, x);
    yMax = std::max(yMax, y);
  }
  bool finite() const {
    return std::isfinite(xMin) && std::isfinite(yMin) && std::isfinite(xMax) && std::isfinite(yMax);
  }
};

DeviceBox deviceBox(const GfxState& state, const OutputDev::BBox& bbox) {
  DeviceBox box;
  for (const double x : {bbox[0], bbox[2]})
    for (const double y : {bbox[1], bbox[3]}) {
      double tx, ty;
      state.transform(x, y, tx, ty);
      box.add(tx, ty);
    }
  return box;
}

int clampInt(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;
  if (!(v <= hi)) return hi;
  return static_cast<int>(v);
}

Matrix multiply(const Matrix& m, const Matrix& n) {
  return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3],        m[2] * n[0] + m[3] * n[2],
          m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

void scaleCTM(GfxState& state, double s) {
  const GfxState::Matrix& m = state.getCTM();
  state.setCTM(m[0] * s, m[1] * s, m[2] * s, m[3] * s, m[4] * s, m[5] * s);
}

std::uint8_t luminosity(int r, int g, int b) {
  // The weights of ISO 32000-1, 11.3.5.3, on red, green and blue whatever the byte order in memory.
  return static_cast<std::uint8_t>(std::clamp((30 * r + 59 * g + 11 * b + 50) / 100, 0, 255));
}

}  // namespace

//----- transparency groups

void CanvasOutputDev::beginTransparencyGroup(GfxState* state, const BBox& bbox, const GfxColorSpace* blendingColorSpace,
                                             bool isolated, bool /*knockout*/, bool forSoftMask) {
  CanvasLayer layer;
  if (blendingColorSpace) layer.blendingColorSpace = blendingColorSpace->copy();
  std::unique_ptr<CanvasImageHolder> holder;
  int scale = 1;
  for (int attempt = 0; attempt <= kMaxGroupHalvings; ++attempt) {
    const DeviceBox box = deviceBox(*state, bbox);
    const int w = renderer_->width(), h = renderer_->height();
    int left = 0, top = 0, width = 1, height = 1;
    if (box.finite()) {
      left = clampInt(std::floor(box.xMin), 0, w);
      top = clampInt(std::floor(box.yMin), 0, h);
      width = std::max(clampInt(std::ceil(box.xMax) + 1, 0, w) - left, 1);
      height = std::max(clampInt(std::ceil(box.yMax) + 1, 0, h) - top, 1);
    }
    // One pixel more on every side keeps the group's antialiased edges.
    left -= 1;
    top -= 1;
    width += 2;
    height += 2;
    if (attempt == 0) {
      layer.x0 = left;
      layer.y0 = top;
    }
    layer.tx = left;
    layer.ty = top;
    holder = std::make_unique<CanvasImageHolder>(width, height, CanvasHolderKind::argb);
    if (holder->isValid()) break;
    holder.reset();
    if (attempt == kMaxGroupHalvings) break;
    scaleCTM(*state, 0.5);
    scale *= 2;
  }
  layer.scaleX = layer.scaleY = scale;
  if (!holder) {
    // Nothing can hold the group: it draws into a one-pixel surface that is thrown away.
    holder = std::make_unique<CanvasImageHolder>(1, 1, CanvasHolderKind::argb);
    layer.tx = layer.ty = -(1 << 28);
  }
  // A non-isolated group blends with what lies beneath it (ISO 32000-1, 11.4.7), so it starts from a copy of that
  // backdrop; the copy is exact when the group is then painted normally, which is how it is painted here unless
  // the group itself has a blend mode. A printer's page cannot be read, and a soft mask's group starts empty.
  QImage backdrop;
  const CanvasRenderState* outer = renderer_->state().next.get();
  if (!isolated && !forSoftMask && scale == 1 && !(outer && outer->blendFunction)) {
    const QRect area(layer.tx, layer.ty, holder->width, holder->height);
    const CanvasBackdrop below = renderer_->backdrop(area);
    if (const QImage* image = below.get()) {
      backdrop = image->copy(QRect(area.topLeft() - below.origin, area.size())).convertToFormat(QImage::Format_ARGB32);
    }
  }
  std::unique_ptr<CanvasRenderer> r = makeRenderer(std::move(holder));
  inheritState(*r);
  layer.savedRenderer = std::move(renderer_);
  layers_.push_back(std::move(layer));
  renderer_ = std::move(r);
  attachClipRects(*renderer_);
  renderer_->fillSurface(0, {255, 255, 255});
  layers_.back().startsOnBackdrop = !backdrop.isNull();
  if (!backdrop.isNull() && renderer_->holder()) {
    QImage& surface = renderer_->holder()->bitmap;
    for (int y = 0; y < surface.height() && y < backdrop.height(); ++y) {
      std::memcpy(surface.scanLine(y), backdrop.constScanLine(y),
                  static_cast<std::size_t>(std::min(surface.bytesPerLine(), backdrop.bytesPerLine())));
    }
  }
  state->shiftCTMAndClip(-layers_.back().tx, -layers_.back().ty);
  updateCTM(state, 1, 0, 0, 1, 0, 0);
}

void CanvasOutputDev::endTransparencyGroup(GfxState* state) {
  if (layers_.empty()) return;
  CanvasLayer& layer = layers_.back();
  layer.bitmap = renderer_->takeHolder();
  renderer_ = std::move(layer.savedRenderer);
  state->shiftCTMAndClip(layer.tx, layer.ty);
  if (layer.scaleX != 1) scaleCTM(*state, layer.scaleX);
  updateCTM(state, 1, 0, 0, 1, 0, 0);
}

void CanvasOutputDev::paintTransparencyGroup(GfxState* /*state*/, const BBox& /*bbox*/) {
  if (layers_.empty()) return;
  CanvasLayer layer = std::move(layers_.back());
  layers_.pop_back();
  if (!layer.bitmap || !layer.bitmap->isValid()) return;
  // A printer's page cannot be read, so content blended inside the group met no backdrop there; the group is then
  // painted with the printer's imitation of that blend mode, so that a highlight leaves its text legible.
  CanvasRenderState& st = renderer_->state();
  const RasterBlendMode savedMode = st.blendMode;
  const bool imitate = layer.innerBlendMode && !st.blendFunction && renderer_->printing() && !renderer_->holder();
  if (imitate) st.setBlendMode(static_cast<RasterBlendMode>(layer.innerBlendMode));
  // A group that began as a copy of its backdrop already holds that backdrop: it replaces it rather than covering
  // it again, which would darken whatever was translucent there.
  QPainter* painter = renderer_->graphics();
  const bool replace = layer.startsOnBackdrop && painter && !st.blendFunction && !st.softMaskLayer;
  if (replace) {
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
  }
  (void)renderer_->drawHolder(*layer.bitmap, layer.x0, layer.y0, layer.bitmap->width, layer.bitmap->height,
                              layer.scaleX, layer.scaleY);
  if (replace) painter->restore();
  if (imitate) st.setBlendMode(savedMode);
}

//----- soft masks

void CanvasOutputDev::setSoftMask(GfxState* /*state*/, const BBox& /*bbox*/, bool alpha, const Function* transferFunc,
                                  const GfxColor& backdropColor) {
  if (layers_.empty()) return;
  CanvasLayer layer = std::move(layers_.back());
  layers_.pop_back();
  if (!layer.bitmap || !layer.bitmap->isValid()) return;

  std::array<std::uint8_t, 256> transfer;
  for (int i = 0; i < 256; ++i) {
    double v = i / 255.0;
    if (transferFunc) {
      double in[Function::maxArgs] = {v};
      double out[Function::maxOutputs] = {};
      transferFunc->transform(in, out);
      v = out[0];
    }
    const double b = v * 255 + 0.5;
    transfer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b >= 255 ? 255 : b > 0 ? b : 0);
  }

  // A luminosity mask is the group composited over its backdrop, which is black without a blending colour space;
  // outside the group's box only the backdrop is left. An alpha mask is the group's alpha, 0 outside it.
  CanvasColor backdrop = {0, 0, 0};
  if (!alpha && layer.blendingColorSpace) backdrop = convertColor(layer.blendingColorSpace.get(), backdropColor);
  const std::uint8_t outside = alpha ? transfer[0] : transfer[luminosity(backdrop[0], backdrop[1], backdrop[2])];

  const int w = renderer_->width(), h = renderer_->height();
  auto mask = std::make_unique<CanvasImageHolder>(w, h, CanvasHolderKind::mask);
  if (!mask->isValid()) return;
  mask->bitmap.fill(outside);
  // The group at full scale, over the surface's pixels it covers.
  QImage group = layer.bitmap->bitmap.convertToFormat(QImage::Format_ARGB32);
  if (layer.scaleX != 1 || layer.scaleY != 1) {
    group = group.scaled(group.width() * layer.scaleX, group.height() * layer.scaleY);
  }
  const int x0 = std::max(layer.x0, 0), y0 = std::max(layer.y0, 0);
  const int x1 = std::min(layer.x0 + group.width(), w), y1 = std::min(layer.y0 + group.height(), h);
  for (int y = y0; y < y1; ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(group.constScanLine(y - layer.y0));
    std::uint8_t* dst = mask->bitmap.scanLine(y);
    for (int x = x0; x < x1; ++x) {
      const QRgb p = src[x - layer.x0];
      const int a = qAlpha(p);
      if (alpha) {
        dst[x] = transfer[static_cast<std::size_t>(a)];
        continue;
      }
      auto over = [a](int c, int bd) { return (c * a + bd * (255 - a) + 127) / 255; };
      const std::uint8_t lum =
          luminosity(over(qRed(p), backdrop[0]), over(qGreen(p), backdrop[1]), over(qBlue(p), backdrop[2]));
      dst[x] = transfer[lum];
    }
  }
  renderer_->setSoftMask(std::move(mask), 0, 0);
}

void CanvasOutputDev::resetSoftMask(GfxState* /*state*/) { renderer_->setSoftMask(nullptr, 0, 0); }

void CanvasOutputDev::setSoftMaskFromImageMask(GfxState* state, const Object& image, int width, int height, bool invert,
                                               bool inlineImg) {
  // The stencil becomes a soft mask over the whole surface, so that what is painted next (a pattern) shows only
  // where the stencil paints.
  auto holder = std::make_unique<CanvasImageHolder>(renderer_->width(), renderer_->height(), CanvasHolderKind::argb);
  if (!holder->isValid()) return;
  std::unique_ptr<CanvasRenderer> page = std::move(renderer_);
  renderer_ = makeRenderer(std::move(holder));
  renderer_->fillSurface(0, {0, 0, 0});
  renderer_->setFillColor({255, 255, 255});
  const auto& space = state->getFillColorSpace();
  const bool nonMarking = space && space->isNonMarking();
  if (!nonMarking) drawImageMask(state, image, width, height, invert, inlineImg);
  std::unique_ptr<CanvasImageHolder> drawn = renderer_->takeHolder();
  renderer_ = std::move(page);
  if (!drawn || !drawn->isValid()) return;
  auto mask = std::make_unique<CanvasImageHolder>(drawn->width, drawn->height, CanvasHolderKind::mask);
  if (!mask->isValid()) return;
  const QImage argb = drawn->bitmap.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < mask->height; ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    std::uint8_t* dst = mask->bitmap.scanLine(y);
    for (int x = 0; x < mask->width; ++x) dst[x] = static_cast<std::uint8_t>(qAlpha(src[x]));
  }
  renderer_->setSoftMask(std::move(mask), 0, 0);
}

//----- shaded fills

bool CanvasOutputDev::useShadedFills() {
  // Only a vector pass leaves shadings to the caller, and only those it could not draw opaquely; everywhere else
  // the interpreter breaks them into fills, which the renderer blends.
  if (!vectorPass()) return false;
  const CanvasRenderState& st = renderer_->state();
  return st.blendFunction || st.fillOpacity < 1;
}

void CanvasOutputDev::setInShading(bool inShading) {
  // The pieces of a shading meet edge to edge: smoothing their edges would let the background show through the
  // seams, so they are filled without it, as on the raster device.
  auto smoothEdges = [this](bool on) {
    if (QPainter* p = renderer_->graphics()) p->setRenderHint(QPainter::Antialiasing, on && antialias_ && !printing());
  };
  if (inShading) {
    beginShadingGroup();
    smoothEdges(false);
    renderer_->setFillingShading(true);
    return;
  }
  // Rounded to whole-pixel rules, pieces narrower than two pixels would leave white seams between them.
  renderer_->setFillingShading(false);
  smoothEdges(true);
  endShadingGroup();
}

void CanvasOutputDev::beginShadingGroup() {
  const CanvasRenderState& st = renderer_->state();
  if (!(st.blendFunction || st.fillOpacity < 1 || st.softMask) || useShadedFills()) return;
  // A surface over the whole of the current one needs no shift of the CTM.
  auto holder = std::make_unique<CanvasImageHolder>(renderer_->width(), renderer_->height(), CanvasHolderKind::argb);
  if (!holder->isValid()) return;
  std::unique_ptr<CanvasRenderer> r = makeRenderer(std::move(holder));
  inheritState(*r);
  CanvasLayer layer;
  layer.forShading = true;
  layer.savedRenderer = std::move(renderer_);
  layers_.push_back(std::move(layer));
  renderer_ = std::move(r);
  attachClipRects(*renderer_);
  renderer_->fillSurface(0, {255, 255, 255});
}

void CanvasOutputDev::endShadingGroup() {
  if (layers_.empty() || !layers_.back().forShading) return;
  CanvasLayer layer = std::move(layers_.back());
  layers_.pop_back();
  std::unique_ptr<CanvasImageHolder> bitmap = renderer_->takeHolder();
  renderer_ = std::move(layer.savedRenderer);
  if (bitmap && bitmap->isValid()) {
    (void)renderer_->drawHolder(*bitmap, 0, 0, bitmap->width, bitmap->height, 1, 1);
  }
}

bool CanvasOutputDev::recordClipBounds() {
  if (!vectorPass()) return false;
  (void)renderer_->recordClipBounds();
  return true;
}

bool CanvasOutputDev::functionShadedFill(GfxState*, GfxFunctionShading*) { return recordClipBounds(); }
bool CanvasOutputDev::axialShadedFill(GfxState*, GfxAxialShading*) { return recordClipBounds(); }
bool CanvasOutputDev::radialShadedFill(GfxState*, GfxRadialShading*) { return recordClipBounds(); }
bool CanvasOutputDev::gouraudTriangleShadedFill(GfxState*, GfxGouraudTriangleShading*) { return recordClipBounds(); }
bool CanvasOutputDev::patchMeshShadedFill(GfxState*, GfxPatchMeshShading*) { return recordClipBounds(); }

//----- tiling patterns

void CanvasOutputDev::tilingPatternFill(GfxState* state, Gfx* gfx, const Object& content, int /*paintType*/,
                                        const Object& resources, const Matrix& patternMatrix, const BBox& bbox, int x0,
                                        int y0, int x1, int y1, double xStep, double yStep) {
  if (recordClipBounds() || !gfx) return;
  const std::shared_ptr<GfxResources> cellResources = GfxResources::create(gfx->getDocContext(), resources);
  fillTilingPattern(
      state, [&](const Matrix& cellMatrix) { gfx->drawForm(content, cellResources, cellMatrix, bbox); }, patternMatrix,
      bbox, x0, y0, x1, y1, xStep, yStep);
}

void CanvasOutputDev::fillTilingPattern(GfxState* state, const PatternCellDrawer& drawCell, const Matrix& patternMatrix,
                                        const BBox& bbox, int x0, int y0, int x1, int y1, double xStep, double yStep) {
  if (x1 <= x0 || y1 <= y0) return;
  const Matrix& ctm = state->getCTM();
  const Matrix m = multiply(patternMatrix, ctm);
  DeviceBox box;
  for (const double bx : {bbox[0], bbox[2]})
    for (const double by : {bbox[1], bbox[3]}) box.add(m[0] * bx + m[2] * by + m[4], m[1] * bx + m[3] * by + m[5]);
  if (!box.finite() || !(box.xMax > box.xMin) || !(box.yMax > box.yMin)) return;
  if (std::fabs(box.xMin) > 1e9 || std::fabs(box.yMin) > 1e9 || box.xMax - box.xMin > 1e9 ||
      box.yMax - box.yMin > 1e9) {
    return;
  }
  const int left = static_cast<int>(std::floor(box.xMin)), top = static_cast<int>(std::floor(box.yMin));
  const std::int64_t w = static_cast<std::int64_t>(std::ceil(box.xMax)) - left;
  const std::int64_t h = static_cast<std::int64_t>(std::ceil(box.yMax)) - top;
  // One cell step along i and j in device pixels.
  const double ux = xStep * m[0], uy = xStep * m[1], vx = yStep * m[2], vy = yStep * m[3];
  const QRect clip = renderer_->clipBounds();
  if (clip.isEmpty()) return;

  // Only cells whose box can reach the clip are visited, each device position at most once.
  std::unordered_set<std::uint64_t> stamped;
  std::int64_t visits = 0;
  auto visit = [&](int i, int j, const std::function<void(double, double)>& at) {
    const double dx = i * ux + j * vx, dy = i * uy + j * vy;
    const double px = std::floor(dx + left + 0.5), py = std::floor(dy + top + 0.5);
    if (px + w < clip.left() || py + h < clip.top() || px > clip.right() + 1 || py > clip.bottom() + 1) return;
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(px)))
                                  << 32 |
                              static_cast<std::uint32_t>(static_cast<std::int32_t>(py));
    if (!stamped.insert(key).second) return;
    at(px, py);
  };
  // Cells finer than a pixel are visited about a pixel apart.
  auto stride = [](double sx, double sy) {
    const double step = std::max(std::fabs(sx), std::fabs(sy));
    return step >= 1 ? 1 : step > 0 ? static_cast<int>(std::min(std::ceil(1 / step), 1e9)) : 1 << 30;
  };
  const int iStride = stride(ux, uy), jStride = stride(vx, vy);
  auto eachCell = [&](const std::function<void(int, int, double, double)>& at) {
    for (std::int64_t j = y0; j < y1; j += jStride) {
      if (aborted()) return;
      for (std::int64_t i = x0; i < x1; i += iStride) {
        if (++visits > kMaxCellVisits) return;
        visit(static_cast<int>(i), static_cast<int>(j),
              [&](double px, double py) { at(static_cast<int>(i), static_cast<int>(j), px, py); });
      }
    }
  };

  if (w * h > kMaxCellPixels) {
    // A cell this large is drawn through its content at every position.
    eachCell([&](int i, int j, double, double) {
      Matrix cell = patternMatrix;
      const double dx = i * xStep, dy = j * yStep;
      cell[4] += dx * patternMatrix[0] + dy * patternMatrix[2];
      cell[5] += dx * patternMatrix[1] + dy * patternMatrix[3];
      drawCell(cell);
    });
    return;
  }

  auto holder = std::make_unique<CanvasImageHolder>(static_cast<int>(w), static_cast<int>(h), CanvasHolderKind::argb);
  if (!holder->isValid()) return;
  std::unique_ptr<CanvasRenderer> cellRenderer = makeRenderer(std::move(holder));
  cellRenderer->fillSurface(0, {255, 255, 255});
  inheritState(*cellRenderer);
  std::unique_ptr<CanvasRenderer> page = std::move(renderer_);
  renderer_ = std::move(cellRenderer);
  state->shiftCTMAndClip(-left, -top);
  updateCTM(state, 1, 0, 0, 1, 0, 0);
  drawCell(patternMatrix);
  state->shiftCTMAndClip(left, top);
  std::unique_ptr<CanvasImageHolder> tile = renderer_->takeHolder();
  renderer_ = std::move(page);
  updateCTM(state, 1, 0, 0, 1, 0, 0);
  if (!tile || !tile->isValid()) return;
  eachCell([&](int, int, double px, double py) {
    (void)renderer_->drawHolder(*tile, static_cast<int>(px), static_cast<int>(py), tile->width, tile->height, 1, 1);
  });
}
