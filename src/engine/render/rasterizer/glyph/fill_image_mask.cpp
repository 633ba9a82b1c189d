/*
 * Paints the current fill colour through a mask stretched into place by a matrix. fillImageMask()
 * handles upright placements itself: it scales only the window inside the clip and passes it to
 * blitMask(). Rotated, skewed or horizontally mirrored placements go to arbitraryTransformMask(),
 * which scales the mask to its device size, splits its quadrilateral into one or three sections
 * and looks up a sample for each pixel through the inverse map. Rows other than blitMask()'s
 * unclipped ones are built in the shared scan buffer, indexed by device x, so each must be painted
 * before the next is written.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/render/rasterizer/core/rasterizer.h"
#include "engine/render/rasterizer/glyph/scale_mask.h"

namespace {

// The extent of a mask axis (u, o) in device pixels.
std::int64_t maskExtent(bool glyphMode, RasterCoord u, RasterCoord o) {
  // A negative u makes the axis run from u + o up to o, so the ends trade places: u = -3 and o =
  // 10 span 7 to 10. The subtraction is done in 64 bits so that far-apart edges do not wrap.
  if (u >= 0) return static_cast<std::int64_t>(snapUpperEdge(glyphMode, u + o)) - snapLowerEdge(glyphMode, o);
  return static_cast<std::int64_t>(snapUpperEdge(glyphMode, o)) - snapLowerEdge(glyphMode, u + o);
}

// One section of the rotated-mask scan: rows y0 .. y1 between a left and a right edge.
struct MaskSection {
  // The default y1 below y0 makes an unset section empty. Each edge is a point on it plus its
  // change in x per row, with a for the left edge and b for the right.
  int y0 = 0, y1 = -1;
  RasterCoord xa0 = 0, ya0 = 0, dxdya = 0;
  RasterCoord xb0 = 0, yb0 = 0, dxdyb = 0;
};

void setEdge(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, RasterCoord& ex, RasterCoord& ey,
             RasterCoord& slope) {
  ex = x0;
  ey = y0;
  // A level edge has no usable slope and would divide by zero, so it gets 0 and stays at x0.
  slope = y1 == y0 ? 0 : (x1 - x0) / (y1 - y0);
}

// The map from device space back into the mask scaled to its device size.
struct MaskInverse {
  std::int64_t scaledW, scaledH;  // the scaled mask's size
  RasterCoord e, f;               // the placement's translation
  // Inverse matrix terms: for a device offset (dx, dy) from (e, f), the mask column is dx * ir00 +
  // dy * ir10 and the mask row is dx * ir01 + dy * ir11.
  RasterCoord ir00, ir01, ir10, ir11;
};

// False for a placement that leaves the scaled mask without area.
bool inverseOf(const RasterMatrix& mat, bool glyphMode, MaskInverse& m) {
  const RasterCoord a = mat[0], b = mat[1], c = mat[2], d = mat[3], e = mat[4], f = mat[5];
  // Each side of the scaled mask takes the larger of its axis's x and y extents, so a quarter
  // turn, where a is 0 and b carries the length, still gets its full size. The floor of 1 keeps
  // the divisions below defined.
  m.scaledW = std::max<std::int64_t>({maskExtent(glyphMode, a, e), maskExtent(glyphMode, b, f), std::int64_t{1}});
  m.scaledH = std::max<std::int64_t>({maskExtent(glyphMode, c, e), maskExtent(glyphMode, d, f), std::int64_t{1}});
  // Dividing by the scaled size gives the device step per scaled-mask pixel, so the inverse lands
  // directly in scaled-mask pixels and not in the unit square: a = 20 with scaledW = 20 gives a
  // step of 1.
  const RasterCoord r00 = a / m.scaledW, r01 = b / m.scaledW, r10 = c / m.scaledH, r11 = d / m.scaledH;
  const RasterCoord det = r00 * r11 - r01 * r10;
  if (std::fabs(det) < 0.000001) return false;
  m.e = e;
  m.f = f;
  m.ir00 = r11 / det;
  m.ir01 = -r01 / det;
  m.ir10 = -r10 / det;
  m.ir11 = r00 / det;
  return true;
}

// The window of the scaled mask that the device box [bx0, bx1) x [by0, by1) samples: the inverse images of its
// corners bound it.
void sampledWindow(const MaskInverse& m, RasterCoord bx0, RasterCoord bx1, RasterCoord by0, RasterCoord by1,
                   std::int64_t& wx0, std::int64_t& wy0, std::int64_t& wx1, std::int64_t& wy1) {
  RasterCoord sxLo = 1e300, sxHi = -1e300, syLo = 1e300, syHi = -1e300;
  for (RasterCoord px : {bx0, bx1}) {
    for (RasterCoord py : {by0, by1}) {
      const RasterCoord sx = (py - m.f) * m.ir10 + (px - m.e) * m.ir00, sy = (py - m.f) * m.ir11 + (px - m.e) * m.ir01;
      sxLo = std::min(sxLo, sx);
      sxHi = std::max(sxHi, sx);
      syLo = std::min(syLo, sy);
      syHi = std::max(syHi, sy);
    }
  }
  // The low end is held to at most scaledW - 1 and the high end to at least wx0 + 1, so the window
  // is never empty and each clamp gets ordered bounds. With scaledW = 10, samples from 12 to 15
  // give the window 9 to 10.
  wx0 = std::clamp<std::int64_t>(rasterFloor(sxLo), 0, m.scaledW - 1);
  wx1 = std::clamp<std::int64_t>(std::int64_t{rasterFloor(sxHi)} + 1, wx0 + 1, m.scaledW);
  wy0 = std::clamp<std::int64_t>(rasterFloor(syLo), 0, m.scaledH - 1);
  wy1 = std::clamp<std::int64_t>(std::int64_t{rasterFloor(syHi)} + 1, wy0 + 1, m.scaledH);
}

// The rows of the mask's device quadrilateral (corners vx, vy in order): one section between two edges when its
// top is flat, else three; the count of sections.
int splitIntoSections(const std::array<RasterCoord, 4>& vx, const std::array<RasterCoord, 4>& vy, bool glyphMode,
                      std::array<MaskSection, 3>& sections) {
  // The top corner, then the one or three sections below it.
  auto at = [](int i) { return static_cast<std::size_t>(((i % 4) + 4) % 4); };
  int t = 0;
  if (vy[1] < vy[t]) t = 1;
  if (vy[2] < vy[t]) t = 2;
  if (vy[3] < vy[t]) t = 3;
  // When the previous corner is level with the top one, steps back so that the flat edge runs from
  // t to t + 1, the only form tested below. For vy = {0, 5, 5, 0}, t goes from 0 to 3 and the next
  // corner is 0.
  if (std::fabs(vy[at(t)] - vy[at(t - 1)]) <= 0.000001 && vy[at(t + 1)] > vy[at(t - 1)]) t = at(t - 1);
  const std::size_t i0 = at(t), im = at(t - 1), ip = at(t + 1), i2 = at(t + 2);
  if (std::fabs(vy[i0] - vy[ip]) <= 0.000001) {
    MaskSection& s = sections[0];
    // The opposite side of a parallelogram with a flat top is flat as well, so two slanted edges
    // bound all the rows.
    s.y0 = rasterRound(vy[i0]);
    s.y1 = rasterRound(vy[i2]) - 1;
    if (vx[ip] > vx[i0]) {
      setEdge(vx[i0], vy[i0], vx[im], vy[im], s.xa0, s.ya0, s.dxdya);
      setEdge(vx[ip], vy[ip], vx[i2], vy[i2], s.xb0, s.yb0, s.dxdyb);
    } else {
      setEdge(vx[ip], vy[ip], vx[i2], vy[i2], s.xa0, s.ya0, s.dxdya);
      setEdge(vx[i0], vy[i0], vx[im], vy[im], s.xb0, s.yb0, s.dxdyb);
    }
    return 1;
  } else {
    // im and ip are the two side corners next to the top; the one with the smaller x begins the
    // left edge.
    const bool leftIsPrev = vx[im] <= vx[ip];
    const std::size_t L = leftIsPrev ? im : ip, R = leftIsPrev ? ip : im;
    sections[0].y0 = snapLowerEdge(glyphMode, vy[i0]);
    sections[2].y1 = snapUpperEdge(glyphMode, vy[i2]) - 1;
    // The middle section starts at the side corner that is reached first going down, and the last
    // section at the other one.
    if (vy[im] > vy[ip]) {
      sections[1].y0 = snapLowerEdge(glyphMode, vy[ip]);
      sections[2].y0 = snapUpperEdge(glyphMode, vy[im]);
    } else {
      sections[1].y0 = snapLowerEdge(glyphMode, vy[im]);
      sections[2].y0 = snapUpperEdge(glyphMode, vy[ip]);
    }
    // Each section ends one row above the next one's start, so no row is painted by two sections,
    // which would blend a translucent colour twice.
    sections[0].y1 = sections[1].y0 - 1;
    sections[1].y1 = sections[2].y0 - 1;
    setEdge(vx[i0], vy[i0], vx[L], vy[L], sections[0].xa0, sections[0].ya0, sections[0].dxdya);
    setEdge(vx[i0], vy[i0], vx[R], vy[R], sections[0].xb0, sections[0].yb0, sections[0].dxdyb);
    setEdge(vx[L], vy[L], vx[i2], vy[i2], sections[2].xa0, sections[2].ya0, sections[2].dxdya);
    setEdge(vx[R], vy[R], vx[i2], vy[i2], sections[2].xb0, sections[2].yb0, sections[2].dxdyb);
    // In the middle section the edge whose lower corner came first continues toward the bottom corner.
    const bool leftTurnsFirst = vy[L] <= vy[R];
    if (leftTurnsFirst) {
      setEdge(vx[L], vy[L], vx[i2], vy[i2], sections[1].xa0, sections[1].ya0, sections[1].dxdya);
      setEdge(vx[i0], vy[i0], vx[R], vy[R], sections[1].xb0, sections[1].yb0, sections[1].dxdyb);
    } else {
      setEdge(vx[i0], vy[i0], vx[L], vy[L], sections[1].xa0, sections[1].ya0, sections[1].dxdya);
      setEdge(vx[R], vy[R], vx[i2], vy[i2], sections[1].xb0, sections[1].yb0, sections[1].dxdyb);
    }
  }
  return 3;
}

}  // namespace

// The caller must already have written the coverage for x0 to x1 into the scan buffer at those
// same indices. Clipping works on that buffer, and a row it leaves empty is not painted.
void Rasterizer::runCoverageRow(const RasterPipe& pipe, int x0, int x1, int y, bool clipRow, bool aaClip) {
  std::uint8_t* line = getScanBuf();
  if (clipRow) {
    const bool any = aaClip ? clipAASpan(line, y, x0, x1) : getClip().clipSpan(line, y, x0, x1);
    if (!any) return;
  }
  pipe.run(x0, x1, y, line + x0);
}

RasterError Rasterizer::fillImageMask(RasterMaskRowSource source, void* sourceData, int w, int h,
                                      const RasterMatrix& mat, bool glyphMode) {
  // Non-finite placements draw nothing.
  for (RasterCoord v : mat) {
    if (!rasterIsFinite(v)) return rasterOk;
  }
  if (!rasterCheckDet(mat[0], mat[1], mat[2], mat[3], 0.000001)) return rasterErrSingularMatrix;
  if (w < 1 || h < 1) return rasterOk;
  const RasterCoord a = mat[0], b = mat[1], c = mat[2], d = mat[3], e = mat[4], f = mat[5];
  // The direct route needs a positive a and no rotation or skew. A negative d is accepted because
  // rows can be flipped after scaling, whereas a negative a goes the general way.
  if (b != 0 || c != 0 || a <= 0 || d == 0) {
    arbitraryTransformMask(source, sourceData, w, h, mat, glyphMode);
    return rasterOk;
  }
  const bool flip = d < 0;
  const int x0 = snapLowerEdge(glyphMode, e);
  int x1 = snapUpperEdge(glyphMode, a + e);
  const int y0 = snapLowerEdge(glyphMode, flip ? d + f : f);
  int y1 = snapUpperEdge(glyphMode, flip ? f : d + f);
  // A mask thinner than a pixel can have both edges snap to the same place; widening it by one
  // keeps it visible.
  if (x0 == x1) ++x1;
  if (y0 == y1) ++y1;
  if (x1 < x0 || y1 < y0) return rasterOk;
  const RasterClip& clip = getClip();
  const RasterClipResult clipRes = clip.testRect(x0, y0, x1 - 1, y1 - 1);
  if (clipRes == rasterClipAllOutside) return rasterOk;
  // Only the part inside the clip is scaled: a small mask at a high zoom stays small.
  const std::int64_t cx0 = std::max(x0, clip.xMinI), cx1 = std::min<std::int64_t>(x1, std::int64_t{clip.xMaxI} + 1);
  const std::int64_t cy0 = std::max(y0, clip.yMinI), cy1 = std::min<std::int64_t>(y1, std::int64_t{clip.yMaxI} + 1);
  if (cx0 >= cx1 || cy0 >= cy1) return rasterOk;
  const std::int64_t scaledW = std::int64_t{x1} - x0, scaledH = std::int64_t{y1} - y0;
  // The mask is scaled unflipped and its window flipped afterwards, so for a flip the rows count
  // from the far end. With y0 = 10, y1 = 30 and clipped rows 10 up to 15, the window is 15 to 20
  // when flipped and 0 to 5 when not.
  const std::int64_t wy0 = flip ? y1 - cy1 : cy0 - y0, wy1 = flip ? y1 - cy0 : cy1 - y0;
  auto mask = rasterScaleMask(source, sourceData, w, h, scaledW, scaledH, cx0 - x0, wy0, cx1 - x0, wy1);
  if (!mask) return rasterOk;
  if (flip) vertFlipImage(*mask, mask->width, mask->height, 1);
  blitMask(*mask, static_cast<int>(cx0), static_cast<int>(cy0), clipRes);
  return rasterOk;
}

// x0 and y0 are the device position of the mask's top left pixel, which for a scaled window is the
// clipped corner and not the corner of the whole placement.
void Rasterizer::blitMask(const RasterBitmap& mask, int x0, int y0, RasterClipResult clipRes) {
  const int aInput = std::min(rasterRound(getState().fillAlpha * 255), 255);
  if (aInput <= 0) return;
  RasterPipe pipe;
  const RasterColor color = getState().fillColor;
  pipeInit(pipe, &color, static_cast<std::uint8_t>(aInput), true, false);
  const RasterClip& clip = getClip();
  const int xs = std::max(x0, clip.xMinI), xe = std::min(x0 + mask.width, clip.xMaxI + 1);
  const int ys = std::max(y0, clip.yMinI), ye = std::min(y0 + mask.height, clip.yMaxI + 1);
  if (xs >= xe || ys >= ye) return;
  std::uint8_t* line = getScanBuf();
  for (int y = ys; y < ye; ++y) {
    const std::uint8_t* src = mask.row(y - y0) + (xs - x0);
    if (clipRes == rasterClipAllInside) {
      pipe.run(xs, xe - 1, y, src);
      continue;
    }
    // Clipping needs a writable row indexed by device x, so the mask's row is copied to position
    // xs first; unclipped rows above skip the copy.
    std::memcpy(line + xs, src, static_cast<std::size_t>(xe - xs));
    runCoverageRow(pipe, xs, xe - 1, y, true, getVectorAntialias());
  }
}

void Rasterizer::arbitraryTransformMask(RasterMaskRowSource source, void* sourceData, int w, int h,
                                        const RasterMatrix& mat, bool glyphMode) {
  const RasterCoord a = mat[0], b = mat[1], c = mat[2], d = mat[3], e = mat[4], f = mat[5];
  // The corners go round the outline, so neighbouring indices share an edge. splitIntoSections()
  // relies on this when it steps to t - 1 and t + 1.
  const std::array<RasterCoord, 4> vx = {e, c + e, a + c + e, a + e};
  const std::array<RasterCoord, 4> vy = {f, d + f, b + d + f, b + f};
  int xMin = snapLowerEdge(glyphMode, vx[0]), xMax = snapUpperEdge(glyphMode, vx[0]);
  int yMin = snapLowerEdge(glyphMode, vy[0]), yMax = snapUpperEdge(glyphMode, vy[0]);
  for (int i = 1; i < 4; ++i) {
    xMin = std::min(xMin, snapLowerEdge(glyphMode, vx[i]));
    xMax = std::max(xMax, snapUpperEdge(glyphMode, vx[i]));
    yMin = std::min(yMin, snapLowerEdge(glyphMode, vy[i]));
    yMax = std::max(yMax, snapUpperEdge(glyphMode, vy[i]));
  }
  const RasterClip& clip = getClip();
  RasterClipResult clipRes = clip.testRect(xMin, yMin, xMax - 1, yMax - 1);
  if (clipRes == rasterClipAllOutside) return;

  MaskInverse inverse;
  if (!inverseOf(mat, glyphMode, inverse)) return;
  const std::int64_t scaledW = inverse.scaledW, scaledH = inverse.scaledH;
  const RasterCoord ir00 = inverse.ir00, ir01 = inverse.ir01, ir10 = inverse.ir10, ir11 = inverse.ir11;

  // The scaled-mask window that the clipped device box samples.
  const RasterCoord bx0 = std::max(xMin, clip.xMinI), bx1 = std::min(xMax, clip.xMaxI + 1);
  const RasterCoord by0 = std::max(yMin, clip.yMinI), by1 = std::min(yMax, clip.yMaxI + 1);
  if (bx0 >= bx1 || by0 >= by1) return;
  std::int64_t wx0, wy0, wx1, wy1;
  sampledWindow(inverse, bx0, bx1, by0, by1, wx0, wy0, wx1, wy1);
  auto mask = rasterScaleMask(source, sourceData, w, h, scaledW, scaledH, wx0, wy0, wx1, wy1);
  if (!mask) return;

  std::array<MaskSection, 3> sections;
  const int nSections = splitIntoSections(vx, vy, glyphMode, sections);
  // A mask that covers a single row still paints two, each clipped.
  if (nSections == 1 && sections[0].y0 == sections[0].y1) {
    ++sections[0].y1;
    // The added row lies past the rows these sections came from, so an earlier all-inside result
    // can no longer be relied on and clipping is forced for each row.
    clipRes = rasterClipPartial;
  } else if (nSections == 3 && sections[0].y0 == sections[2].y1) {
    ++sections[1].y1;
    clipRes = rasterClipPartial;
  }

  const int aInput = std::min(rasterRound(getState().fillAlpha * 255), 255);
  // Fully transparent fills stop here, before a pipe is set up.
  if (aInput <= 0) return;
  RasterPipe pipe;
  const RasterColor color = getState().fillColor;
  pipeInit(pipe, &color, static_cast<std::uint8_t>(aInput), true, false);
  std::uint8_t* line = getScanBuf();
  const int width = bitmap_->width;
  const int mw = mask->width, mh = mask->height;
  for (int s = 0; s < nSections; ++s) {
    const MaskSection& sec = sections[static_cast<std::size_t>(s)];
    // Rows outside the clip would all be cut away: skipping them keeps huge masks bounded in time.
    const int rowFirst = std::max(sec.y0, clip.yMinI), rowLast = std::min(sec.y1, clip.yMaxI);
    for (int y = rowFirst; y <= rowLast; ++y) {
      // Edges and samples are both taken at pixel centres, hence the half added to y here and to x
      // below.
      const RasterCoord yy = y + 0.5;
      int xa = snapLowerEdge(glyphMode, (yy - sec.ya0) * sec.dxdya + sec.xa0);
      int xb = snapUpperEdge(glyphMode, (yy - sec.yb0) * sec.dxdyb + sec.xb0);
      if (xa > xb) continue;
      // Where the two edges snap together, one pixel is still painted, so narrow tips and slivers
      // do not break up.
      if (xa == xb) ++xb;
      if (xa >= width || xb < 0) continue;
      // Trimming to the bitmap and the clip comes before the pixel loop, which bounds both the
      // scan buffer indices and the time spent on very wide rows.
      xa = std::max({xa, 0, clip.xMinI});
      xb = std::min({xb, width, clip.xMaxI + 1});
      if (xa >= xb) continue;
      for (int x = xa; x < xb; ++x) {
        const RasterCoord xx = x + 0.5;
        // The sample is held inside the whole scaled mask and then made relative to the window
        // that was actually scaled: column 43 with wx0 = 40 reads column 3.
        const std::int64_t xs =
            std::clamp<std::int64_t>(rasterFloor((yy - f) * ir10 + (xx - e) * ir00), 0, scaledW - 1) - wx0;
        const std::int64_t ys =
            std::clamp<std::int64_t>(rasterFloor((yy - f) * ir11 + (xx - e) * ir01), 0, scaledH - 1) - wy0;
        // The second clamp guards the window's own bounds, as a sample valid for the whole scaled
        // mask may still fall just outside the part held in memory.
        line[x] = mask->row(
            static_cast<int>(std::clamp<std::int64_t>(ys, 0, mh - 1)))[std::clamp<std::int64_t>(xs, 0, mw - 1)];
      }
      runCoverageRow(pipe, xa, xb - 1, y, clipRes != rasterClipAllInside, getVectorAntialias());
    }
  }
}
