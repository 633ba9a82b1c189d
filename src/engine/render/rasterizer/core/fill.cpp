/*
 * Turns a filled path into pixel runs and sends them through a pipe into the bitmap. The fill
 * entry points drop work that cannot show, let adjustFillPath replace degenerate shapes, then load
 * scanner_ in a fixed order: reset, addPath, finishIntersections. drawScannedSpans walks the rows
 * and applies the clip of the current state, either on anti-aliased coverage or on plain spans.
 * The scanner, row buffer and run list are members reused by later fills, so one fill must be
 * finished before the next begins.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/rasterizer/core/rasterizer.h"

RasterError Rasterizer::fill(const RasterPath& path, bool eo) {
  // Alpha is tested as the byte it becomes: 0.001 gives 0.255, which rounds to 0, so nothing is
  // drawn.
  if (rasterRound(state_->fillAlpha * 255) <= 0) return rasterOk;
  return fillWithColor(path, eo, state_->fillColor, state_->fillAlpha);
}

RasterError Rasterizer::fillWithColor(const RasterPath& path, bool eo, const RasterColor& color, RasterCoord alpha) {
  const int aInput = std::min(rasterRound(alpha * 255), 255);
  if (aInput <= 0) return rasterOk;
  const RasterState& st = *state_;
  // Blends that cannot change the destination.
  if (st.blendMode != RasterBlendMode::normal && alpha == 1 &&
      (bitmap_->mode == rasterModeMono8 || bitmap_->mode == rasterModeRGB8)) {
    const int comps = bitmap_->mode == rasterModeMono8 ? 1 : 3;
    bool allWhite = true, allBlack = true;
    for (int i = 0; i < comps; ++i) {
      // Above 253 counts as white, so components of 254 and 255 both pass, while black must be
      // exactly 0.
      allWhite = allWhite && color[static_cast<std::size_t>(i)] > 253;
      allBlack = allBlack && color[static_cast<std::size_t>(i)] == 0;
    }
    const bool darkening = st.blendMode == RasterBlendMode::multiply || st.blendMode == RasterBlendMode::darken;
    if ((darkening && allWhite) || (st.blendMode == RasterBlendMode::lighten && allBlack)) return rasterOk;
  }
  // This test follows the alpha and blend tests, so a fully transparent fill of an empty path
  // still returns rasterOk.
  if (path.isEmpty()) return rasterErrEmptyPath;
  if (pathAllOutside(path)) return rasterOk;

  const std::unique_ptr<RasterPath> adjusted = adjustFillPath(path);
  const RasterPath& source = adjusted ? *adjusted : path;
  const RasterClip& clip = *st.clip;
  scanner_.reset(eo, vectorAntialias_ && !inShading, clip.xMinI, clip.yMinI, clip.xMaxI, clip.yMaxI);
  if (!scanner_.addPath(st.flatness, st.matrix, source)) return rasterOk;
  scanner_.finishIntersections();
  drawScannedSpans(scanner_, color, static_cast<std::uint8_t>(aInput));
  return rasterOk;
}

void Rasterizer::drawScannedSpans(const RasterXPathScanner& scanner, const RasterColor& color, std::uint8_t aInput) {
  const bool aa = scanner.isAntialias();
  const RasterClip& clip = *state_->clip;
  int xMin, yMin, xMax, yMax;
  if (aa) {
    scanner.getBBoxAA(xMin, yMin, xMax, yMax);
  } else {
    scanner.getBBox(xMin, yMin, xMax, yMax);
  }
  RasterClipResult r = clip.testRect(xMin, yMin, xMax, yMax);
  if (r == rasterClipAllOutside) return;
  if (r == rasterClipPartial) {
    xMin = std::max(xMin, clip.xMinI);
    yMin = std::max(yMin, clip.yMinI);
    xMax = std::min(xMax, clip.xMaxI);
    yMax = std::min(yMax, clip.yMaxI);
    // With no clip paths the clip is just its box, which the bounds now respect, so the per-row
    // clipping can be skipped.
    if (clip.getNumPaths() == 0) r = rasterClipAllInside;
  }
  // The row buffer holds one byte per bitmap column, so these limits also keep the writes below
  // inside it.
  xMin = std::max(xMin, 0);
  xMax = std::min(xMax, bitmap_->width - 1);
  yMin = std::max(yMin, 0);
  yMax = std::min(yMax, bitmap_->height - 1);
  const bool partial = r == rasterClipPartial;
  RasterPipe pipe;
  pipeInit(pipe, &color, aInput, aa || partial, false);
  std::uint8_t* line = scanBuf_.data();
  for (int y = yMin; y <= yMax; ++y) {
    if (aa) {
      int x0, x1;
      scanner.renderAALine(*aaBuf_, x0, x1, y, &aaRuns_);
      if (partial) {
        clip.clipAALine(*aaBuf_, x0, x1, y);
      }
      // Only the touched runs are drawn: between them the row has no coverage.
      if (aaRuns_.empty()) aaRuns_.emplace_back(x0, x1);
      for (const auto& [from, to] : aaRuns_) {
        const int a = std::max({from, x0, xMin}), b = std::min({to, x1, xMax});
        if (a <= b) drawAALine(pipe, a, b, y);
      }
      continue;
    }
    RasterXPathScanner::SpanIterator spans = scanner.spans(y);
    int x0, x1;
    while (spans.next(x0, x1)) {
      x0 = std::max(x0, xMin);
      x1 = std::min(x1, xMax);
      if (x0 > x1) continue;
      if (partial) {
        std::fill(line + x0, line + x1 + 1, 255);
        // The span starts as full coverage and clipSpan cuts it down; the pipe gets a pointer to
        // the byte of x0, not to the row start.
        if (clip.clipSpan(line, y, x0, x1)) pipe.run(x0, x1, y, line + x0);
      } else {
        pipe.run(x0, x1, y);
      }
    }
  }
}

// Tests the box around all points, control points included; a Bézier curve stays within the hull
// of its control points, so the box contains it too. All four corners are transformed because a
// rotation can make any of them the extreme one. A box that is not finite counts as outside, which
// drops the path.
bool Rasterizer::pathAllOutside(const RasterPath& path) const {
  if (path.isEmpty()) return true;
  RasterCoord ux0 = path.pts[0].x, ux1 = ux0, uy0 = path.pts[0].y, uy1 = uy0;
  for (const RasterPathPoint& p : path.pts) {
    ux0 = std::min(ux0, p.x);
    ux1 = std::max(ux1, p.x);
    uy0 = std::min(uy0, p.y);
    uy1 = std::max(uy1, p.y);
  }
  RasterCoord xs[4], ys[4];
  transform(ux0, uy0, xs[0], ys[0]);
  transform(ux1, uy0, xs[1], ys[1]);
  transform(ux0, uy1, xs[2], ys[2]);
  transform(ux1, uy1, xs[3], ys[3]);
  const RasterCoord x0 = std::min({xs[0], xs[1], xs[2], xs[3]}), x1 = std::max({xs[0], xs[1], xs[2], xs[3]});
  const RasterCoord y0 = std::min({ys[0], ys[1], ys[2], ys[3]}), y1 = std::max({ys[0], ys[1], ys[2], ys[3]});
  if (!rasterIsFinite(x0) || !rasterIsFinite(x1) || !rasterIsFinite(y0) || !rasterIsFinite(y1)) return true;
  return state_->clip->testRect(rasterFloor(x0), rasterFloor(y0), rasterFloor(x1), rasterFloor(y1)) ==
         rasterClipAllOutside;
}
