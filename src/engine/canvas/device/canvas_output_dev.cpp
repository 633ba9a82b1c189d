// The canvas device's set-up, page cycle, graphics state and paths.
#include "engine/canvas/device/canvas_output_dev.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/function/function.h"
#include "engine/graphics/state/gfx_path.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_blend_functions.h"

namespace {

constexpr int kMaxSide = 1 << 24;

// A page side in device pixels: the size rounded, at least 1, and saturated so that absurd boxes stay integers.
int pageSide(double size) {
  const double v = std::trunc(size + 0.5);
  if (!(v >= 1)) return 1;
  return v >= kMaxSide ? kMaxSide : static_cast<int>(v);
}

bool usableTransfer(const std::shared_ptr<Function>& func) {
  return func && func->getInputSize() == 1 && func->getOutputSize() == 1;
}

// Entry i is f(i / 255) in bytes, rounded; NaN and out-of-range outputs end as the nearest byte.
std::array<std::uint8_t, 256> transferTable(const Function& func) {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    double in[Function::maxArgs] = {i / 255.0};
    double out[Function::maxOutputs] = {};
    func.transform(in, out);
    const double v = out[0] * 255 + 0.5;
    table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >= 255 ? 255 : v > 0 ? static_cast<int>(v) : 0);
  }
  return table;
}

}  // namespace

CanvasOutputDev::CanvasOutputDev(const std::array<std::uint8_t, 4>& paperColor) : paperColor_(paperColor) {}

CanvasOutputDev::~CanvasOutputDev() {
  // Fonts go back to the engine before the engine itself may go.
  font_.reset();
  unwindType3Glyphs();
  type3Caches_.clear();
  layers_.clear();
  renderer_.reset();
  fontEngine_.reset();
}

void CanvasOutputDev::setTarget(QPainter* target, CanvasTargetMode mode) {
  unwindType3Glyphs();
  unwindLayers();
  paperPending_ = false;
  renderer_.reset();
  target_ = target;
  targetMode_ = mode;
}

void CanvasOutputDev::startDoc(XRef* xref, std::shared_ptr<RasterFontEngine> fontEngine) {
  xref_ = xref;
  if (!fontEngine) {
    const bool enable = !globalParams || globalParams->getEnableFreeType();
    const bool noHinting = globalParams && globalParams->getDisableFreeTypeHinting();
    const bool aa = antialias_ && (!globalParams || globalParams->getAntialias());
    fontEngine = std::make_shared<RasterFontEngine>(enable, noHinting, aa);
  }
  font_.reset();
  needFontUpdate_ = true;
  fontEngine_ = std::move(fontEngine);
  type3Caches_.clear();
}

std::unique_ptr<CanvasImageHolder> CanvasOutputDev::takeBitmap() {
  unwindType3Glyphs();
  unwindLayers();
  composePaper();
  std::unique_ptr<CanvasImageHolder> holder;
  if (renderer_) holder = renderer_->takeHolder();
  renderer_.reset();
  return holder;
}

void CanvasOutputDev::unwindLayers() {
  while (!layers_.empty()) {
    if (layers_.back().savedRenderer) renderer_ = std::move(layers_.back().savedRenderer);
    layers_.pop_back();
  }
}

void CanvasOutputDev::setLabel(std::string_view label) {
  // At most 256 bytes, up to a zero byte.
  label = label.substr(0, std::min<std::size_t>(label.size(), 256));
  label_ = std::string(label.substr(0, label.find('\0')));
}

void CanvasOutputDev::dropCachedImages(int objNum) { imageCache_.dropObject(objNum); }

std::unique_ptr<CanvasRenderer> CanvasOutputDev::makeRenderer(std::unique_ptr<CanvasImageHolder> holder) const {
  return std::make_unique<CanvasRenderer>(rendererMode(), std::move(holder), antialias_);
}

void CanvasOutputDev::inheritState(CanvasRenderer& to) const {
  const CanvasRenderState& from = renderer_->state();
  CanvasRenderState& st = to.state();
  st.strokeColor = from.strokeColor;
  st.fillColor = from.fillColor;
  st.lineWidth = from.lineWidth;
  st.lineCap = from.lineCap;
  st.lineJoin = from.lineJoin;
  st.miterLimit = from.miterLimit;
  st.flatness = from.flatness;
  st.lineDash = from.lineDash;
  st.lineDashPhase = from.lineDashPhase;
  st.fillColorSpaceMode = from.fillColorSpaceMode;
  st.strokeColorSpaceMode = from.strokeColorSpaceMode;
  st.hasTransfer = from.hasTransfer;
  st.transferTable = from.transferTable;
}

void CanvasOutputDev::layerOffset(int& x, int& y, int& sx, int& sy) const {
  // Layers nest: each one's surface starts at its position on the one below, at the scale of all below.
  x = y = 0;
  sx = sy = 1;
  for (const CanvasLayer& l : layers_) {
    x += l.x0 * sx;
    y += l.y0 * sy;
    sx *= l.scaleX;
    sy *= l.scaleY;
  }
}

void CanvasOutputDev::attachClipRects(CanvasRenderer& r) {
  if (!vectorPass()) return;
  int x, y, sx, sy;
  layerOffset(x, y, sx, sy);
  // A group's surface is shifted (and maybe reduced): its rectangles are recorded in the page's pixels.
  r.setClipRects(getClipRects(), QTransform(sx, 0, 0, sy, x, y));
}

void CanvasOutputDev::startPage(int /*pageNum*/, GfxState* state) {
  unwindType3Glyphs();
  unwindLayers();
  paperPending_ = false;
  int width = 1, height = 1;
  if (state) {
    width = pageSide(state->getPageWidth());
    height = pageSide(state->getPageHeight());
  }
  const bool reuse = renderer_ && renderer_->width() == width && renderer_->height() == height;
  if (!reuse) {
    renderer_.reset();
    renderer_ = std::make_unique<CanvasRenderer>(width, height, 2, target_, printing(), rendererMode(), antialias_);
    attachClipRects(*renderer_);
  }
  CanvasRenderState& st = renderer_->state();
  st.strokeColor = {0, 0, 0};
  st.fillColor = {0, 0, 0};
  st.lineCap = 0;
  st.lineJoin = 0;
  renderer_->setLineDash({}, 0);
  st.miterLimit = 10;
  renderer_->setFlatness(1);
  if (paperColor_ == std::array<std::uint8_t, 4>{255, 255, 255, 255}) return;
  const CanvasColor paper = {paperColor_[0], paperColor_[1], paperColor_[2]};
  if (!renderer_->holder()) {
    renderer_->fillSurface(255, paper);
    return;
  }
  // The page is an isolated group drawn over the paper (ISO 32000-1, 11.4.7): what is blended onto the page meets a
  // transparent backdrop, and the paper shows through only when the page ends.
  renderer_->fillSurface(0, paper);
  paperPending_ = true;
}

void CanvasOutputDev::endPage() {
  unwindType3Glyphs();
  unwindLayers();
  composePaper();
}

void CanvasOutputDev::composePaper() {
  if (!paperPending_) return;
  paperPending_ = false;
  CanvasImageHolder* holder = renderer_ ? renderer_->holder() : nullptr;
  if (!holder || !holder->isValid()) return;
  const int pr = paperColor_[0], pg = paperColor_[1], pb = paperColor_[2];
  QImage& surface = holder->bitmap;
  for (int y = 0; y < surface.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(surface.scanLine(y));
    for (int x = 0; x < surface.width(); ++x) {
      const QRgb p = row[x];
      const int a = qAlpha(p);
      if (a == 255) continue;
      auto over = [a](int c, int paper) { return (c * a + paper * (255 - a) + 127) / 255; };
      row[x] = qRgb(over(qRed(p), pr), over(qGreen(p), pg), over(qBlue(p), pb));
    }
  }
}

void CanvasOutputDev::saveState(GfxState* /*state*/) { (void)renderer_->saveState(); }

void CanvasOutputDev::restoreState(GfxState* /*state*/) {
  (void)renderer_->restoreState();
  needFontUpdate_ = true;
}

void CanvasOutputDev::updateAll(GfxState* state) {
  updateLineDash(state);
  updateLineJoin(state);
  updateLineCap(state);
  updateLineWidth(state);
  updateFlatness(state);
  updateMiterLimit(state);
  updateFillColorSpace(state);
  updateStrokeColorSpace(state);
  updateFillColor(state);
  updateStrokeColor(state);
  updateBlendMode(state);
  updateFillOpacity(state);
  updateStrokeOpacity(state);
  updateTransfer(state);
  needFontUpdate_ = true;
}

void CanvasOutputDev::updateCTM(GfxState* state, double, double, double, double, double, double) {
  // Paths are transformed as they are converted; only the device sizes of the line parameters follow the matrix.
  updateLineDash(state);
  updateLineJoin(state);
  updateLineCap(state);
  updateLineWidth(state);
}

void CanvasOutputDev::updateLineDash(GfxState* state) {
  const std::vector<double>& dash = state->getLineDash();
  const std::size_t n = std::min<std::size_t>(dash.size(), kMaxDashEntries);
  std::array<double, kMaxDashEntries> entries{};
  for (std::size_t i = 0; i < n; ++i) entries[i] = std::max(state->transformWidth(std::max(dash[i], 0.0)), 1.0);
  const double phase = state->transformWidth(state->getLineDashStart());
  renderer_->setLineDash(std::span(entries.data(), n), std::isfinite(phase) ? phase : 0);
}

void CanvasOutputDev::updateFlatness(GfxState* state) { renderer_->setFlatness(state->getFlatness()); }

void CanvasOutputDev::updateLineJoin(GfxState* state) { renderer_->state().lineJoin = state->getLineJoin(); }

void CanvasOutputDev::updateLineCap(GfxState* state) { renderer_->state().lineCap = state->getLineCap(); }

void CanvasOutputDev::updateMiterLimit(GfxState* state) { renderer_->state().miterLimit = state->getMiterLimit(); }

void CanvasOutputDev::updateLineWidth(GfxState* state) {
  const double w = state->getTransformedLineWidth();
  renderer_->state().lineWidth = std::isfinite(w) ? w : 0;
}

void CanvasOutputDev::updateFillColorSpace(GfxState* state) {
  if (const auto& space = state->getFillColorSpace()) {
    renderer_->state().fillColorSpaceMode = static_cast<int>(space->getMode());
  }
}

void CanvasOutputDev::updateStrokeColorSpace(GfxState* state) {
  if (const auto& space = state->getStrokeColorSpace()) {
    renderer_->state().strokeColorSpaceMode = static_cast<int>(space->getMode());
  }
}

CanvasColor CanvasOutputDev::convertColor(const GfxColorSpace* space, const GfxColor& color) {
  if (!space) return {0, 0, 0};
  GfxRGB rgb;
  space->getRGB(color, rgb);
  return {colCompToByte(rgb.r), colCompToByte(rgb.g), colCompToByte(rgb.b)};
}

void CanvasOutputDev::updateFillColor(GfxState* state) {
  // A glyph declared with d1 is a shape only: it is painted in the colour in force where it is shown.
  if (coverageOnlyGlyph()) return;
  renderer_->setFillColor(convertColor(state->getFillColorSpace().get(), state->getFillColor()));
}

void CanvasOutputDev::updateStrokeColor(GfxState* state) {
  if (coverageOnlyGlyph()) return;
  renderer_->setStrokeColor(convertColor(state->getStrokeColorSpace().get(), state->getStrokeColor()));
}

void CanvasOutputDev::updateBlendMode(GfxState* state) {
  const int mode = state->getBlendMode();
  for (CanvasLayer& layer : layers_) {
    if (!layer.innerBlendMode && mode > 0 && mode <= 15) layer.innerBlendMode = mode;
  }
  renderer_->state().setBlendMode(mode >= 0 && mode <= 15 ? static_cast<RasterBlendMode>(mode)
                                                          : RasterBlendMode::normal);
}

void CanvasOutputDev::updateFillOpacity(GfxState* state) { renderer_->setFillOpacity(state->getFillOpacity()); }

void CanvasOutputDev::updateStrokeOpacity(GfxState* state) { renderer_->setStrokeOpacity(state->getStrokeOpacity()); }

void CanvasOutputDev::updateTransfer(GfxState* state) {
  // As the raster device: one function serves all components, four give red, green, blue and grey.
  const auto& funcs = state->getTransfer();
  CanvasRenderState& st = renderer_->state();
  if (!usableTransfer(funcs[0])) {
    st.hasTransfer = false;
    for (auto& table : st.transferTable)
      for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return;
  }
  st.hasTransfer = true;
  if (usableTransfer(funcs[1]) && usableTransfer(funcs[2]) && usableTransfer(funcs[3])) {
    for (std::size_t i = 0; i < 4; ++i) st.transferTable[i] = transferTable(*funcs[i]);
    return;
  }
  st.transferTable[0] = transferTable(*funcs[0]);
  st.transferTable[1] = st.transferTable[2] = st.transferTable[3] = st.transferTable[0];
}

void CanvasOutputDev::updateFont(GfxState* /*state*/) { needFontUpdate_ = true; }

CanvasPath CanvasOutputDev::convertPath(const GfxState& state, const GfxPath& path, bool dropEmpty) {
  CanvasPath out;
  const int n = path.getNumPoints();
  out.pts.reserve(static_cast<std::size_t>(n));
  out.flags.reserve(static_cast<std::size_t>(n));
  auto point = [&](int i) {
    CanvasPoint p;
    state.transform(path.getX(i), path.getY(i), p.x, p.y);
    return p;
  };
  bool closed = false;
  int i = 0;
  while (i < n) {
    const std::uint8_t flags = path.getFlags(i);
    if (flags & GfxPath::firstFlag) {
      closed = flags & GfxPath::closedFlag;
      if (dropEmpty && (flags & GfxPath::lastFlag)) {
        ++i;
        continue;
      }
      // A moveto right after another leaves the first as a subpath of one point.
      if (!(out.hasOpenSubpath() && out.getLength() - out.curSubpath == 1)) {
        const CanvasPoint p = point(i);
        out.moveTo(p.x, p.y);
      }
      ++i;
    } else if ((flags & GfxPath::curveFlag) && i + 2 < n) {
      const CanvasPoint a = point(i), b = point(i + 1), c = point(i + 2);
      (void)out.curveTo(a.x, a.y, b.x, b.y, c.x, c.y);
      i += 3;
    } else {
      const CanvasPoint p = point(i);
      (void)out.lineTo(p.x, p.y);
      ++i;
    }
    if ((path.getFlags(i - 1) & GfxPath::lastFlag) && closed) (void)out.close();
  }
  return out;
}

void CanvasOutputDev::stroke(GfxState* state) {
  const auto& space = state->getStrokeColorSpace();
  if ((space && space->isNonMarking()) || !state->getPath()) return;
  (void)renderer_->stroke(convertPath(*state, *state->getPath(), false));
}

void CanvasOutputDev::fillPath(GfxState* state, bool evenOdd) {
  const auto& space = state->getFillColorSpace();
  if ((space && space->isNonMarking()) || !state->getPath()) return;
  (void)renderer_->fill(renderer_->state().fillColor, convertPath(*state, *state->getPath(), true), evenOdd);
}

void CanvasOutputDev::fill(GfxState* state) { fillPath(state, false); }

void CanvasOutputDev::eoFill(GfxState* state) { fillPath(state, true); }

void CanvasOutputDev::clip(GfxState* state) {
  (void)renderer_->clipToPath(convertPath(*state, *state->getPath(), true), false);
}

void CanvasOutputDev::eoClip(GfxState* state) {
  (void)renderer_->clipToPath(convertPath(*state, *state->getPath(), true), true);
}

void CanvasOutputDev::clipToStrokePath(GfxState* state) {
  (void)renderer_->clipToStrokePath(convertPath(*state, *state->getPath(), false));
}
