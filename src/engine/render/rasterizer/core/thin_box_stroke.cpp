// Thin strokes of axis-aligned rectangles and lines drawn as the filled bands they cover: a table rule stroked
// through the wide stroker and the anti-aliased scanner costs the scan of its whole box at four sub-rows a pixel row,
// while its border is all that is painted.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine/render/rasterizer/core/rasterizer.h"
#include "engine/render/rasterizer/path/curve_flattener.h"
#include "engine/render/rasterizer/path/stroke_adjust.h"
#include "engine/render/rasterizer/pipe/raster_pipe.h"

namespace {

// Strokes wider than this many pixels keep the stroker, whose joins and caps then show.
constexpr RasterCoord kThinPixels = 3;
constexpr int kCapButt = 0, kCapRound = 1;
constexpr int kJoinMiter = 0;
// A right-angled corner's mitre is this many line widths long; a lower limit bevels it.
constexpr RasterCoord kRightAngleMiter = 1.4142135623730951;

struct Band {
  RasterCoord x0, y0, x1, y1;
};

RasterCoord overlap(RasterCoord a0, RasterCoord a1, RasterCoord b0, RasterCoord b1) {
  return std::max<RasterCoord>(0, std::min(a1, b1) - std::max(a0, b0));
}

// Stroke adjustment moves a band's edges to whole pixels, as the stroker snaps an axis-aligned segment.
void snapBand(Band& b) {
  const RasterSnap across(b.x0, b.x1, false), down(b.y0, b.y1, true);
  b.x0 = across.apply(b.x0);
  b.x1 = across.apply(b.x1);
  b.y0 = down.apply(b.y0);
  b.y1 = down.apply(b.y1);
}

// Adds a band's cover of pixels x0 .. x1 of a row it covers cy of, in sixteenths: whole inside, partial at its ends.
void addCover(std::uint8_t* line, const Band& b, RasterCoord cy, int x0, int x1) {
  const auto sixteenths = [](RasterCoord cover) { return static_cast<int>(cover * 16 + 0.5); };
  if (x0 == x1) {
    line[x0] = static_cast<std::uint8_t>(line[x0] + sixteenths(cy * (b.x1 - b.x0)));
    return;
  }
  line[x0] = static_cast<std::uint8_t>(line[x0] + sixteenths(cy * (x0 + 1 - b.x0)));
  const int inside = sixteenths(cy);
  for (int x = x0 + 1; x < x1; ++x) line[x] = static_cast<std::uint8_t>(line[x] + inside);
  line[x1] = static_cast<std::uint8_t>(line[x1] + sixteenths(cy * (b.x1 - x1)));
}

}  // namespace

bool Rasterizer::strokeThinBox(const RasterPath& path, RasterCoord width) {
  const RasterState& st = *state_;
  if (!vectorAntialias_ || inShading || bitmap_->mode == rasterModeMono1 || !st.lineDash.empty() ||
      path.curveCount > 0) {
    return false;
  }
  const RasterMatrix& m = st.matrix;
  if (!((m[1] == 0 && m[2] == 0) || (m[0] == 0 && m[3] == 0))) return false;
  // The pen's half extent across a vertical edge (hx) and across a horizontal one (hy).
  const RasterCoord hx = width / 2 * (std::fabs(m[0]) + std::fabs(m[2]));
  const RasterCoord hy = width / 2 * (std::fabs(m[1]) + std::fabs(m[3]));
  if (!(hx > 0 && hy > 0) || 2 * hx > kThinPixels || 2 * hy > kThinPixels) return false;

  // One subpath: a closed rectangle of four corners (a fifth may repeat the first), or a single open line.
  const int n = path.getLength();
  const bool closed = n > 0 && (path.flags[0] & rasterPathClosed);
  for (int i = 1; i < n; ++i)
    if (path.flags[static_cast<std::size_t>(i)] & rasterPathFirst) return false;
  RasterCoord xs[5], ys[5];
  if (n < 2 || n > 5) return false;
  for (int i = 0; i < n; ++i) {
    rasterTransform(m, path.pts[static_cast<std::size_t>(i)].x, path.pts[static_cast<std::size_t>(i)].y, xs[i], ys[i]);
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) return false;
  }
  int corners = n;
  if (n == 5 && xs[4] == xs[0] && ys[4] == ys[0]) corners = 4;
  std::array<Band, 4> bands;
  int bandCount = 0;
  // Bands make square ends and mitred corners only: round caps and joins, and bevels, are left to the stroker.
  if (corners == 2 && !closed) {
    if (st.lineCap == kCapRound) return false;
    const RasterCoord cap = st.lineCap == kCapButt ? 0 : 1;
    if (ys[0] == ys[1] && xs[0] != xs[1]) {
      bands[bandCount++] = {std::min(xs[0], xs[1]) - cap * hx, ys[0] - hy, std::max(xs[0], xs[1]) + cap * hx,
                            ys[0] + hy};
    } else if (xs[0] == xs[1] && ys[0] != ys[1]) {
      bands[bandCount++] = {xs[0] - hx, std::min(ys[0], ys[1]) - cap * hy, xs[0] + hx,
                            std::max(ys[0], ys[1]) + cap * hy};
    } else {
      return false;
    }
  } else if (corners == 4 && closed) {
    if (st.lineJoin != kJoinMiter || st.miterLimit < kRightAngleMiter) return false;
    // Horizontal and vertical edges alternate, none of zero length: the four corners then close a box, while a
    // path that doubles back along one axis (two horizontal edges in a row) has sides its box would paint.
    const bool firstHorizontal = ys[0] == ys[1];
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      const bool horizontal = (i % 2 == 0) == firstHorizontal;
      if (horizontal ? (ys[i] != ys[j] || xs[i] == xs[j]) : (xs[i] != xs[j] || ys[i] == ys[j])) return false;
    }
    const RasterCoord left = std::min({xs[0], xs[1], xs[2], xs[3]}), right = std::max({xs[0], xs[1], xs[2], xs[3]});
    const RasterCoord top = std::min({ys[0], ys[1], ys[2], ys[3]}), bottom = std::max({ys[0], ys[1], ys[2], ys[3]});
    // Four bands that do not overlap: the top and bottom rules across the whole width, the sides between them.
    const Band outer{left - hx, top - hy, right + hx, bottom + hy};
    if (right - left <= 2 * hx || bottom - top <= 2 * hy) {
      bands[bandCount++] = outer;
    } else {
      bands[bandCount++] = {outer.x0, outer.y0, outer.x1, top + hy};
      bands[bandCount++] = {outer.x0, bottom - hy, outer.x1, outer.y1};
      bands[bandCount++] = {outer.x0, top + hy, left + hx, bottom - hy};
      bands[bandCount++] = {right - hx, top + hy, outer.x1, bottom - hy};
    }
  } else {
    return false;
  }
  const std::span<Band> used(bands.data(), static_cast<std::size_t>(bandCount));
  if (st.strokeAdjust) {
    for (Band& b : used) snapBand(b);
  }

  RasterCoord bx0 = bands[0].x0, by0 = bands[0].y0, bx1 = bands[0].x1, by1 = bands[0].y1;
  for (const Band& b : used) {
    bx0 = std::min(bx0, b.x0), by0 = std::min(by0, b.y0), bx1 = std::max(bx1, b.x1), by1 = std::max(by1, b.y1);
  }
  const int px0 = rasterFloor(bx0), py0 = rasterFloor(by0), px1 = rasterFloor(bx1), py1 = rasterFloor(by1);
  const RasterClip& clip = *st.clip;
  const RasterClipResult inside = clip.testRect(px0, py0, px1, py1);
  if (inside == rasterClipAllOutside) return true;
  // A clip that cuts the box leaves the stroke to the scanner, which clips every sub-sample.
  if (inside != rasterClipAllInside || px0 < 0 || py0 < 0 || px1 >= bitmap_->width || py1 >= bitmap_->height) {
    return false;
  }

  RasterPipe pipe;
  pipeInit(pipe, &st.strokeColor, static_cast<std::uint8_t>(std::min(rasterRound(st.strokeAlpha * 255), 255)), true,
           false);
  std::uint8_t* line = scanBuf_.data();
  struct Active {
    const Band* band;
    RasterCoord cy;
    int x0, x1;
  };
  for (int y = py0; y <= py1; ++y) {
    // The bands this row crosses, left to right; those whose pixels touch are drawn as one run, and the untouched
    // inside between two sides is passed over.
    Active active[4];
    int count = 0;
    for (const Band& b : used) {
      const RasterCoord cy = overlap(y, y + 1, b.y0, b.y1);
      if (cy > 0) active[count++] = {&b, cy, rasterFloor(b.x0), std::min(rasterFloor(b.x1), px1)};
    }
    for (int i = 1; i < count; ++i) {
      for (int j = i; j > 0 && active[j].x0 < active[j - 1].x0; --j) std::swap(active[j], active[j - 1]);
    }
    for (int first = 0; first < count;) {
      int last = first, runX1 = active[first].x1;
      while (last + 1 < count && active[last + 1].x0 <= runX1) runX1 = std::max(runX1, active[++last].x1);
      const int runX0 = active[first].x0;
      std::fill(line + runX0, line + runX1 + 1, std::uint8_t{0});
      for (int k = first; k <= last; ++k) addCover(line, *active[k].band, active[k].cy, active[k].x0, active[k].x1);
      for (int x = runX0; x <= runX1; ++x) line[x] = aaGamma_[std::min<int>(line[x], 16)];
      pipe.run(runX0, runX1, y, line + runX0);
      first = last + 1;
    }
  }
  return true;
}
