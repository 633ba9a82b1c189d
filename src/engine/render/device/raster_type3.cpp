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

// A font box of more pixels than this, such as 400 by 300, is replaced by a square of
// kFallbackCacheSide.
constexpr int kMaxCacheBoxPixels = 100000;
constexpr int kFallbackCacheSide = 100;

// A device box of a glyph relative to its origin (xt, yt), two pixels of margin on each side. Computed in 64 bits
// from saturated coordinates, so that absurd matrices give absurd but harmless numbers.
struct GlyphBox {
  std::int64_t x = 0, y = 0, w = 0, h = 0;

  GlyphBox(double xMin, double yMin, double xMax, double yMax, double xt, double yt) {
    x = static_cast<std::int64_t>(rasterFloor(xMin - xt)) - 2;
    y = static_cast<std::int64_t>(rasterFloor(yMin - yt)) - 2;
    // With xt = 10, xMin = 10.2 and xMax = 14.5, x is 0 - 2 = -2 and w is 15 - 10 + 4 = 9: columns
    // 10 to 14 and two more on each side.
    w = static_cast<std::int64_t>(rasterCeil(xMax)) - rasterFloor(xMin) + 4;
    h = static_cast<std::int64_t>(rasterCeil(yMax)) - rasterFloor(yMin) + 4;
  }
  // Must hold before the members are narrowed to int; it also rejects an empty or inverted box.
  bool fitsInts() const {
    auto fits = [](std::int64_t v) { return v > -rasterIntLimit && v < rasterIntLimit; };
    return fits(x) && fits(y) && fits(w) && fits(h) && w > 0 && h > 0;
  }
};

}  // namespace

// Returns true when the glyph is finished, either drawn from the cache or out of sight, and false
// when its content stream has to be run. In that case type3D1 may redirect the drawing and
// endType3Char completes it.
bool RasterOutputDev::beginType3Char(GfxState* state, double, double, double, double, std::uint32_t code,
                                     std::span<const char32_t>) {
  const std::shared_ptr<GfxFont>& gfxFont = state->getFont();
  if (!gfxFont) return false;
  const GfxState::Matrix& ctm = state->getCTM();
  const double xt = ctm[4], yt = ctm[5];
  // The translation is left out of the key, so the same glyph shown elsewhere on the page finds
  // the same cache.
  const std::array<double, 4> matrix = {ctm[0], ctm[1], ctm[2], ctm[3]};
  const Ref fontID = gfxFont->getID();

  std::shared_ptr<T3FontCache> cache;
  if (const int i = type3Caches_.find(fontID, matrix); i == 0) {
    cache = type3Caches_.at(0);
  } else if (i > 0) {
    const T3FontCache& found = *type3Caches_.at(i);
    // Only a cache with a valid box can be culled by it. Returning here also leaves the order of
    // the caches unchanged.
    if (found.validBBox() &&
        !rasterizer_->isDeviceRectVisible(found.glyphX(), found.glyphY(), found.glyphW(), found.glyphH())) {
      return true;
    }
    cache = type3Caches_.promote(i);
  }

  if (!cache) {
    const std::array<double, 4>& bbox = gfxFont->getFontBBox();
    // A font box of all zeros counts as absent, and a box around the origin is assumed. With xt =
    // 100 it runs from 95 to 125, which gives x = -7 and w = 34 with the margins.
    bool validBBox = bbox != std::array<double, 4>{0, 0, 0, 0};
    double xMin, yMin, xMax, yMax;
    if (validBBox) {
      type3DeviceExtent(*state, bbox[0], bbox[1], bbox[2], bbox[3], xMin, yMin, xMax, yMax);
    } else {
      xMin = xt - 5;
      xMax = xt + 25;
      yMin = yt - 30;
      yMax = yt + 15;
    }
    GlyphBox box(xMin, yMin, xMax, yMax, xt, yt);
    if (!box.fitsInts() || box.w * box.h > kMaxCacheBoxPixels) {
      box.w = box.h = kFallbackCacheSide;
      // The substitute size says nothing about the real extent of the glyphs, so it must not be
      // used to cull them.
      validBBox = false;
    }
    if (validBBox && !rasterizer_->isDeviceRectVisible(static_cast<int>(box.x), static_cast<int>(box.y),
                                                       static_cast<int>(box.w), static_cast<int>(box.h))) {
      return true;
    }
    // After the substitution above w and h fit, so these tests depend on x and y alone.
    cache = std::make_shared<T3FontCache>(fontID, matrix, box.fitsInts() ? static_cast<int>(box.x) : 0,
                                          box.fitsInts() ? static_cast<int>(box.y) : 0, static_cast<int>(box.w),
                                          static_cast<int>(box.h), validBBox);
    type3Caches_.add(cache);
  }

  if (const T3FontCacheTag* tag = cache->find(code)) {
    drawType3Glyph(*tag);
    return true;
  }
  type3Glyphs_.begin(code, std::move(cache));
  return false;
}

void RasterOutputDev::type3D0(GfxState* /*state*/, double /*wx*/, double /*wy*/) { type3Glyphs_.declareD0(); }

void RasterOutputDev::type3D1(GfxState* state, double /*wx*/, double /*wy*/, double llx, double lly, double urx,
                              double ury) {
  auto* glyph = type3Glyphs_.declareD1();
  // A return before startBitmap leaves the current bitmap and rasterizer in place, so the glyph's
  // content is drawn straight onto them.
  if (!glyph || T3GlyphStack<RasterType3Saved>::boundsNothing(llx, lly, urx, ury)) return;

  const GfxState::Matrix& ctm = state->getCTM();
  const double xt = ctm[4], yt = ctm[5];
  double xMin, yMin, xMax, yMax;
  type3DeviceExtent(*state, llx, lly, urx, ury, xMin, yMin, xMax, yMax);
  const bool aa = colorMode_ != rasterModeMono1;
  GlyphBox box(xMin, yMin, xMax, yMax, xt, yt);
  // One byte per pixel with antialiasing, otherwise eight pixels to a byte with rows rounded up: 9
  // by 10 pixels take 90 bytes or 20.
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
    // The cut box holds just what shows at this position, so its bitmap would be wrong for the
    // same glyph elsewhere.
    cacheable = false;
  }

  auto bitmap = RasterBitmap::create(static_cast<int>(box.w), static_cast<int>(box.h), 1,
                                     aa ? rasterModeMono8 : rasterModeMono1, false, true);
  if (!bitmap) return;
  T3GlyphStack<RasterType3Saved>::startBitmap(*glyph, box.x, box.y, box.w, box.h, aa, cacheable);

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
  // Zero stands for no coverage and 255 for full coverage, so the finished pixels can serve
  // directly as the glyph's mask.
  r->fillBitmap({0, 0, 0});
  st.fillColor = {255, 255, 255};
  st.strokeColor = {255, 255, 255};

  glyph->saved = {std::move(bitmap_), std::move(rasterizer_), xt, yt};
  bitmap_ = std::move(bitmap);
  rasterizer_ = std::move(r);
  // Moves the glyph's origin so that the box's corner falls on pixel (0, 0): with box.x = -2 the
  // origin lies in column 2. The new rasterizer has a matrix of its own, hence the updateCTM that
  // follows.
  state->setCTM(ctm[0], ctm[1], ctm[2], ctm[3], static_cast<double>(-box.x), static_cast<double>(-box.y));
  updateCTM(state, 1, 0, 0, 1, 0, 0);
}

void RasterOutputDev::endType3Char(GfxState* state) {
  T3GlyphStack<RasterType3Saved>::Glyph glyph;
  // Without a tag no bitmap was swapped in, so there is nothing to copy or restore.
  if (!type3Glyphs_.end(glyph) || !glyph.tag) return;

  RasterGlyphBitmap& out = glyph.tag->glyph;
  const int rowBytes = out.rowBytes();
  out.data.resize(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(out.h));
  // Copied while bitmap_ is still the glyph's own, and row by row so that the bitmap's stride need
  // not equal rowBytes.
  for (int y = 0; y < out.h; ++y) {
    std::memcpy(out.data.data() + static_cast<std::size_t>(y) * rowBytes, bitmap_->row(y),
                static_cast<std::size_t>(rowBytes));
  }
  // The rasterizer is replaced first because the glyph's rasterizer was built on a raw pointer to
  // the bitmap that the next line frees.
  rasterizer_ = std::move(glyph.saved.rasterizer);
  bitmap_ = std::move(glyph.saved.bitmap);
  const GfxState::Matrix& ctm = state->getCTM();
  state->setCTM(ctm[0], ctm[1], ctm[2], ctm[3], glyph.saved.ctmE, glyph.saved.ctmF);
  updateCTM(state, 1, 0, 0, 1, 0, 0);
  // The page's rasterizer and matrix must be back by now, as they supply the target and the
  // position. Drawing comes before keep, so a glyph that is not cacheable is painted too.
  drawType3Glyph(*glyph.tag);
  T3GlyphStack<RasterType3Saved>::keep(glyph);
}

void RasterOutputDev::drawType3Glyph(const T3FontCacheTag& tag) {
  // The origin is floored to a whole pixel, so one bitmap serves all fractional positions: 10.2
  // and 10.9 both give 10.
  const RasterMatrix& m = rasterizer_->getState().matrix;
  (void)rasterizer_->fillGlyph(rasterFloor(m[4]), rasterFloor(m[5]), tag.glyph);
}

// Abandons unfinished glyphs: the saved bitmaps and rasterizers return, but nothing is painted or
// cached and the CTM in the graphics state is not restored.
void RasterOutputDev::unwindType3Glyphs() {
  type3Glyphs_.unwind([this](T3GlyphStack<RasterType3Saved>::Glyph& glyph) {
    if (!glyph.tag) return;
    rasterizer_ = std::move(glyph.saved.rasterizer);
    bitmap_ = std::move(glyph.saved.bitmap);
  });
}
