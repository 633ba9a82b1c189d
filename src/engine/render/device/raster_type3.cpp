// Type 3 glyphs on the raster device. The interpreter runs a glyph's content stream; a glyph that declares its box
// with d1 is drawn into a coverage bitmap of its own, kept per font and transformation and painted in the fill
// colour wherever the glyph is shown again.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_output_dev.h"

namespace {

constexpr int kMaxCacheBoxPixels = 100000;
constexpr int kFallbackCacheSide = 100;

// A device box of a glyph relative to its origin (xt, yt), two pixels of margin on each side. Computed in 64 bits
// from saturated coordinates, so that absurd matrices give absurd but harmless numbers.
struct GlyphBox {
  std::int64_t x = 0, y = 0, w = 0, h = 0;

  GlyphBox(double xMin, double yMin, double xMax, double yMax, double xt, double yt) {
    x = static_cast<std::int64_t>(rasterFloor(xMin - xt)) - 2;
    y = static_cast<std::int64_t>(rasterFloor(yMin - yt)) - 2;
    w = static_cast<std::int64_t>(rasterCeil(xMax)) - rasterFloor(xMin) + 4;
    h = static_cast<std::int64_t>(rasterCeil(yMax)) - rasterFloor(yMin) + 4;
  }
  bool fitsInts() const {
    auto fits = [](std::int64_t v) { return v > -rasterIntLimit && v < rasterIntLimit; };
    return fits(x) && fits(y) && fits(w) && fits(h) && w > 0 && h > 0;
  }
};

// The device extent of the user-space rectangle (x0, y0)..(x1, y1) under the CTM.
void deviceExtent(const GfxState& state, double x0, double y0, double x1, double y1, double& xMin, double& yMin,
                  double& xMax, double& yMax) {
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

}  // namespace

bool RasterOutputDev::beginType3Char(GfxState* state, double, double, double, double, std::uint32_t code,
                                     std::span<const char32_t>) {
  const std::shared_ptr<GfxFont>& gfxFont = state->getFont();
  if (!gfxFont) return false;
  const GfxState::Matrix& ctm = state->getCTM();
  const double xt = ctm[4], yt = ctm[5];
  const std::array<double, 4> matrix = {ctm[0], ctm[1], ctm[2], ctm[3]};
  const Ref fontID = gfxFont->getID();

  std::shared_ptr<T3FontCache> cache;
  if (!type3Caches_.empty() && type3Caches_.front()->matches(fontID, matrix)) {
    cache = type3Caches_.front();
  } else {
    for (std::size_t i = 1; i < type3Caches_.size(); ++i) {
      if (!type3Caches_[i]->matches(fontID, matrix)) continue;
      cache = type3Caches_[i];
      if (cache->validBBox() &&
          !rasterizer_->isDeviceRectVisible(cache->glyphX(), cache->glyphY(), cache->glyphW(), cache->glyphH())) {
        return true;
      }
      std::rotate(type3Caches_.begin(), type3Caches_.begin() + static_cast<std::ptrdiff_t>(i),
                  type3Caches_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      break;
    }
  }

  if (!cache) {
    const std::array<double, 4>& bbox = gfxFont->getFontBBox();
    bool validBBox = bbox != std::array<double, 4>{0, 0, 0, 0};
    double xMin, yMin, xMax, yMax;
    if (validBBox) {
      deviceExtent(*state, bbox[0], bbox[1], bbox[2], bbox[3], xMin, yMin, xMax, yMax);
    } else {
      xMin = xt - 5;
      xMax = xt + 25;
      yMin = yt - 30;
      yMax = yt + 15;
    }
    GlyphBox box(xMin, yMin, xMax, yMax, xt, yt);
    if (!box.fitsInts() || box.w * box.h > kMaxCacheBoxPixels) {
      box.w = box.h = kFallbackCacheSide;
      validBBox = false;
    }
    if (validBBox && !rasterizer_->isDeviceRectVisible(static_cast<int>(box.x), static_cast<int>(box.y),
                                                       static_cast<int>(box.w), static_cast<int>(box.h))) {
      return true;
    }
    if (static_cast<int>(type3Caches_.size()) >= kMaxType3Caches) type3Caches_.pop_back();
    cache = std::make_shared<T3FontCache>(fontID, matrix, box.fitsInts() ? static_cast<int>(box.x) : 0,
                                          box.fitsInts() ? static_cast<int>(box.y) : 0, static_cast<int>(box.w),
                                          static_cast<int>(box.h), validBBox);
    type3Caches_.insert(type3Caches_.begin(), cache);
  }

  if (const T3FontCacheTag* tag = cache->find(code)) {
    drawType3Glyph(*tag);
    return true;
  }
  T3GlyphStack glyph;
  glyph.code = code;
  glyph.cache = std::move(cache);
  // Inside a glyph that is a shape only, every glyph it shows is one too.
  glyph.coverageOnly = coverageOnlyGlyph();
  type3Glyphs_.push_back(std::move(glyph));
  return false;
}

void RasterOutputDev::type3D0(GfxState* /*state*/, double /*wx*/, double /*wy*/) {
  if (!type3Glyphs_.empty()) type3Glyphs_.back().haveWidth = true;
}

void RasterOutputDev::type3D1(GfxState* state, double /*wx*/, double /*wy*/, double llx, double lly, double urx,
                              double ury) {
  if (type3Glyphs_.empty() || type3Glyphs_.back().haveWidth) return;
  T3GlyphStack& glyph = type3Glyphs_.back();
  glyph.haveWidth = true;
  // From here on the glyph is a shape painted in the colour of the text that shows it.
  glyph.coverageOnly = true;

  const GfxState::Matrix& ctm = state->getCTM();
  const double xt = ctm[4], yt = ctm[5];
  double xMin, yMin, xMax, yMax;
  deviceExtent(*state, llx, lly, urx, ury, xMin, yMin, xMax, yMax);
  const bool aa = colorMode_ != rasterModeMono1;
  GlyphBox box(xMin, yMin, xMax, yMax, xt, yt);
  auto bytes = [aa](const GlyphBox& b) { return (aa ? b.w : (b.w + 7) / 8) * b.h; };

  bool cacheable = true;
  if (!box.fitsInts() || bytes(box) > T3FontCache::kMaxGlyphBytes) {
    // Too large to keep: drawn through a bitmap of only its part on the page, or not at all when that is empty.
    if (box.fitsInts() && !rasterizer_->isDeviceRectVisible(static_cast<int>(box.x), static_cast<int>(box.y),
                                                            static_cast<int>(box.w), static_cast<int>(box.h))) {
      return;
    }
    xMin = std::max(xMin, 0.0);
    yMin = std::max(yMin, 0.0);
    xMax = std::min(xMax, static_cast<double>(bitmap_->getWidth()));
    yMax = std::min(yMax, static_cast<double>(bitmap_->getHeight()));
    box = GlyphBox(xMin, yMin, xMax, yMax, xt, yt);
    if (!box.fitsInts() || box.w < 1 || box.h <= 0) return;
    cacheable = false;
  }

  auto bitmap = RasterBitmap::create(static_cast<int>(box.w), static_cast<int>(box.h), 1,
                                     aa ? rasterModeMono8 : rasterModeMono1, false, true);
  if (!bitmap) return;
  auto tag = std::make_unique<T3FontCacheTag>();
  tag->code = static_cast<std::uint16_t>(glyph.code);
  tag->glyph.x = static_cast<int>(-box.x);
  tag->glyph.y = static_cast<int>(-box.y);
  tag->glyph.w = static_cast<int>(box.w);
  tag->glyph.h = static_cast<int>(box.h);
  tag->glyph.aa = aa;
  glyph.tag = std::move(tag);
  glyph.cacheable = cacheable;

  const RasterState& page = rasterizer_->getState();
  auto r = std::make_unique<Rasterizer>(bitmap.get(), vectorAntialias_ && aa, rasterizer_->getScreen(), abortCheck_,
                                        abortCheckData_);
  r->minLineWidth = rasterizer_->minLineWidth;
  // The glyph inherits the line parameters of the text that shows it; its colours are full coverage.
  RasterState& st = r->getState();
  st.lineWidth = page.lineWidth;
  st.lineCap = page.lineCap;
  st.lineJoin = page.lineJoin;
  st.miterLimit = page.miterLimit;
  st.flatness = page.flatness;
  st.strokeAdjust = page.strokeAdjust;
  r->setLineDash(page.lineDash, page.lineDashPhase);
  r->fillBitmap({0, 0, 0});
  st.fillColor = {255, 255, 255};
  st.strokeColor = {255, 255, 255};

  glyph.savedBitmap = std::move(bitmap_);
  glyph.savedRasterizer = std::move(rasterizer_);
  glyph.savedCtmE = xt;
  glyph.savedCtmF = yt;
  bitmap_ = std::move(bitmap);
  rasterizer_ = std::move(r);
  state->setCTM(ctm[0], ctm[1], ctm[2], ctm[3], static_cast<double>(-box.x), static_cast<double>(-box.y));
  updateCTM(state, 1, 0, 0, 1, 0, 0);
}

void RasterOutputDev::endType3Char(GfxState* state) {
  if (type3Glyphs_.empty()) return;
  T3GlyphStack glyph = std::move(type3Glyphs_.back());
  type3Glyphs_.pop_back();
  if (!glyph.tag) return;

  RasterGlyphBitmap& out = glyph.tag->glyph;
  const int rowBytes = out.rowBytes();
  out.data.resize(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(out.h));
  for (int y = 0; y < out.h; ++y) {
    std::memcpy(out.data.data() + static_cast<std::size_t>(y) * rowBytes, bitmap_->row(y),
                static_cast<std::size_t>(rowBytes));
  }
  rasterizer_ = std::move(glyph.savedRasterizer);
  bitmap_ = std::move(glyph.savedBitmap);
  const GfxState::Matrix& ctm = state->getCTM();
  state->setCTM(ctm[0], ctm[1], ctm[2], ctm[3], glyph.savedCtmE, glyph.savedCtmF);
  updateCTM(state, 1, 0, 0, 1, 0, 0);
  drawType3Glyph(*glyph.tag);
  // Stored only now that it is filled: a glyph nested inside this one could not have found it half drawn.
  if (glyph.cacheable) glyph.cache->insert(std::move(*glyph.tag));
}

void RasterOutputDev::drawType3Glyph(const T3FontCacheTag& tag) {
  const RasterMatrix& m = rasterizer_->getState().matrix;
  (void)rasterizer_->fillGlyph(rasterFloor(m[4]), rasterFloor(m[5]), tag.glyph);
}

void RasterOutputDev::unwindType3Glyphs() {
  while (!type3Glyphs_.empty()) {
    T3GlyphStack glyph = std::move(type3Glyphs_.back());
    type3Glyphs_.pop_back();
    if (!glyph.tag) continue;
    rasterizer_ = std::move(glyph.savedRasterizer);
    bitmap_ = std::move(glyph.savedBitmap);
  }
}
