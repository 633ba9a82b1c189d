// Clips, fills, strokes and glyphs of the canvas renderer.
#include <QImage>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/canvas/renderer/canvas_pixels.h"
#include "engine/canvas/renderer/canvas_renderer.h"
#include "engine/canvas/renderer/canvas_renderer_settings.h"
#include "engine/canvas/renderer/canvas_shapes.h"
#include "engine/render/fontengine/font/raster_font.h"
#include "engine/render/fontengine/glyph/raster_glyph_bitmap.h"

namespace {

// applyDashes reads at most this many entries of the dash array and ignores the rest.
constexpr std::size_t kMaxDashes = 20;

// Whether the path is an axis-aligned rectangle, and its box.
bool axisRectangle(const CanvasPath& path, QRectF& box) {
  // Four points leave the last side implied; with five, the last must repeat the first. The
  // comparisons are exact, so a rectangle turned by even a tiny angle is refused and handled as a
  // general path.
  const int n = path.getLength();
  if (n != 4 && n != 5) return false;
  // A later point that starts another contour or belongs to a curve rules the path out. Point 0 is
  // skipped, since it starts the contour itself.
  for (int i = 1; i < n; ++i)
    if (path.flags[static_cast<std::size_t>(i)] & (canvasPathFirst | canvasPathCurve)) return false;
  const auto& p = path.pts;
  if (n == 5 && (p[4].x != p[0].x || p[4].y != p[0].y)) return false;
  // Side i runs from point i to the next, and side 3 wraps back to point 0. For (0,0), (10,0),
  // (10,5), (0,5) dx is 10, 0, -10, 0 and dy is 0, 5, 0, -5, so hFirst holds.
  double dx[4], dy[4];
  for (int i = 0; i < 4; ++i) {
    const CanvasPoint& a = p[static_cast<std::size_t>(i)];
    const CanvasPoint& b = p[static_cast<std::size_t>((i + 1) % 4)];
    dx[i] = b.x - a.x;
    dy[i] = b.y - a.y;
  }
  const bool hFirst = dy[0] == 0 && dx[1] == 0 && dy[2] == 0 && dx[3] == 0;
  const bool vFirst = dx[0] == 0 && dy[1] == 0 && dx[2] == 0 && dy[3] == 0;
  if (!hFirst && !vFirst) return false;
  if (dx[0] != -dx[2] || dy[0] != -dy[2] || dx[1] != -dx[3] || dy[1] != -dy[3]) return false;
  // Points 0 and 2 are opposite corners whichever way the contour runs, so min and abs give a box
  // without negative sizes.
  box =
      QRectF(std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), std::abs(p[2].x - p[0].x), std::abs(p[2].y - p[0].y));
  return true;
}

// Rounds outwards: edges at 1.2 and 3.5 become 1 and 4, a width of 3. A zero-length side on a
// whole coordinate stays 0 wide.
QRect integerBox(const QRectF& r) {
  const int x0 = canvasFloor(r.left()), y0 = canvasFloor(r.top());
  return QRect(x0, y0, canvasCeil(r.right()) - x0, canvasCeil(r.bottom()) - y0);
}

}  // namespace

// A null box is accepted. Otherwise it is written for an upright rectangle of any size, even when
// the answer is false, and left untouched for other shapes. 80 by 1.5 qualifies; 2 by 2 does not.
bool canvasThinRect(const CanvasPath& path, QRectF* box) {
  QRectF r;
  if (!axisRectangle(path, r)) return false;
  if (box) *box = r;
  return r.width() < 2 || r.height() < 2;
}

// A side that rounds to nothing is widened to one pixel, so a hairline at x = 5 still has an area
// to test and paint. The box is handed out even when the answer is false.
bool CanvasRenderer::visibleBox(const QRectF& box, QRect* out) const {
  QRect r = integerBox(box);
  if (r.width() < 1) r.setWidth(1);
  if (r.height() < 1) r.setHeight(1);
  if (out) *out = r;
  return isVisible(r);
}

// The pen needs its final width before this call, because lengths and phase are divided by it: at
// width 2, dashes 6 and 2 with phase 4 become 3 and 1 with offset 2.
void CanvasRenderer::applyDashes(QPen& pen) const {
  const CanvasRenderState& st = *state_;
  if (st.lineDash.empty()) return;
  const std::size_t n = std::min(st.lineDash.size(), kMaxDashes);
  // The painter measures dashes in pen widths and wants an even count: an odd array is repeated whole.
  const double unit = pen.widthF() > 0 ? pen.widthF() : 1;
  QList<qreal> pattern;
  // Three entries 3, 1, 2 become 3, 1, 2, 3, 1, 2. Negative lengths count as zero.
  for (int rep = 0; rep < (n % 2 ? 2 : 1); ++rep)
    for (std::size_t i = 0; i < n; ++i) pattern.push_back(std::max(st.lineDash[i], 0.0) / unit);
  // The sum has to come before zeros are raised to 1e-3; after that, an all-zero array would have
  // a positive total and be set as a pattern of tiny dashes.
  double total = 0;
  for (qreal v : pattern) total += v;
  if (total <= 0) return;  // all zero: a solid line
  // A zero-length dash would vanish in the painter's pattern; keep a hair of it so round caps show dots.
  for (qreal& v : pattern)
    if (v <= 0) v = 1e-3;
  pen.setDashPattern(pattern);
  pen.setDashOffset(st.lineDashPhase / unit);
}

// Lines narrower than 1 are drawn at 1. A join or cap code outside 0 to 2 keeps QPen's defaults, a
// bevel join and a square cap.
QPen CanvasRenderer::makePen(QRgb color) const {
  const CanvasRenderState& st = *state_;
  QPen pen(QColor::fromRgba(color));
  pen.setWidthF(std::max(st.lineWidth, 1.0));
  switch (st.lineJoin) {
    case 0:
      // Past the miter limit this join becomes a bevel, whereas Qt::MiterJoin would cut the tip
      // off at the limit.
      pen.setJoinStyle(Qt::SvgMiterJoin);
      pen.setMiterLimit(st.miterLimit > 0 ? st.miterLimit : 10);
      break;
    case 1:
      pen.setJoinStyle(Qt::RoundJoin);
      break;
    case 2:
      pen.setJoinStyle(Qt::BevelJoin);
      break;
    default:
      break;
  }
  switch (st.lineCap) {
    case 0:
      pen.setCapStyle(Qt::FlatCap);
      break;
    case 1:
      pen.setCapStyle(Qt::RoundCap);
      break;
    case 2:
      pen.setCapStyle(Qt::SquareCap);
      break;
    default:
      break;
  }
  applyDashes(pen);
  return pen;
}

// Each call can only narrow the clip, since bounds are intersected and paths are added. An empty
// path leaves nothing visible and still returns canvasOk.
int CanvasRenderer::clipToPath(const CanvasPath& path, bool evenOdd) {
  CanvasClip& clip = state_->clip;
  QRectF rect;
  if (path.isEmpty()) {
    clip.bounds = QRect();
  } else if (axisRectangle(path, rect)) {
    // An upright rectangle keeps every pixel it touches, as on the raster device, and needs no path: the bounds are
    // the clip. Cut soft, it would fade the edge of an image or a fill drawn to the same box.
    clip.bounds = clip.bounds.intersected(integerBox(rect));
  } else {
    auto entry = std::make_shared<CanvasClipPath>();
    entry->path = path.toPainterPath(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    // The bounds take in just the path's bounding box; the exact shape is kept in clip.paths.
    clip.bounds = clip.bounds.intersected(integerBox(entry->path.boundingRect()));
    clip.paths.push_back(std::move(entry));
  }
  if (painter_) applyClip(*painter_);
  return canvasOk;
}

// Unlike clipToPath, an empty path leaves the clip as it was and is reported to the caller.
int CanvasRenderer::clipToStrokePath(const CanvasPath& path) {
  if (path.isEmpty()) return canvasEmptyPath;
  // The stroker takes width, join, cap and dashes from the pen; the colour has no effect on the
  // outline.
  QPainterPathStroker stroker(makePen(0xFF000000));
  auto entry = std::make_shared<CanvasClipPath>();
  entry->path = stroker.createStroke(path.toPainterPath(Qt::WindingFill)).simplified();
  entry->path.setFillRule(Qt::WindingFill);
  CanvasClip& clip = state_->clip;
  clip.bounds = clip.bounds.intersected(integerBox(entry->path.boundingRect()));
  clip.paths.push_back(std::move(entry));
  if (painter_) applyClip(*painter_);
  return canvasOk;
}

int CanvasRenderer::stroke(const CanvasPath& path) {
  if (path.isEmpty()) return canvasEmptyPath;
  const CanvasRenderState& st = *state_;
  const QPen pen = makePen(makeArgb(st.strokeOpacity, st.strokeColorSpaceMode, st.strokeColor));
  const QPainterPath qp = path.toPainterPath(Qt::WindingFill);
  // A miter tip can reach the limit times half the width from its corner. Width 4 and limit 10
  // give 4 * 10 / 2 + 1 = 21 pixels of margin; with other joins it is 3.
  const double grow = pen.widthF() * std::max(1.0, st.lineJoin == 0 ? st.miterLimit : 1.0) / 2 + 1;
  QRect box;
  if (!visibleBox(qp.boundingRect().adjusted(-grow, -grow, grow, grow), &box)) return canvasOk;
  // The painting lambdas here capture locals by reference, so paintBlended has to run them before
  // it returns.
  paintBlended(box, [&](QPainter& p) { p.strokePath(qp, pen); });
  return canvasOk;
}

int CanvasRenderer::fill(const CanvasColor& color, const CanvasPath& path, bool evenOdd) {
  if (path.isEmpty()) return canvasEmptyPath;
  const CanvasRenderState& st = *state_;
  // Multiplying or darkening with white, or lightening with black, leaves the backdrop unchanged,
  // so nothing is painted. Channels of 254 already count as white. In colour mode 1 only the first
  // channel is read.
  if (st.blendFunction && st.fillOpacity == 1) {
    const bool white = colorMode_ == 1 ? color[0] >= 254 : color[0] >= 254 && color[1] >= 254 && color[2] >= 254;
    const bool black = colorMode_ == 1 ? color[0] == 0 : color[0] == 0 && color[1] == 0 && color[2] == 0;
    const bool darkens = st.blendMode == RasterBlendMode::multiply || st.blendMode == RasterBlendMode::darken;
    if ((darkens && white) || (st.blendMode == RasterBlendMode::lighten && black)) return canvasOk;
  }
  const QPainterPath qp = path.toPainterPath(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
  QRect box;
  if (!visibleBox(qp.boundingRect().adjusted(-1, -1, 1, 1), &box)) return canvasOk;
  const QColor fillColor = QColor::fromRgba(makeArgb(st.fillOpacity, st.fillColorSpaceMode, color));
  QRectF thin;
  if (!fillingShading_ && canvasThinRect(path, &thin)) {
    // A rule thinner than two pixels is one aliased line, so it stays crisp instead of a faint smear.
    const int width = std::max(1, canvasFloor(std::min(thin.width(), thin.height()) + 0.5));
    // The line's width is the short side rounded to whole pixels, at least 1: 1.5 gives 2 and 0.4
    // gives 1. The save and restore keep the disabled antialiasing and the pen from reaching later
    // drawing.
    paintBlended(box, [&](QPainter& p) {
      p.save();
      p.setRenderHint(QPainter::Antialiasing, false);
      QPen pen(fillColor);
      pen.setWidth(width);
      pen.setCapStyle(Qt::FlatCap);
      p.setPen(pen);
      // The line follows the middle of the longer side; a box at (10, 20) sized 80 by 1.5 is drawn
      // at y = 20.75 from x = 10 to 90. The flat cap keeps it from running past the ends.
      if (thin.height() <= thin.width()) {
        const double y = thin.y() + thin.height() / 2;
        p.drawLine(QPointF(thin.x(), y), QPointF(thin.x() + thin.width(), y));
      } else {
        const double x = thin.x() + thin.width() / 2;
        p.drawLine(QPointF(x, thin.y()), QPointF(x, thin.y() + thin.height()));
      }
      p.restore();
    });
    return canvasOk;
  }
  paintBlended(box, [&](QPainter& p) { p.fillPath(qp, fillColor); });
  return canvasOk;
}

// Opacity is part of the compared values, so equal colours with different opacities do not match.
// Without antialiasing, or with a dash array set, the answer is false whatever the colours.
bool CanvasRenderer::fillAndStrokeColorsMatch() const {
  const CanvasRenderState& st = *state_;
  if (!antialias_ || !st.lineDash.empty()) return false;
  return makeArgb(st.fillOpacity, st.fillColorSpaceMode, st.fillColor) ==
         makeArgb(st.strokeOpacity, st.strokeColorSpaceMode, st.strokeColor);
}

int CanvasRenderer::fillChar(int code, double x, double y, RasterFont& font) {
  // The font's box stands in for the glyph's, which allows culling before the glyph is fetched.
  // Device y points down, so the top is y minus yMax: y = 100 with yMax 12 and yMin -3 spans 88 to
  // 103.
  const QRect box(canvasPixel(x + font.getXMin()), canvasPixel(y - font.getYMax()), font.getXMax() - font.getXMin(),
                  font.getYMax() - font.getYMin());
  if (!isVisible(box.normalized().adjusted(0, 0, 1, 1))) return canvasOk;
  // Placed as on the raster device, so text keeps its spacing and its baseline.
  const RasterFont::Placement at = font.place(x, y);
  // The fractions choose the glyph bitmap, while at.x and at.y place it; both must come from the
  // same place() call.
  const auto glyph = font.getGlyph(code, at.xFrac, at.yFrac);
  if (!glyph) return canvasNoGlyph;
  return fillGlyph(*glyph, at.x, at.y);
}

int CanvasRenderer::fillGlyph(const RasterGlyphBitmap& glyph, double x, double y) {
  const int ix = canvasFloor(x);
  const int iy = canvasFloor(y);
  // glyph.x and glyph.y are the origin's position inside the bitmap, so subtracting them gives its
  // top-left pixel.
  const QRect box(ix - glyph.x, iy - glyph.y, glyph.w, glyph.h);
  if (glyph.w <= 0 || glyph.h <= 0 || !isVisible(box)) return canvasOk;
  // The loops below read rowBytes() bytes for each of h rows; a shorter buffer draws nothing and
  // still returns canvasOk.
  if (glyph.data.size() < static_cast<std::size_t>(glyph.rowBytes()) * static_cast<std::size_t>(glyph.h))
    return canvasOk;
  const CanvasRenderState& st = *state_;
  const QRgb color = makeArgb(st.fillOpacity, st.fillColorSpaceMode, st.fillColor);

  QImage image;
  if (glyph.aa) {
    // The coverage palette, or the first bold palette whose height threshold the glyph stays under.
    const CanvasRendererSettings& settings = CanvasRendererSettings::global();
    QList<QRgb>* palette = &palettes_->coverage;
    int percent = 100;
    for (std::size_t i = 0; i < palettes_->bold.size(); ++i) {
      if (palettes_->bold[i] && settings.boldThreshold[i] >= glyph.h) {
        palette = &*palettes_->bold[i];
        percent = settings.boldPercent[i];
        break;
      }
    }
    // Entry 255 doubles as the cache key: the 256 entries are rebuilt only when it differs from
    // the current colour.
    if ((*palette)[255] != color) {
      for (int k = 0; k < 256; ++k) {
        // Coverage is scaled and capped before opacity applies. At 150 percent and opacity 0.5,
        // coverage 100 becomes 150 and then 75, while 200 is capped at 255 and ends at 127.
        const int a = static_cast<int>(std::min(k * percent / 100, 255) * st.fillOpacity);
        (*palette)[k] = qRgba(qRed(color), qGreen(color), qBlue(color), std::clamp(a, 0, 255));
      }
    }
    // The palette colours are not premultiplied, so the image needs this format rather than the
    // premultiplied one.
    image = QImage(glyph.w, glyph.h, QImage::Format_ARGB32);
    if (image.isNull()) return canvasOk;
    for (int r = 0; r < glyph.h; ++r) {
      const std::uint8_t* src = glyph.data.data() + static_cast<std::size_t>(r) * glyph.rowBytes();
      auto* dst = reinterpret_cast<QRgb*>(image.scanLine(r));
      for (int c = 0; c < glyph.w; ++c) dst[c] = (*palette)[src[c]];
    }
  } else {
    // Set bits of the glyph select entry 1, so the colour must be stored before the table is given
    // to the image.
    palettes_->glyph[1] = color;
    image = QImage(glyph.w, glyph.h, QImage::Format_Mono);
    if (image.isNull()) return canvasOk;
    // Rows are copied singly because QImage pads each scan line to a multiple of 4 bytes, which
    // the glyph's own rows need not match.
    for (int r = 0; r < glyph.h; ++r)
      std::copy_n(glyph.data.data() + static_cast<std::size_t>(r) * glyph.rowBytes(), glyph.rowBytes(),
                  image.scanLine(r));
    image.setColorTable(palettes_->glyph);
  }
  paintBlended(box, [&](QPainter& p) { p.drawImage(box.topLeft(), image); });
  return canvasOk;
}

namespace {

// The glyph's outline moved to (x, y) in device pixels, y down; empty when the font has none. Outlines keep the
// exact position, as on the raster device: only bitmaps need whole pixels.
std::optional<CanvasPath> glyphOutline(RasterFont& font, int code, double ix, double iy) {
  const std::unique_ptr<RasterPath> outline = font.getGlyphPath(code);
  if (!outline) return std::nullopt;
  CanvasPath path;
  const std::size_t n = outline->pts.size();
  path.pts.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    path.pts.push_back({outline->pts[i].x + ix, iy - outline->pts[i].y});  // text space has y up
    // Flags run parallel to the points, so both lists must grow together.
    path.flags.push_back(outline->flags[i]);
  }
  path.curSubpath = outline->curSubpath;
  return path;
}

}  // namespace

bool canvasHasOverlappingSubpaths(const QPainterPath& path) {
  // Curves are flattened to polygons here, one for each contour; fewer than two cannot overlap.
  const QList<QPolygonF> polygons = path.toSubpathPolygons();
  if (polygons.size() < 2) return false;
  std::vector<QPainterPath> parts;
  for (const QPolygonF& poly : polygons) {
    QPainterPath part;
    part.setFillRule(Qt::OddEvenFill);
    part.addPolygon(poly);
    parts.push_back(std::move(part));
  }
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (std::size_t j = i + 1; j < parts.size(); ++j) {
      if (!parts[i].intersects(parts[j])) continue;
      const QPainterPath both = parts[j].intersected(parts[i]);
      if (both.isEmpty()) continue;
      // Both contours must have some area outside the shared part. The inner ring of an "o" lies
      // wholly within the outer one, so subtracting the shared part leaves nothing of it and the
      // pair does not count.
      if (!parts[i].subtracted(both).isEmpty() && !parts[j].subtracted(both).isEmpty()) return true;
    }
  return false;
}

int CanvasRenderer::drawGlyphOutline(RasterFont& font, int code, int renderMode, double x, double y) {
  const int ix = canvasFloor(x);
  const int iy = canvasFloor(y);
  const QRect box(ix + font.getXMin(), iy - font.getYMax(), font.getXMax() - font.getXMin(),
                  font.getYMax() - font.getYMin());
  if (!isVisible(box.normalized().adjusted(-1, -1, 1, 1))) return canvasOk;
  std::optional<CanvasPath> outline = glyphOutline(font, code, x, y);
  if (!outline) return canvasEmptyPath;
  QPainterPath qp = outline->toPainterPath(Qt::WindingFill);
  // Even-odd filling leaves nested contours open whatever their direction, but would also punch a
  // hole where two strokes of a glyph cross, so such glyphs keep the winding rule.
  if (CanvasRendererSettings::global().autoGlyphFillMode && !canvasHasOverlappingSubpaths(qp))
    qp.setFillRule(Qt::OddEvenFill);
  const CanvasRenderState& st = *state_;
  const QRgb fillColor = makeArgb(st.fillOpacity, st.fillColorSpaceMode, st.fillColor);
  const QRgb strokeColor = makeArgb(st.strokeOpacity, st.strokeColorSpaceMode, st.strokeColor);
  // Only the low two bits matter: 0 fills, 1 strokes, 2 does both and 3 draws nothing. A
  // renderMode of 6 is thus drawn like 2.
  const int mode = renderMode & 3;
  const QRect area = box.normalized().adjusted(-2, -2, 2, 2);
  // The size test uses the font's box, not this glyph's, and one side under 50 is enough.
  if (!printing_ && mode == 2 && antialias_ && st.lineDash.empty() && strokeColor == fillColor &&
      (box.width() < 50 || box.height() < 50)) {
    // A small glyph filled and stroked in one colour: a faint halo instead of a heavy outline.
    QPen halo(QColor::fromRgba(makeArgb(st.strokeOpacity * 100 / 255, st.strokeColorSpaceMode, st.strokeColor)));
    // The width comes straight from the state, without makePen's minimum of 1. The fill is painted
    // after the halo and covers its inner half.
    halo.setWidthF(st.lineWidth);
    paintBlended(area.adjusted(-canvasPixel(st.lineWidth), -canvasPixel(st.lineWidth), canvasPixel(st.lineWidth),
                               canvasPixel(st.lineWidth)),
                 [&](QPainter& p) {
                   p.strokePath(qp, halo);
                   p.fillPath(qp, QColor::fromRgba(fillColor));
                 });
    return canvasOk;
  }
  if (mode == 0 || mode == 2) paintBlended(area, [&](QPainter& p) { p.fillPath(qp, QColor::fromRgba(fillColor)); });
  // The stroke follows the fill so that it lies on top, and its result is passed on to the caller.
  if (mode == 1 || mode == 2) return stroke(*outline);
  return canvasOk;
}

int CanvasRenderer::strokeGlyphOutline(RasterFont& font, int code, int alpha, double x, double y) {
  const int ix = canvasFloor(x);
  const int iy = canvasFloor(y);
  const CanvasRenderState& st = *state_;
  const int lw = canvasPixel(st.lineWidth);
  // The line width is added on both sides: a font box 40 wide with lw = 3 becomes 46.
  const QRect box(ix + font.getXMin() - lw, iy - font.getYMax() - lw, font.getXMax() - font.getXMin() + 2 * lw,
                  font.getYMax() - font.getYMin() + 2 * lw);
  if (!isVisible(box.normalized().adjusted(-1, -1, 1, 1))) return canvasOk;
  std::optional<CanvasPath> outline = glyphOutline(font, code, x, y);
  if (!outline) return canvasEmptyPath;
  const QPainterPath qp = outline->toPainterPath(Qt::WindingFill);
  // The alpha argument, on a scale of 0 to 255, replaces the state's stroke opacity. This pen
  // bypasses makePen, so the state's dashes, joins and caps do not apply.
  QPen pen(QColor::fromRgba(makeArgb(alpha / 255.0, st.strokeColorSpaceMode, st.strokeColor)));
  pen.setWidthF(st.lineWidth);
  paintBlended(box.normalized().adjusted(-1, -1, 1, 1), [&](QPainter& p) { p.strokePath(qp, pen); });
  return canvasOk;
}
