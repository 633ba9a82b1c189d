// Fonts and text of the raster device: loading a font's program at the first character after a change, the
// fallback for characters a substituted composite font lacks, the text render modes and the text clip.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/base/error.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/font/fontfile/font_program_truetype.h"
#include "engine/graphics/font/gfxfont/builtin_fonts.h"
#include "engine/graphics/font/gfxfont/gfx_8bit_font.h"
#include "engine/graphics/font/gfxfont/gfx_cid_font.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/graphics/state/text_render_mode.h"
#include "engine/render/device/device_font_loader.h"
#include "engine/render/device/raster_blend_functions.h"
#include "engine/render/device/raster_out_font_file_id.h"
#include "engine/render/device/raster_output_dev.h"

namespace {

bool isNonMarking(const std::shared_ptr<GfxColorSpace>& space) { return space && space->isNonMarking(); }

}  // namespace

// The flag is cleared before the load is tried, so a font that cannot be loaded leaves font_ null
// and drawChar draws nothing until another update is requested, without trying the load again for
// each character.
void RasterOutputDev::doUpdateFont(GfxState* state) {
  needFontUpdate_ = false;
  font_.reset();
  const std::shared_ptr<GfxFont>& gfxFont = state->getFont();
  if (!gfxFont || !fontEngine_ || gfxFont->getType() == GfxFontType::Type3 || DeviceFontLoader::fontTooLarge(state)) {
    return;
  }
  std::shared_ptr<RasterFontFile> file = DeviceFontLoader(*fontEngine_, xref_).loadFontFile(*gfxFont);
  if (!file) return;
  // The fitted fonts are looked up by width factor alone, so entries made from the previous font's
  // file would otherwise be handed out for the new one.
  fittedFonts_.clear();
  font_ = fontEngine_->getFont(file, DeviceFontLoader::fontTextMatrix(state), rasterizer_->getState().matrix);
}

// The result is not stored in font_, so the next character starts from the main font again.
std::shared_ptr<RasterFont> RasterOutputDev::getFallbackFont(GfxState* state) {
  const std::shared_ptr<GfxFont>& gfxFont = state->getFont();
  if (!gfxFont || !fontEngine_ || DeviceFontLoader::fontTooLarge(state)) return nullptr;
  std::shared_ptr<RasterFontFile> file =
      DeviceFontLoader(*fontEngine_, xref_).loadFallbackFile(*gfxFont, font_ ? font_->getFontFile().get() : nullptr);
  if (!file) return nullptr;
  return fontEngine_->getFont(file, DeviceFontLoader::fontTextMatrix(state), rasterizer_->getState().matrix);
}

void RasterOutputDev::drawChar(GfxState* state, double x, double y, double /*dx*/, double /*dy*/, double originX,
                               double originY, std::uint32_t code, int /*nBytes*/, std::span<const char32_t> u) {
  const int render = state->getRender();
  if (TextRenderMode::invisible(render)) return;
  if (needFontUpdate_) doUpdateFont(state);
  if (!font_) return;
  const int glyph = static_cast<int>(code);
  std::shared_ptr<RasterFont> font = font_;
  if (!u.empty() && u[0] != U' ' && !font->hasGlyph(glyph)) {
    font = getFallbackFont(state);
    if (!font) return;
  } else if (const double fit = DeviceFontLoader::glyphWidthFactor(state, font->getFontFile().get(), code); fit != 1) {
    font = fittedFonts_.get(fit, [&] {
      return fontEngine_->getFont(font_->getFontFile(), DeviceFontLoader::fontTextMatrix(state, fit),
                                  rasterizer_->getState().matrix);
    });
    if (!font) return;
  }

  const double gx = x - originX, gy = y - originY;
  const bool addsToClip = TextRenderMode::addsToClip(render);
  // A glyph that adds to the clip is not culled, because its outline must reach textClipPath_ even
  // when the glyph itself is out of sight.
  if (!addsToClip && !rasterizer_->isCharVisible(gx, gy, font->getGlyphW(), font->getGlyphH())) return;
  const bool doFill = TextRenderMode::fills(render) && !isNonMarking(state->getFillColorSpace());
  const bool doStroke = TextRenderMode::strokes(render) && !isNonMarking(state->getStrokeColorSpace());

  std::unique_ptr<RasterPath> outline;
  if (doStroke || addsToClip) {
    outline = font->getGlyphPath(glyph);
    if (outline) outline->offset(gx, gy);
  }
  if (doFill || doStroke) drawGlyph(*font, glyph, gx, gy, outline.get(), doFill, doStroke);
  // This follows the drawing because the first outline is moved into textClipPath_, and drawGlyph
  // still needs it.
  if (addsToClip && outline) {
    if (textClipPath_) {
      textClipPath_->append(*outline);
    } else {
      textClipPath_ = std::move(outline);
    }
  }
}

// Colours and stroke adjustment are changed in the rasterizer's state and put back at the end, so
// a new early return here would leak them into later drawing.
void RasterOutputDev::drawGlyph(RasterFont& font, int code, double x, double y, const RasterPath* outline, bool doFill,
                                bool doStroke) {
  RasterState& st = rasterizer_->getState();
  const RasterColor fillColor = st.fillColor, strokeColor = st.strokeColor;
  const bool strokeAdjust = st.strokeAdjust;
  if (hasTextColor_) {
    RasterColor override = textColor_;
    if (colorMode_ == rasterModeMono1 || colorMode_ == rasterModeMono8) {
      // In the mono modes only component 0 carries the colour, so the override is reduced to its
      // luminosity and isBlack looks at that component alone.
      override[0] = static_cast<std::uint8_t>(rasterLuminosity(textColor_[0], textColor_[1], textColor_[2]));
    }
    const RasterColor black = {0, 0, 0};
    auto isBlack = [&](const RasterColor& c) {
      return colorMode_ == rasterModeMono1 || colorMode_ == rasterModeMono8 ? c[0] == 0 : c == black;
    };
    // Mode 0 replaces whatever colour is set; other modes replace only black, so coloured text
    // keeps its colour.
    if (doFill && (textColorMode_ == 0 || isBlack(st.fillColor))) st.fillColor = override;
    if (doStroke && (textColorMode_ == 0 || isBlack(st.strokeColor))) st.strokeColor = override;
  }
  // A plain fill goes through the font's glyphs and needs no outline. Fill with stroke uses the
  // outline for both, the stroke last so that it lies over the fill.
  if (doFill && !doStroke) {
    (void)rasterizer_->fillChar(x, y, code, font);
  } else if (outline) {
    st.strokeAdjust = false;
    if (doFill) (void)rasterizer_->fill(*outline, false);
    (void)rasterizer_->stroke(*outline);
  }
  st.fillColor = fillColor;
  st.strokeColor = strokeColor;
  st.strokeAdjust = strokeAdjust;
}

// The outlines are gathered and applied as one path, since clipping at each character would
// intersect the glyphs with one another. The reset lets the next text object start with no path.
void RasterOutputDev::endTextObject(GfxState* /*state*/) {
  if (!textClipPath_) return;
  (void)rasterizer_->clipToPath(*textClipPath_, false);
  textClipPath_.reset();
}
