// The raster device's set-up, page cycle, graphics state and paths.
#include "engine/render/device/raster_output_dev.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/base/error.h"
#include "engine/core/document/page/page.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/function/function.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_blend_functions.h"
#include "engine/render/imagecache/raster_image_cache.h"
#include "engine/render/rasterizer/image/image_draw.h"

namespace {

// A page side in device pixels: the size rounded, at least 1, and saturated so that absurd boxes stay integers.
int pageSide(double size) {
  // Rounds half up: 612.4 gives 612 and 612.5 gives 613.
  const double v = std::trunc(size + 0.5);
  // Written as a negated test so that NaN, which fails every comparison, also ends as 1 along with
  // zero and negative sizes.
  if (!(v >= 1)) return 1;
  // The limit is checked before the cast, because converting a double that does not fit an int is
  // undefined behaviour.
  return v >= rasterIntLimit ? rasterIntLimit : static_cast<int>(v);
}

// One-bit bitmaps never get an alpha plane, whatever the caller asks for; startPage repeats that
// condition when it decides whether a bitmap can be reused, so the two must change together. The
// result can be null when the bitmap cannot be made.
std::unique_ptr<RasterBitmap> makeBitmap(int width, int height, RasterColorMode mode, bool alpha, bool topDown) {
  return RasterBitmap::create(width, height, 1, mode, alpha && mode != rasterModeMono1, topDown);
}

// A null function counts as unusable. The one-in, one-out test is what lets transferTable fill
// only the first input and read only the first output.
bool usableTransfer(const std::shared_ptr<Function>& func) {
  return func && func->getInputSize() == 1 && func->getOutputSize() == 1;
}

}  // namespace

// Samples the function at the 256 byte levels, so that applying a transfer later is a lookup. A
// function that returns 0.5 for some level gives 0.5 * 255 + 0.5 = 128 there.
RasterTransfer RasterOutputDev::transferTable(const Function& func) {
  RasterTransfer table{};
  for (int i = 0; i < 256; ++i) {
    double in[Function::maxArgs] = {i / 255.0};
    double out[Function::maxOutputs] = {};
    func.transform(in, out);
    const double v = out[0] * 255 + 0.5;
    // NaN and out-of-range outputs end as the nearest byte rather than wrapping.
    table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >= 255 ? 255 : v > 0 ? static_cast<int>(v) : 0);
  }
  return table;
}

RasterOutputDev::RasterOutputDev(RasterColorMode colorMode, const RasterColor& paperColor, bool bitmapTopDown,
                                 bool allowAntialias)
    : colorMode_(colorMode),
      bitmapTopDown_(bitmapTopDown),
      allowAntialias_(allowAntialias),
      vectorAntialias_(allowAntialias && (!globalParams || globalParams->getVectorAntialias()) &&
                       colorMode != rasterModeMono1),
      paperColor_(paperColor) {
  // Has to run before the rasterizer is built, which is handed the address of these parameters.
  // The 1 x 1 bitmap gives it something valid to draw on until startPage makes the real one.
  readScreenParams();
  bitmap_ = makeBitmap(1, 1, colorMode_, false, bitmapTopDown_);
  rasterizer_ = std::make_unique<Rasterizer>(bitmap_.get(), vectorAntialias_, &screenParams_);
  rasterizer_->fillBitmap(paperColor_);
}

RasterOutputDev::~RasterOutputDev() {
  // Fonts go back to the engine before the engine itself may go.
  font_.reset();
  type3Glyphs_.clear();
  type3Caches_.clear();
  groups_.clear();
  // The rasterizer holds a plain pointer to the bitmap and does not own it, so it goes first;
  // startPage and setBackdropBitmap keep the same order.
  rasterizer_.reset();
  bitmap_.reset();
  fontEngine_.reset();
  imageCache_.reset();
}

// Collects the settings in a local copy and stores them in one go at the end. A negative size or
// dot radius means "not set" and is replaced according to the screen type.
void RasterOutputDev::readScreenParams() {
  RasterScreenParams p;
  if (globalParams) {
    switch (globalParams->getScreenType()) {
      case 2:
        p.type = rasterScreenClustered;
        break;
      case 3:
        p.type = rasterScreenStochasticClustered;
        break;
      default:
        p.type = rasterScreenDispersed;
        break;
    }
    p.size = globalParams->getScreenSize();
    p.dotRadius = globalParams->getScreenDotRadius();
    p.gamma = globalParams->getScreenGamma();
    p.blackThreshold = globalParams->getScreenBlackThreshold();
    p.whiteThreshold = globalParams->getScreenWhiteThreshold();
  } else {
    // Without global parameters both values are marked as not set, so that the defaults below
    // apply to the type the structure starts with.
    p.size = -1;
    p.dotRadius = -1;
  }
  if (p.size < 0) {
    p.size = p.type == rasterScreenClustered ? 10 : p.type == rasterScreenStochasticClustered ? 64 : 4;
  }
  // Only this screen type gets a default radius; for the others a negative radius is left as it
  // is.
  if (p.type == rasterScreenStochasticClustered && p.dotRadius < 0) p.dotRadius = 2;
  screenParams_ = p;
}

// Uses the font engine passed in, which may be shared with other holders, or builds one from the
// global settings if it is null. Glyph antialiasing is decided here and has its own setting, apart
// from the one for vector shapes that the constructor read.
void RasterOutputDev::startDoc(XRef* xref, std::shared_ptr<RasterFontEngine> fontEngine) {
  xref_ = xref;
  if (!fontEngine) {
    const bool enable = !globalParams || globalParams->getEnableFreeType();
    const bool noHinting = globalParams && globalParams->getDisableFreeTypeHinting();
    const bool aa = allowAntialias_ && (!globalParams || globalParams->getAntialias()) && colorMode_ != rasterModeMono1;
    fontEngine = std::make_shared<RasterFontEngine>(enable, noHinting, aa);
  }
  // The current font belongs to the old engine, so it is let go before that engine is replaced;
  // the flag makes the next use look the font up again.
  font_.reset();
  needFontUpdate_ = true;
  fontEngine_ = std::move(fontEngine);
  type3Caches_.clear();
}

// The check is handed over only when makeRasterizer builds a rasterizer, so one that already
// exists keeps the check it was built with.
void RasterOutputDev::setAbortCheck(AbortCheck check, void* data) {
  abortCheck_ = check;
  abortCheckData_ = data;
}

// Takes ownership of the bitmap; null changes nothing. There is no rasterizer afterwards until
// startPage makes one, so nothing may be drawn in between. With erasing off, startPage keeps the
// pixels if the size fits the page.
void RasterOutputDev::setBackdropBitmap(std::unique_ptr<RasterBitmap> bitmap) {
  if (!bitmap) return;
  rasterizer_.reset();
  bitmap_ = std::move(bitmap);
  eraseOnStart_ = false;
}

void RasterOutputDev::setTextColor(const RasterColor& rgb, int mode) {
  hasTextColor_ = true;
  textColor_ = rgb;
  textColorMode_ = mode;
}

// Hands the finished page to the caller and leaves a 1 x 1 bitmap without a rasterizer, so
// startPage must come before any further drawing. Erasing is switched on again, which ends the
// effect of an earlier backdrop.
std::unique_ptr<RasterBitmap> RasterOutputDev::takeBitmap() {
  unwindType3Glyphs();
  // Paper is laid lazily, row by row, so rows that were never drawn on must be filled before the
  // bitmap leaves the device.
  bitmap_->fillRowsLeft();
  std::unique_ptr<RasterBitmap> page = std::move(bitmap_);
  rasterizer_.reset();
  bitmap_ = makeBitmap(1, 1, colorMode_, false, bitmapTopDown_);
  eraseOnStart_ = true;
  return page;
}

// The bitmap is only borrowed and must outlive the rasterizer returned.
std::unique_ptr<Rasterizer> RasterOutputDev::makeRasterizer(RasterBitmap* bitmap, bool vectorAntialias) const {
  auto r = std::make_unique<Rasterizer>(bitmap, vectorAntialias, &screenParams_, abortCheck_, abortCheckData_);
  if (globalParams) r->minLineWidth = globalParams->getMinLineWidth();
  return r;
}

// Prepares bitmap, rasterizer and initial graphics state for a page. A null state gives a 1 x 1
// page with the rasterizer's own initial matrix and the screen parameters read earlier.
void RasterOutputDev::startPage(int /*pageNum*/, GfxState* state) {
  int width = 1, height = 1;
  if (state) {
    readScreenParams();
    width = pageSide(state->getPageWidth());
    height = pageSide(state->getPageHeight());
  }
  rasterizer_.reset();
  // The plane is left out only if checkPageSlice found it probably unneeded, the page starts
  // erased and the caller does not want transparency kept.
  const bool alpha = alphaPlane_ && !(alphaOnDemand_ && eraseOnStart_ && !keepTransparency_);
  // The flag serves one start only. Unless checkPageSlice sets it again, the next start follows
  // alphaPlane_ alone, which is how a repeated page gets its plane.
  alphaOnDemand_ = false;
  // A backdrop handed over keeps the alpha plane it has.
  const bool fresh = !bitmap_ || bitmap_->getWidth() != width || bitmap_->getHeight() != height ||
                     (eraseOnStart_ && (bitmap_->alpha != nullptr) != (alpha && colorMode_ != rasterModeMono1));
  if (fresh) {
    // The old bitmap is freed first, so that two page-sized bitmaps are not held at the same time.
    bitmap_.reset();
    bitmap_ = makeBitmap(width, height, colorMode_, alpha, bitmapTopDown_);
    if (!bitmap_) {
      error(ErrorCategory::Internal, -1, "The page's bitmap of {0:d} x {1:d} pixels cannot be held", width, height);
      // A one-pixel bitmap stands in, so that the rest of the page cycle still has a bitmap to
      // work on.
      bitmap_ = makeBitmap(1, 1, colorMode_, alpha, bitmapTopDown_);
    }
  }
  rasterizer_ = makeRasterizer(bitmap_.get(), vectorAntialias_);
  RasterState& st = rasterizer_->getState();
  if (state) {
    const GfxState::Matrix& ctm = state->getCTM();
    st.matrix = {ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]};
  }
  st.strokeColor = {0, 0, 0};
  st.fillColor = {0, 0, 0};
  st.lineCap = 0;
  st.lineJoin = 0;
  // An empty dash array means a solid line.
  rasterizer_->setLineDash({}, 0);
  st.miterLimit = 10;
  st.flatness = 1;
  st.strokeAdjust = globalParams && globalParams->getStrokeAdjust();
  if (eraseOnStart_) {
    // The paper is not painted now but when a row is first used. Alpha starts at 0, so that
    // endPage can tell painted pixels from bare paper where it has to composite.
    bitmap_->fillOnFirstUse(paperColor_, 0);
    if (!keepTransparency_) rasterizer_->drawOverPaper(paperColor_);
    return;
  }
  // A backdrop of another size than the page cannot be drawn over: the page starts on plain paper instead.
  if (fresh) rasterizer_->fillBitmap(paperColor_);
  // The backdrop counts as fully opaque unless transparency is to be kept. The width is widened
  // before multiplying, so that the product cannot overflow an int.
  if (bitmap_->getAlphaPtr() && !keepTransparency_) {
    std::fill_n(bitmap_->getAlphaPtr(), static_cast<std::size_t>(bitmap_->getWidth()) * bitmap_->getHeight(), 0xff);
  }
}

// Must run before startPage to have an effect. A page without a group dictionary is tried without
// the alpha plane; if that turns out wrong, endPage asks for a second drawing. A null page keeps
// the plane, and no page is ever refused here.
bool RasterOutputDev::checkPageSlice(Page* page, double, double, int, bool, bool, int, int, int, int, bool,
                                     const std::function<bool()>&) {
  alphaOnDemand_ = page && !page->getGroup().isDict();
  return true;
}

// Reading the request also clears it, so a caller that loops on this does not repeat the page for
// ever.
bool RasterOutputDev::drawPageAgain() { return std::exchange(drawAgain_, false); }

void RasterOutputDev::endPage() {
  unwindType3Glyphs();
  // The next start draws the page again, with the plane.
  if (rasterizer_ && rasterizer_->lostPageAlpha()) drawAgain_ = true;
  // Pages on a backdrop, pages that keep transparency and bitmaps without a plane skip this step
  // and are not flattened.
  if (eraseOnStart_ && !keepTransparency_ && colorMode_ != rasterModeMono1 && bitmap_->alpha) {
    if (rasterizer_ && rasterizer_->isOverPaper()) {
      // The rows drawn on become opaque; the rows never drawn on take the paper, opaque, in the same pass.
      const auto width = static_cast<std::size_t>(bitmap_->getWidth());
      // Colours in these rows were already mixed with the paper while drawing, so only their alpha
      // has to change.
      for (int y = 0; y < bitmap_->getHeight(); ++y) {
        if (!bitmap_->isRowUnused(y)) std::memset(bitmap_->alphaRow(y), 0xff, width);
      }
      bitmap_->fillRowsLeft(0xff);
    } else {
      // Here the pixels may still be partly transparent, so colour and paper are blended now.
      rasterCompositeBackground(*bitmap_, paperColor_);
    }
  }
  // Still needed for the cases that skipped the block above, whose untouched rows have no paper
  // yet.
  bitmap_->fillRowsLeft();
}

void RasterOutputDev::saveState(GfxState* /*state*/) { rasterizer_->saveState(); }

void RasterOutputDev::restoreState(GfxState* /*state*/) {
  (void)rasterizer_->restoreState();
  // The restored state may name another font, so it is looked up again at the next use.
  needFontUpdate_ = true;
}

// Does not pass on the matrix, blend mode, opacities or transfer functions; those reach the
// rasterizer through their own update calls.
void RasterOutputDev::updateAll(GfxState* state) {
  updateLineDash(state);
  updateLineJoin(state);
  updateLineCap(state);
  updateLineWidth(state);
  updateFlatness(state);
  updateMiterLimit(state);
  updateStrokeAdjust(state);
  updateFillColor(state);
  updateStrokeColor(state);
  needFontUpdate_ = true;
}

// Ignores the six increments and copies the state's complete matrix, so rounding errors do not
// build up over many calls.
void RasterOutputDev::updateCTM(GfxState* state, double, double, double, double, double, double) {
  const GfxState::Matrix& ctm = state->getCTM();
  rasterizer_->getState().matrix = {ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]};
}

// Entries beyond kMaxDashEntries are dropped and negative ones become 0, so [3 -1 2] is passed on
// as [3 0 2].
void RasterOutputDev::updateLineDash(GfxState* state) {
  const std::vector<double>& dash = state->getLineDash();
  const std::size_t n = std::min<std::size_t>(dash.size(), kMaxDashEntries);
  std::array<RasterCoord, kMaxDashEntries> entries{};
  for (std::size_t i = 0; i < n; ++i) entries[i] = dash[i] < 0 ? 0 : dash[i];
  rasterizer_->setLineDash(std::span(entries.data(), n), state->getLineDashStart());
}

void RasterOutputDev::updateLineJoin(GfxState* state) { rasterizer_->getState().lineJoin = state->getLineJoin(); }

void RasterOutputDev::updateLineCap(GfxState* state) { rasterizer_->getState().lineCap = state->getLineCap(); }

void RasterOutputDev::updateMiterLimit(GfxState* state) { rasterizer_->getState().miterLimit = state->getMiterLimit(); }

void RasterOutputDev::updateLineWidth(GfxState* state) { rasterizer_->getState().lineWidth = state->getLineWidth(); }

// The one-component modes use only the first byte. RGB8 and BGR8 share a branch: the result is in
// red, green, blue order for both, and is not swapped here.
RasterColor RasterOutputDev::convertColor(const GfxColorSpace& space, const GfxColor& color) const {
  RasterColor out = {0, 0, 0};
  switch (colorMode_) {
    case rasterModeMono1:
    case rasterModeMono8: {
      GfxGray gray = 0;
      space.getGray(color, gray);
      out[0] = colCompToByte(gray);
      break;
    }
    case rasterModeRGB8:
    case rasterModeBGR8: {
      GfxRGB rgb;
      space.getRGB(color, rgb);
      out = {colCompToByte(rgb.r), colCompToByte(rgb.g), colCompToByte(rgb.b)};
      break;
    }
  }
  return out;
}

// Without a fill colour space the rasterizer keeps the colour it had.
void RasterOutputDev::updateFillColor(GfxState* state) {
  // A glyph declared with d1 is a shape only: it is painted in the colour in force where it is shown.
  if (coverageOnlyGlyph() || !state->getFillColorSpace()) return;
  rasterizer_->getState().fillColor = convertColor(*state->getFillColorSpace(), state->getFillColor());
}

void RasterOutputDev::updateStrokeColor(GfxState* state) {
  if (coverageOnlyGlyph() || !state->getStrokeColorSpace()) return;
  rasterizer_->getState().strokeColor = convertColor(*state->getStrokeColorSpace(), state->getStrokeColor());
}

RasterBlendFunc RasterOutputDev::blendFunction(int mode) { return rasterBlendFunction(mode); }

void RasterOutputDev::updateBlendMode(GfxState* state) {
  RasterState& st = rasterizer_->getState();
  const int mode = state->getBlendMode();
  st.blendFunc = rasterBlendFunction(mode);
  // The cast relies on the enumerators having the same numbers as the state's modes, 0 to 15;
  // anything outside that range is recorded as normal.
  st.blendMode = mode >= 0 && mode <= 15 ? static_cast<RasterBlendMode>(mode) : RasterBlendMode::normal;
}

void RasterOutputDev::updateFillOpacity(GfxState* state) {
  rasterizer_->getState().fillAlpha = state->getFillOpacity();
}

void RasterOutputDev::updateStrokeOpacity(GfxState* state) {
  rasterizer_->getState().strokeAlpha = state->getStrokeOpacity();
}

// Slots 0 to 3 hold red, green, blue and gray. If the first is unusable, all four tables become
// the identity. Separate tables need all four functions; with only slots 0 and 1 usable, slot 1 is
// ignored and the first function serves every channel.
void RasterOutputDev::updateTransfer(GfxState* state) {
  const auto& funcs = state->getTransfer();
  RasterState& st = rasterizer_->getState();
  if (!usableTransfer(funcs[0])) {
    st.rgbTransferR = st.rgbTransferG = st.rgbTransferB = st.grayTransfer = rasterIdentityTransfer();
    return;
  }
  if (usableTransfer(funcs[1]) && usableTransfer(funcs[2]) && usableTransfer(funcs[3])) {
    st.rgbTransferR = transferTable(*funcs[0]);
    st.rgbTransferG = transferTable(*funcs[1]);
    st.rgbTransferB = transferTable(*funcs[2]);
    st.grayTransfer = transferTable(*funcs[3]);
    return;
  }
  st.rgbTransferR = transferTable(*funcs[0]);
  st.rgbTransferG = st.rgbTransferB = st.grayTransfer = st.rgbTransferR;
}

// Only marks the font as stale, so several font changes without text between them cost nothing.
void RasterOutputDev::updateFont(GfxState* /*state*/) { needFontUpdate_ = true; }

// Rebuilds the path from its point flags. Fills and clips pass dropEmpty to leave out subpaths of
// a single point, which enclose no area; strokes keep them, since line caps can still make such a
// point visible.
RasterPath RasterOutputDev::convertPath(const GfxPath& path, bool dropEmpty) {
  const int n = path.getNumPoints();
  RasterPath out(n);
  bool closed = false;
  int i = 0;
  while (i < n) {
    const std::uint8_t flags = path.getFlags(i);
    if (flags & GfxPath::firstFlag) {
      // The closed flag is taken from a subpath's first point and remembered until its last point,
      // where the closing happens.
      closed = flags & GfxPath::closedFlag;
      if (dropEmpty && (flags & GfxPath::lastFlag)) {
        ++i;
        continue;
      }
      (void)out.moveTo(path.getX(i), path.getY(i));
      // A curve takes three points, two controls and the end. The bound keeps a curve cut short at
      // the end of the path from reading past it; its points then become straight lines.
      ++i;
    } else if ((flags & GfxPath::curveFlag) && i + 2 < n) {
      (void)out.curveTo(path.getX(i), path.getY(i), path.getX(i + 1), path.getY(i + 1), path.getX(i + 2),
                        path.getY(i + 2));
      i += 3;
    } else {
      (void)out.lineTo(path.getX(i), path.getY(i));
      ++i;
    }
    // The index has already moved on, so the point just consumed is i - 1. For a start at 0 and a
    // curve on points 1 to 3, i is 4 and point 3 is tested.
    if ((path.getFlags(i - 1) & GfxPath::lastFlag) && closed) (void)out.close();
  }
  return out;
}

void RasterOutputDev::stroke(GfxState* state) {
  const auto& space = state->getStrokeColorSpace();
  if ((space && space->isNonMarking()) || rasterizer_->getClip().isEmpty()) return;
  const GfxPath& path = *state->getPath();
  // The bounding box is tested first, so that a path out of sight is never converted.
  if (!rasterizer_->isRectVisible(true, path.getXMin(), path.getYMin(), path.getXMax(), path.getYMax())) return;
  (void)rasterizer_->stroke(convertPath(path, false));
}

// Shared by both fill rules; eo selects even-odd instead of nonzero winding. A non-marking colour
// space or an empty clip ends it before the path is looked at.
void RasterOutputDev::fillPath(GfxState* state, bool eo) {
  const auto& space = state->getFillColorSpace();
  if ((space && space->isNonMarking()) || rasterizer_->getClip().isEmpty()) return;
  const GfxPath& path = *state->getPath();
  if (!rasterizer_->isRectVisible(false, path.getXMin(), path.getYMin(), path.getXMax(), path.getYMax())) return;
  (void)rasterizer_->fill(convertPath(path, true), eo);
}

void RasterOutputDev::fill(GfxState* state) { fillPath(state, false); }

void RasterOutputDev::eoFill(GfxState* state) { fillPath(state, true); }

void RasterOutputDev::clip(GfxState* state) {
  (void)rasterizer_->clipToPath(convertPath(*state->getPath(), true), false);
}

void RasterOutputDev::eoClip(GfxState* state) {
  (void)rasterizer_->clipToPath(convertPath(*state->getPath(), true), true);
}

// Turns the stroke into an outline and clips to that. The nonzero rule matters: pieces of an
// outline can overlap, and even-odd would make holes there. If no outline results, the clip stays
// as it was.
void RasterOutputDev::clipToStrokePath(GfxState* state) {
  const RasterPath path = convertPath(*state->getPath(), false);
  const std::unique_ptr<RasterPath> outline = rasterizer_->makeStrokePath(path, state->getLineWidth());
  if (outline) (void)rasterizer_->clipToPath(*outline, false);
}

void RasterOutputDev::setInShading(bool inShading) { rasterizer_->inShading = inShading; }

bool RasterOutputDev::isRectVisible(double x0, double y0, double x1, double y1, RectKind kind, const Matrix* matrix,
                                    GfxState* state) {
  // A clip box whose maximum lies below its minimum is empty, so nothing can be visible. The state
  // is optional, and without it only the rasterizer decides.
  if (state && (state->getClipXMax() < state->getClipXMin() || state->getClipYMax() < state->getClipYMin())) {
    return false;
  }
  RasterMatrix m;
  if (matrix) m = {(*matrix)[0], (*matrix)[1], (*matrix)[2], (*matrix)[3], (*matrix)[4], (*matrix)[5]};
  // A null matrix is passed on as null, not as the default-built m.
  return rasterizer_->isRectVisible(kind == RectKind::Stroke, x0, y0, x1, y1, matrix ? &m : nullptr);
}
