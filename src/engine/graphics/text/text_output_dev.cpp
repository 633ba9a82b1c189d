/*
 * Turns drawing callbacks into calls on the TextPage it owns. For each glyph, drawChar derives the
 * origin, advance and side vectors in device space from the text matrix and the graphics state,
 * and the page then adds text, content position and font. A page must be started before its glyphs
 * arrive, and font changes must reach the page before the glyphs that use them, because the page
 * stamps its current font on each one. takeText ends the cycle by handing the page over and
 * putting an empty one in its place.
 */
#include "engine/graphics/text/text_output_dev.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/font/gfxfont/gfx_8bit_font.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/graphics/state/text_render_mode.h"

namespace {

using Matrix = OutputDev::Matrix;

// Uses just the linear part of the matrix: advances and ascents are vectors and must not pick up
// the translation.
void applyDelta(const Matrix& m, double x, double y, double& tx, double& ty) {
  tx = m[0] * x + m[2] * y;
  ty = m[1] * x + m[3] * y;
}

}  // namespace

void TextOutputDev::startPage(int pageNum, GfxState* state) {
  (void)pageNum;
  // Discards what the page holds, so text still wanted has to be taken before the next page
  // starts.
  page_->reset(state);
}

void TextOutputDev::updateFont(GfxState* state) {
  if (state) page_->updateFont(*state);
}

void TextOutputDev::drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                             std::uint32_t code, int nBytes, std::span<const char32_t> u) {
  if (!state) return;
  const GfxFont* font = state->getFont().get();
  const Matrix& t = state->getTextMat();
  const double size = state->getFontSize();
  const double hs = state->getHorizScaling();
  const double cs = state->getCharSpace();
  TextChar c;
  // Maps heights given in ems through the text matrix and then the state's transform, so rotated
  // or skewed text gets tilted ascent and descent vectors.
  auto sideVectors = [&](double ascent, double descent, double sz) {
    double vx, vy;
    applyDelta(t, 0, ascent * sz, vx, vy);
    state->transformDelta(vx, vy, c.ax, c.ay);
    applyDelta(t, 0, descent * sz, vx, vy);
    state->transformDelta(vx, vy, c.bx, c.by);
  };
  double cx = 0, cy = 0;
  const bool verticalFont = font && font->getWMode() != 0;
  if (!verticalFont) {
    // Character spacing is taken out of the advance so that it covers the glyph alone: 12 with 2
    // of spacing leaves 10.
    if (cs != 0) applyDelta(t, cs * hs, 0, cx, cy);
    state->transformDelta(dx - cx, dy - cy, c.dx, c.dy);
    double a = font ? font->getAscent() : 0.95, d = font ? font->getDescent() : -0.35;
    double sz = size;
    if (font) {
      const auto& bbox = font->getFontBBox();
      const auto& fm = font->getFontMatrix();
      if (font->getType() != GfxFontType::Type3) {
        const double top = bbox[3] * fm[3], bottom = bbox[1] * fm[3];
        // A font that states neither ascent nor descent takes both from its bounding box.
        if (a == 0 && d == 0) a = top, d = bottom;
        // The box may raise the ascent, but to 1.3 at most: with an ascent of 0.9, a top of 1.1
        // gives 1.1 and a top of 2 gives 1.3. An ascent already above 1.3 stays.
        if (top > a) {
          if (top <= 1.3) {
            a = top;
          } else if (a < 1.3) {
            a = 1.3;
          }
        }
        // The same idea downwards, with -0.2 as the limit for what the box may add.
        if (bottom < d) {
          if (bottom >= -0.2) {
            d = bottom;
          } else if (d > -0.2) {
            d = -0.2;
          }
        }
      } else if (std::fabs((bbox[3] - bbox[1]) * fm[3]) > 1) {
        // A Type 3 box more than one unit high scales the side vectors by the widest glyph.
        if (const auto* type3 = dynamic_cast<const Gfx8BitFont*>(font)) sz = type3->getMaxCharWidth() * size;
      }
    }
    sideVectors(a, d, sz);
    state->transform(x - 2 * originX, y - 2 * originY, c.x, c.y);
    c.vertical = 0;
  } else {
    applyDelta(t, 0, cs * hs, cx, cy);
    state->transformDelta(dx - cx, dy - cy, c.dx, c.dy);
    double vx, vy;
    applyDelta(t, size * hs, 0, vx, vy);
    state->transformDelta(vx, vy, c.ax, c.ay);
    double ox, oy;
    // Moves the origin back by half an em so that the cell is centred on the column: at size 12,
    // unscaled, it reaches from 6 before to 6 after.
    applyDelta(t, -0.5 * size * hs, 0, ox, oy);
    state->transform(x + ox, y + oy, c.x, c.y);
    c.vertical = 1;
    // Latin characters in a vertical font are often drawn upright along the column; keep them horizontal.
    const double det = t[0] * t[3] - t[2] * t[1];
    if (!u.empty() && u[0] < 256 && std::fabs(det) > 0.01 && size != 0 && hs != 0) {
      // Takes the glyph's origin offset back into text space. The guard above keeps the divisions
      // by det, size and hs away from zero.
      const double tx = (t[3] * originX - t[2] * originY) / det;
      if (tx / size / hs < 1) {
        double ax, ay;
        // The offset is taken as half the glyph's width, so twice its value is the horizontal
        // advance.
        applyDelta(t, 2 * tx, 0, ax, ay);
        state->transformDelta(ax, ay, c.dx, c.dy);
        sideVectors(font->getAscent(), font->getDescent(), size);
        state->transform(x - 2 * originX, y - 2 * originY, c.x, c.y);
        c.vertical = 0;
      }
    }
  }
  GfxRGB rgb;
  // A glyph carries one colour, so text that is filled and stroked keeps its fill colour.
  if (state->getRender() == TextRenderMode::kStroke) {
    state->getStrokeRGB(rgb);
  } else {
    state->getFillRGB(rgb);
  }
  c.r = colCompToDbl(rgb.r);
  c.g = colCompToDbl(rgb.g);
  c.b = colCompToDbl(rgb.b);
  c.render = state->getRender();
  c.lineWidth = state->getLineWidth();
  page_->addChar(c, code, nBytes, u);
}

void TextOutputDev::beginActualText(GfxState* state, std::span<const char32_t> u) {
  (void)state;
  page_->beginActualText(u);
}

void TextOutputDev::endActualText(GfxState* state) {
  (void)state;
  page_->endActualText();
}

void TextOutputDev::addImage(GfxState* state, Ref imageRef) {
  if (state) page_->addImage(*state, imageRef);
}

bool TextOutputDev::isRectVisible(double x0, double y0, double x1, double y1, RectKind kind, const Matrix* matrix,
                                  GfxState* state) {
  if (!state) return true;
  Matrix m = state->getCTM();
  if (matrix) {
    const Matrix& a = *matrix;
    // Applies the given matrix first and the page transform second.
    m = {a[0] * m[0] + a[1] * m[2], a[0] * m[1] + a[1] * m[3],        a[2] * m[0] + a[3] * m[2],
         a[2] * m[1] + a[3] * m[3], a[4] * m[0] + a[5] * m[2] + m[4], a[4] * m[1] + a[5] * m[3] + m[5]};
  }
  // All four corners are mapped because under rotation two of them would not give the bounds.
  const double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (int i = 0; i < 4; ++i) {
    const double dx = m[0] * xs[i] + m[2] * ys[i] + m[4], dy = m[1] * xs[i] + m[3] * ys[i] + m[5];
    minX = std::min(minX, dx), maxX = std::max(maxX, dx);
    minY = std::min(minY, dy), maxY = std::max(maxY, dy);
  }
  // An image needs at least 16 device units in both directions: 200 by 10 is refused.
  if (kind == RectKind::Image && (maxX - minX < 16 || maxY - minY < 16)) return false;
  return !(maxX < state->getClipXMin() || minX > state->getClipXMax() || maxY < state->getClipYMin() ||
           minY > state->getClipYMax());
}

std::unique_ptr<TextPage> TextOutputDev::takeText() {
  auto taken = std::move(page_);
  // Refilled at once, because the other methods use page_ without a null check.
  page_ = std::make_unique<TextPage>(rawOrder_);
  return taken;
}
