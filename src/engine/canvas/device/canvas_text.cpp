// Text of the canvas device: fonts through the loading the raster device uses, glyphs from cached bitmaps or as
// outlines, the clipping render modes, and Type 3 glyphs kept as coverage bitmaps.
#include <algorithm>
#include <cmath>

#include "engine/canvas/device/canvas_output_dev.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/graphics/state/text_render_mode.h"
#include "engine/render/device/device_font_loader.h"
#include "engine/render/fontengine/font/raster_font.h"
#include "engine/render/rasterizer/path/raster_path.h"

namespace {

// Counts coverage bytes, one per pixel, and the limit itself still passes: a 320 by 320 glyph is
// exactly 102400 and is kept, while 321 by 320 is not.
constexpr std::int64_t kMaxType3GlyphBytes = 102400;

// A missing colour space counts as marking, so text without one is still painted.
bool isNonMarking(const std::shared_ptr<GfxColorSpace>& space) { return space && space->isNonMarking(); }

// The engine's text matrix for this device: the glyph's device matrix with y flipped, so that outlines come out in
// device pixels (y up) and bitmaps, through the base matrix's flip, exactly as on the raster device.
std::array<double, 4> deviceTextMatrix(GfxState* state, double widthFactor = 1) {
  // Only the linear part of the CTM goes in. The translation is left out because each glyph gets
  // its position when drawn, so one font serves the whole page.
  const std::array<double, 4> t = DeviceFontLoader::fontTextMatrix(state, widthFactor);
  const GfxState::Matrix& c = state->getCTM();
  const double m11 = t[0] * c[0] + t[1] * c[2], m12 = t[0] * c[1] + t[1] * c[3];
  const double m21 = t[2] * c[0] + t[3] * c[2], m22 = t[2] * c[1] + t[3] * c[3];
  std::array<double, 4> m = {m11, -m12, m21, -m22};
  const double det = m[0] * m[3] - m[1] * m[2];
  // The negated comparison also catches NaN. A nearly flat matrix becomes a tiny uniform one: a
  // scale of 0.05 both ways has determinant 0.0025 and is replaced by 0.01.
  if (!(std::fabs(det) >= 0.01)) m = {0.01, 0, 0, 0.01};
  return m;
}

// A glyph outline (text space of the device matrix, y up) as a device path at (x, y).
CanvasPath devicePath(const RasterPath& outline, double x, double y) {
  CanvasPath out;
  out.pts.reserve(outline.pts.size());
  // Outlines have y up and the device has y down, so the point (3, 10) of a glyph at (100, 200)
  // lands at (103, 190).
  for (const RasterPathPoint& p : outline.pts) out.pts.push_back({p.x + x, -p.y + y});
  out.flags = outline.flags;
  out.curSubpath = out.getLength();
  return out;
}

// Tested before casts to int, which are undefined for NaN and out-of-range values. The limit of
// 2^28 also leaves room for differences of two such coordinates plus a few pixels of margin.
bool fitsInt(double v) { return std::isfinite(v) && std::fabs(v) < (1 << 28); }

// An empty result means only that a coordinate did not fit. A box that fits is at least one pixel
// each way: 10.2 to 10.9 gives x 10 and width 1. The callers differ on empty: drawChar skips the
// glyph, beginType3Char goes on.
QRect deviceRect(double xMin, double yMin, double xMax, double yMax) {
  if (!fitsInt(xMin) || !fitsInt(yMin) || !fitsInt(xMax) || !fitsInt(yMax)) return {};
  const int x = static_cast<int>(xMin), y = static_cast<int>(yMin);
  return QRect(x, y, std::max(static_cast<int>(xMax) - x, 1), std::max(static_cast<int>(yMax) - y, 1));
}

}  // namespace

// The flag is cleared first, so a font that fails to load is not tried again for each glyph. Every
// early return leaves font_ null, and drawChar then paints nothing.
void CanvasOutputDev::doUpdateFont(GfxState* state) {
  needFontUpdate_ = false;
  font_.reset();
  const std::shared_ptr<GfxFont>& gfxFont = state->getFont();
  if (!gfxFont || !fontEngine_ || gfxFont->getType() == GfxFontType::Type3 || DeviceFontLoader::fontTooLarge(state)) {
    return;
  }
  std::shared_ptr<RasterFontFile> file;
  {
    // An embedded program is read from the document's file.
    if (xref_) xref_->lock();
    file = DeviceFontLoader(*fontEngine_, xref_).loadFontFile(*gfxFont);
    if (xref_) xref_->unlock();
  }
  if (!file) return;
  // The fitted fonts were made from the previous font and matrix, so they must go before font_
  // changes.
  fittedFonts_.clear();
  font_ = fontEngine_->getFont(file, deviceTextMatrix(state), renderer_->state().matrix);
}

// The height limit is inclusive. At its default of 1 << 30, hasGlyphCache in effect decides alone.
bool CanvasOutputDev::useGlyphBitmaps(const RasterFont& font) const {
  return font.hasGlyphCache() && font.getGlyphH() <= maxBitmapGlyphSize_;
}

void CanvasOutputDev::drawChar(GfxState* state, double x, double y, double /*dx*/, double /*dy*/, double originX,
                               double originY, std::uint32_t code, int /*nBytes*/, std::span<const char32_t> u) {
  const int render = state->getRender();
  if (TextRenderMode::invisible(render)) return;
  if (needFontUpdate_) doUpdateFont(state);
  if (!font_) return;
  const int glyph = static_cast<int>(code);
  // A local choice: a fallback or fitted font serves this one character, and font_ stays in place
  // for the next.
  std::shared_ptr<RasterFont> font = font_;
  if (!u.empty() && u[0] != U' ' && !font->hasGlyph(glyph)) {
    // A substituted composite font lacks the character: the fallback font of the raster device shows it.
    const std::shared_ptr<GfxFont>& gfxFont = state->getFont();
    if (xref_) xref_->lock();
    std::shared_ptr<RasterFontFile> file =
        DeviceFontLoader(*fontEngine_, xref_).loadFallbackFile(*gfxFont, font_->getFontFile().get());
    if (xref_) xref_->unlock();
    if (!file) return;
    font = fontEngine_->getFont(file, deviceTextMatrix(state), renderer_->state().matrix);
    if (!font) return;
  } else if (const double fit = DeviceFontLoader::glyphWidthFactor(state, font->getFontFile().get(), code); fit != 1) {
    // The fit factor goes into the text matrix, so the glyph itself is stretched or narrowed.
    // Fonts are looked up by that factor. Fallback glyphs take the other branch and are not
    // fitted.
    font = fittedFonts_.get(fit, [&] {
      return fontEngine_->getFont(font_->getFontFile(), deviceTextMatrix(state, fit), renderer_->state().matrix);
    });
    if (!font) return;
  }

  // A non-marking colour space suppresses painting only; the glyph can still add to the clip
  // below.
  const bool doFill = TextRenderMode::fills(render) && !isNonMarking(state->getFillColorSpace());
  const bool doStroke = TextRenderMode::strokes(render) && !isNonMarking(state->getStrokeColorSpace());
  const bool addsToClip = TextRenderMode::addsToClip(render);
  if (!doFill && !doStroke && !addsToClip) return;
  double X, Y;
  state->transform(x - originX, y - originY, X, Y);
  if (!std::isfinite(X) || !std::isfinite(Y)) return;

  // Glyphs that add to the clip skip this test, since their outlines belong in the clip path
  // wherever they lie.
  if (!addsToClip) {
    // The larger vertical extent is used on both sides of the baseline, so the direction of y does
    // not matter: extents of -3 and 12 give Y - 13 to Y + 13, with one pixel of margin.
    const double reach = std::max(std::abs(font->getYMin()), std::abs(font->getYMax()));
    const QRect box = deviceRect(X + font->getXMin() - 1, Y - reach - 1, X + font->getXMax() + 1, Y + reach + 1);
    if (box.isEmpty() || !renderer_->isVisible(box)) return;
  }

  if (doFill || doStroke) {
    if (useGlyphBitmaps(*font)) {
      // Filling and stroking in one colour is drawn as a thickened glyph: the outline goes down
      // first and the bitmap over it, and the separate stroke below is left out.
      const bool bold = antialias_ && TextRenderMode::fillsAndStrokes(render) && renderer_->fillAndStrokeColorsMatch();
      if (doFill) {
        if (bold) (void)renderer_->strokeGlyphOutline(*font, glyph, printing() ? 255 : 100, X, Y);
        (void)renderer_->fillChar(glyph, X, Y, *font);
      }
      if (!bold && doStroke) {
        if (std::unique_ptr<RasterPath> outline = font->getGlyphPath(glyph)) {
          (void)renderer_->stroke(devicePath(*outline, X, Y));
        }
      }
    } else {
      // The same numbering as the PDF text render modes: 0 fills, 1 strokes, 2 does both.
      const int mode = doFill && doStroke ? 2 : doFill ? 0 : 1;
      (void)renderer_->drawGlyphOutline(*font, glyph, mode, X, Y);
    }
  }

  // Outlines only pile up here, across all the strings of a text object. The clip changes in
  // endTextObject, so later glyphs of the same object are not cut by earlier ones.
  if (addsToClip) {
    if (std::unique_ptr<RasterPath> outline = font->getGlyphPath(glyph)) {
      CanvasPath path = devicePath(*outline, X, Y);
      if (textClipPath_) {
        textClipPath_->append(path);
      } else {
        textClipPath_ = std::make_unique<CanvasPath>(std::move(path));
      }
    }
  }
}

void CanvasOutputDev::endTextObject(GfxState* /*state*/) {
  // With no outline collected the clip stays as it was, rather than becoming empty.
  if (!textClipPath_) return;
  (void)renderer_->clipToPath(*textClipPath_, false);
  textClipPath_.reset();
}

//----- Type 3 glyphs

bool CanvasOutputDev::beginType3Char(GfxState* state, double, double, double, double, std::uint32_t code,
                                     std::span<const char32_t>) {
  const std::shared_ptr<GfxFont>& gfxFont = state->getFont();
  if (!gfxFont) return false;
  const GfxState::Matrix& ctm = state->getCTM();
  const double xt = ctm[4], yt = ctm[5];
  const std::array<double, 4> matrix = {ctm[0], ctm[1], ctm[2], ctm[3]};
  const std::array<double, 4>& bbox = gfxFont->getFontBBox();
  // Four zeros mean that the font gives no usable box; a guess of 30 by 45 pixels around the
  // origin then stands in.
  const bool validBBox = bbox != std::array<double, 4>{0, 0, 0, 0};
  double xMin, yMin, xMax, yMax;
  if (validBBox) {
    type3DeviceExtent(*state, bbox[0], bbox[1], bbox[2], bbox[3], xMin, yMin, xMax, yMax);
  } else {
    xMin = xt - 5;
    xMax = xt + 25;
    yMin = yt - 30;
    yMax = yt + 15;
  }
  const QRect box = deviceRect(xMin, yMin, xMax, yMax);
  if (!box.isEmpty() && !renderer_->isVisible(box)) return true;

  const Ref fontID = gfxFont->getID();
  std::shared_ptr<T3FontCache> cache;
  // The key holds the font and the linear part of the matrix but no position, so a glyph is found
  // again anywhere on the page.
  if (const int i = type3Caches_.find(fontID, matrix); i >= 0) cache = type3Caches_.promote(i);
  if (!cache) {
    const bool boxFits = fitsInt(xMin - xt) && fitsInt(yMin - yt) && fitsInt(xMax) && fitsInt(yMax);
    // The cell is measured from the glyph's origin, with three spare pixels in size. With xt
    // 100.5, xMin 98.2 and xMax 110.7, gx is -3 and gw is 111 - 98 + 3 = 16.
    const int gx = boxFits ? static_cast<int>(std::floor(xMin - xt)) : 0;
    const int gy = boxFits ? static_cast<int>(std::floor(yMin - yt)) : 0;
    const int gw = boxFits ? static_cast<int>(std::ceil(xMax) - std::floor(xMin)) + 3 : 1;
    const int gh = boxFits ? static_cast<int>(std::ceil(yMax) - std::floor(yMin)) + 3 : 1;
    cache = std::make_shared<T3FontCache>(fontID, matrix, gx, gy, gw, gh, validBBox && boxFits);
    type3Caches_.add(cache);
  }
  if (const T3FontCacheTag* tag = cache->find(code)) {
    drawType3Glyph(*tag, xt, yt);
    return true;
  }
  // The saved renderer stays null until type3D1 redirects drawing. False makes the caller run the
  // glyph's content, whereas true above means that nothing is left to draw.
  type3Glyphs_.begin(code, std::move(cache)).saved = {nullptr, xt, yt};
  return false;
}

// A d0 glyph may set its own colours, which a coverage bitmap cannot hold, so drawing stays on the
// current surface.
void CanvasOutputDev::type3D0(GfxState* /*state*/, double /*wx*/, double /*wy*/) { type3Glyphs_.declareD0(); }

void CanvasOutputDev::type3D1(GfxState* state, double /*wx*/, double /*wy*/, double llx, double lly, double urx,
                              double ury) {
  // A d1 glyph is pure shape, so it can be drawn once as coverage and painted in any colour. Each
  // early return below leaves the renderer alone, and the glyph's content then draws straight onto
  // the current surface.
  auto* glyph = type3Glyphs_.declareD1();
  if (!glyph || T3GlyphStack<CanvasType3Saved>::boundsNothing(llx, lly, urx, ury)) return;
  // A printer draws the glyph's paths straight onto the page every time.
  if (printing()) return;

  const GfxState::Matrix& ctm = state->getCTM();
  const double xt = ctm[4], yt = ctm[5];
  double xMin, yMin, xMax, yMax;
  type3DeviceExtent(*state, llx, lly, urx, ury, xMin, yMin, xMax, yMax);
  if (!fitsInt(xMin) || !fitsInt(yMin) || !fitsInt(xMax) || !fitsInt(yMax)) return;
  std::int64_t x = static_cast<std::int64_t>(std::floor(xMin - xt)),
               y = static_cast<std::int64_t>(std::floor(yMin - yt));
  std::int64_t w = static_cast<std::int64_t>(std::ceil(xMax) - std::floor(xMin)) + 3;
  std::int64_t h = static_cast<std::int64_t>(std::ceil(yMax) - std::floor(yMin)) + 3;
  bool cacheable = true;
  // The 64-bit product cannot overflow, as the checks above keep both sides near 2^29 at most.
  if (w * h > kMaxType3GlyphBytes) {
    // Too large to keep: drawn through a bitmap of only its part on the surface, or straight when that is empty.
    xMin = std::max(xMin, 0.0);
    yMin = std::max(yMin, 0.0);
    xMax = std::min(xMax, static_cast<double>(renderer_->width()));
    yMax = std::min(yMax, static_cast<double>(renderer_->height()));
    // Two pixels of margin on each side. On a surface 1000 wide, a glyph from -300 to 5000 with xt
    // 50 is cut to 0 to 1000, giving x = -52 and w = 1004.
    x = static_cast<std::int64_t>(std::floor(xMin - xt)) - 2;
    y = static_cast<std::int64_t>(std::floor(yMin - yt)) - 2;
    w = static_cast<std::int64_t>(std::ceil(xMax) - std::floor(xMin)) + 4;
    h = static_cast<std::int64_t>(std::ceil(yMax) - std::floor(yMin)) + 4;
    if (w < 1 || h < 1 || w * h > std::int64_t{1} << 26) return;
    // The cut depends on where this glyph stands, so the bitmap would be wrong at another
    // position.
    cacheable = false;
  }
  auto holder = std::make_unique<CanvasImageHolder>(static_cast<int>(w), static_cast<int>(h), CanvasHolderKind::argb);
  // Checked before any state changes, so a failed allocation needs no undoing.
  if (!holder->isValid()) return;
  T3GlyphStack<CanvasType3Saved>::startBitmap(*glyph, x, y, w, h, true, cacheable);

  std::unique_ptr<CanvasRenderer> r = makeRenderer(std::move(holder));
  inheritState(*r);
  // White surface, black ink and no transfer function, so that darkness measures coverage alone.
  // This must follow inheritState, which brings in the page's colours.
  r->fillSurface(255, {255, 255, 255});
  r->setFillColor({0, 0, 0});
  r->setStrokeColor({0, 0, 0});
  r->state().hasTransfer = false;
  glyph->saved.renderer = std::move(renderer_);
  renderer_ = std::move(r);
  // Puts the glyph's origin at pixel (-x, -y) of the bitmap: with x = -3 it falls in column 3. The
  // updateCTM call comes after the swap, so it acts on the new renderer.
  state->setCTM(ctm[0], ctm[1], ctm[2], ctm[3], static_cast<double>(-x), static_cast<double>(-y));
  updateCTM(state, 1, 0, 0, 1, 0, 0);
}

void CanvasOutputDev::endType3Char(GfxState* state) {
  T3GlyphStack<CanvasType3Saved>::Glyph glyph;
  // Without a tag no bitmap was started: the glyph is already on the surface and there is no
  // renderer to bring back.
  if (!type3Glyphs_.end(glyph) || !glyph.tag) return;
  RasterGlyphBitmap& out = glyph.tag->glyph;
  if (CanvasImageHolder* holder = renderer_->holder()) {
    // Black ink on white gives full coverage.
    out.data.resize(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h));
    holder->inverseGray(out.data);
  }
  // The coverage must be read before this, because the assignment destroys the glyph's renderer
  // and its bitmap.
  renderer_ = std::move(glyph.saved.renderer);
  const GfxState::Matrix& ctm = state->getCTM();
  state->setCTM(ctm[0], ctm[1], ctm[2], ctm[3], glyph.saved.x, glyph.saved.y);
  updateCTM(state, 1, 0, 0, 1, 0, 0);
  if (out.data.empty()) return;
  // The first showing paints from the same coverage as later cache hits, in the page's own colour,
  // and happens whether or not the bitmap is cacheable.
  drawType3Glyph(*glyph.tag, glyph.saved.x, glyph.saved.y);
  T3GlyphStack<CanvasType3Saved>::keep(glyph);
}

void CanvasOutputDev::drawType3Glyph(const T3FontCacheTag& tag, double x, double y) {
  (void)renderer_->fillGlyph(tag.glyph, std::floor(x), std::floor(y));
}

void CanvasOutputDev::unwindType3Glyphs() {
  // A glyph without a saved renderer never left the surface it began on. For the others the
  // half-drawn bitmap is dropped unpainted as the earlier renderer returns.
  type3Glyphs_.unwind([this](T3GlyphStack<CanvasType3Saved>::Glyph& glyph) {
    if (glyph.saved.renderer) renderer_ = std::move(glyph.saved.renderer);
  });
}
