/*
 * Draws the outline of a path by one of three routes, chosen from the line width in device pixels:
 * filled bands for simple thin boxes, single-pixel runs along each segment for hairlines, and the
 * stroker with the scanner for the rest. stroke() makes the choice, and both strokeNarrow() and
 * strokeWide() pass the path through dashForStroke() first. They share the colour, alpha, matrix
 * and clip in state_, while scanner_ must be reset before the stroker runs and finished before its
 * spans are drawn.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/rasterizer/core/rasterizer.h"
#include "engine/render/rasterizer/path/raster_xpath.h"

// Takes the smaller scale of whichever matrix diagonal dominates, so quarter turns work too: for
// (0, 2, -3, 0) the product 6 exceeds 0 and the result is min(2, 3) = 2.
RasterCoord Rasterizer::deviceScale() const {
  const RasterMatrix& m = state_->matrix;
  if (std::fabs(m[1]) * std::fabs(m[2]) <= std::fabs(m[0]) * std::fabs(m[3])) {
    return std::min(std::fabs(m[0]), std::fabs(m[3]));
  }
  return std::min(std::fabs(m[1]), std::fabs(m[2]));
}

RasterError Rasterizer::stroke(const RasterPath& path) {
  if (rasterRound(state_->strokeAlpha * 255) <= 0) return rasterOk;
  if (path.isEmpty()) return rasterErrEmptyPath;
  const RasterCoord d = deviceScale();
  const RasterCoord w = state_->lineWidth;
  // Dividing by d turns the minimum back into user space; the d > 0 test keeps a collapsed matrix
  // out of that division.
  if (d > 0 && d * w < minLineWidth) {
    if (strokeThinBox(path, minLineWidth / d)) return rasterOk;
    return strokeWide(path, minLineWidth / d);
  }
  const bool thin = bitmap_->mode == rasterModeMono1 ? d * w < 1.001 : w == 0;
  if (thin) return strokeNarrow(path);
  if (strokeThinBox(path, w)) return rasterOk;
  return strokeWide(path, w);
}

// A null result has two meanings: with nothing false the caller strokes the original path, with
// nothing true there is nothing to stroke. Callers must therefore test the flag before falling
// back to path.
std::unique_ptr<RasterPath> Rasterizer::dashForStroke(const RasterPath& path, bool& nothing) {
  nothing = false;
  if (state_->lineDash.empty()) return nullptr;
  std::unique_ptr<RasterPath> flat;
  if (path.curveCount > 0) {
    flat = flattenPath(path, state_->matrix, state_->flatness);
    if (flat->isEmpty()) {
      nothing = true;
      return nullptr;
    }
  }
  std::unique_ptr<RasterPath> dashed = makeDashedPath(flat ? *flat : path);
  if (dashed->isEmpty()) nothing = true;
  return dashed;
}

RasterError Rasterizer::strokeNarrow(const RasterPath& path) {
  bool nothing;
  const std::unique_ptr<RasterPath> dashed = dashForStroke(path, nothing);
  if (nothing) return rasterOk;
  const RasterState& st = *state_;
  const RasterXPath xPath(dashed ? *dashed : path, st.matrix, st.flatness);
  if (!xPath.isFinite()) return rasterOk;
  RasterPipe pipe;
  pipeInit(pipe, &st.strokeColor, static_cast<std::uint8_t>(std::min(rasterRound(st.strokeAlpha * 255), 255)), true,
           false);
  const RasterClip& clip = *st.clip;
  for (const RasterXPathSeg& seg : xPath.segs) {
    const bool flip = seg.y0 > seg.y1;
    const RasterCoord sx = flip ? seg.x1 : seg.x0, sy = flip ? seg.y1 : seg.y0;
    const RasterCoord ex = flip ? seg.x0 : seg.x1, ey = flip ? seg.y0 : seg.y1;
    int x0 = rasterFloor(sx), y0 = rasterFloor(sy), x1 = rasterFloor(ex), y1 = rasterFloor(ey);
    const RasterClipResult r = clip.testRect(std::min(x0, x1), y0, std::max(x0, x1), y1);
    if (r == rasterClipAllOutside) continue;
    const bool noClip = r == rasterClipAllInside;
    if (y0 == y1) {
      drawSpan(pipe, std::min(x0, x1), std::max(x0, x1), y0, noClip);
      continue;
    }
    const RasterCoord dxdy = seg.dxdy;
    // Starts at the clip's first row and moves x along the slope to match: from (2, 0) with dxdy
    // 0.5, a clip starting at row 10 gives x0 = 7.
    if (y0 < clip.yMinI) {
      y0 = clip.yMinI;
      x0 = rasterFloor(sx + (clip.yMinI - sy) * dxdy);
    }
    if (y1 > clip.yMaxI) {
      y1 = clip.yMaxI;
      x1 = rasterFloor(sx + (clip.yMaxI - sy) * dxdy);
    }
    const bool right = dxdy >= 0;
    int x = x0;
    for (int y = y0; y <= y1; ++y) {
      // xb is where the line enters the next row, so this row stops one pixel short of it. From
      // (0.5, 0) with dxdy 3, row 0 paints 0 to 2 and row 1 starts at 3. The last row aims one
      // past x1 so that x1 itself is painted.
      const int xb = y < y1 ? rasterFloor(sx + (y + 1 - sy) * dxdy) : (right ? x1 + 1 : x1 - 1);
      if (right) {
        drawSpan(pipe, x, std::max(x, xb - 1), y, noClip);
      } else {
        drawSpan(pipe, std::min(x, xb + 1), x, y, noClip);
      }
      x = xb;
    }
  }
  return rasterOk;
}

RasterError Rasterizer::strokeWide(const RasterPath& path, RasterCoord width) {
  bool nothing;
  const std::unique_ptr<RasterPath> dashed = dashForStroke(path, nothing);
  if (nothing) return rasterOk;
  const RasterState& st = *state_;
  const RasterClip& clip = *st.clip;
  scanner_.reset(false, vectorAntialias_ && !inShading, clip.xMinI, clip.yMinI, clip.xMaxI, clip.yMaxI);
  if (!stroker_.strokePath(dashed ? *dashed : path, st.matrix, st.lineCap, st.strokeAdjust, st.flatness, width,
                           st.miterLimit, st.lineJoin)) {
    return rasterOk;
  }
  scanner_.finishIntersections();
  drawScannedSpans(scanner_, st.strokeColor,
                   static_cast<std::uint8_t>(std::min(rasterRound(st.strokeAlpha * 255), 255)));
  return rasterOk;
}
