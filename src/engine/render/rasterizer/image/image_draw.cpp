/*
 * Paints images and bitmaps through a rasterizer's clip and pipe. rasterDrawImage reads a row
 * source from top to bottom and has rasterScaleImagePart make just the window that can show. An
 * unrotated matrix with positive x scale then goes to blitImage, rows reversed first if y runs
 * backwards; other matrices go to arbitraryTransformImage, which looks up an image pixel for each
 * device pixel. These paths and rasterComposite build clip coverage in the rasterizer's scan
 * buffer, which is indexed by device x. rasterCompositeBackground and rasterBlitTransparent skip
 * the pipe and write bitmap rows and alpha directly.
 */
#include "engine/render/rasterizer/image/image_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// NaN and infinity must be turned away before any corner is floored to an integer; the callers
// test this ahead of the determinant.
bool finiteMatrix(const RasterMatrix& m) {
  return std::all_of(m.begin(), m.end(), [](RasterCoord v) { return rasterIsFinite(v); });
}

int compsOf(RasterColorMode mode) { return rasterModeComps[static_cast<std::size_t>(mode)]; }

// No colour conversion happens while drawing, so the source has to deliver pixels in the bitmap's
// own channel order. A mono1 bitmap still takes grey bytes, one per pixel. A mode not listed is
// refused.
bool sourceFits(RasterColorMode bitmapMode, RasterColorMode srcMode) {
  switch (bitmapMode) {
    case rasterModeMono1:
    case rasterModeMono8:
      return srcMode == rasterModeMono8;
    case rasterModeRGB8:
      return srcMode == rasterModeRGB8;
    case rasterModeBGR8:
      return srcMode == rasterModeBGR8;
  }
  return false;
}

// Where output position k of a scaled axis reads the source: a box [first, end) when the axis shrinks, one
// position (end = first + 1) when it grows. Both follow the cumulative integer stepping of the box scalers.
struct AxisMap {
  // Shrinking 10 positions to 4 gives the boxes [0,2), [2,5), [5,7), [7,10): no gap and no
  // overlap, because end(k) equals first(k + 1). Growing 2 positions to 5 gives 0, 0, 1, 1, 1.
  // With equal sizes first(k) is k, which GrownAxis relies on when it asks for a part at the
  // source's own size.
  std::int64_t src, scaled;
  std::int64_t first(std::int64_t k) const {
    return scaled < src ? k * src / scaled : ((k + 1) * src + scaled - 1) / scaled - 1;
  }
  std::int64_t end(std::int64_t k) const { return scaled < src ? (k + 1) * src / scaled : first(k) + 1; }
};

std::uint8_t alphaAt(const RasterBitmap& b, int x, int y) { return b.alphaRow(y)[x]; }

}  // namespace

// Scales w by h source pixels to sw by sh but makes just the window [rx0, rx1) x [ry0, ry1), whose
// top left corner becomes pixel (0, 0) of the result. The source is read forward once: rows above
// the window are read and dropped, rows below it are never asked for. Null when the window, cut to
// the scaled size, is empty or the bitmap cannot be made.
std::unique_ptr<RasterBitmap> rasterScaleImagePart(RasterImageSource source, void* data, RasterColorMode srcMode,
                                                   bool hasAlpha, int w, int h, int sw, int sh, int rx0, int ry0,
                                                   int rx1, int ry1) {
  rx0 = std::max(rx0, 0);
  ry0 = std::max(ry0, 0);
  rx1 = std::min(rx1, sw);
  ry1 = std::min(ry1, sh);
  if (w < 1 || h < 1 || rx1 <= rx0 || ry1 <= ry0) return nullptr;
  const int outW = rx1 - rx0, outH = ry1 - ry0;
  auto out = RasterBitmap::create(outW, outH, 1, srcMode, hasAlpha);
  if (!out) return nullptr;
  const int nc = compsOf(srcMode);
  const AxisMap xm{w, sw}, ym{h, sh};

  // The column boxes are the same for every row, so they are worked out once. Each holds at least
  // one source column, which keeps the divisor of the mean above zero.
  std::vector<int> colFirst(static_cast<std::size_t>(outW)), colEnd(static_cast<std::size_t>(outW));
  for (int i = 0; i < outW; ++i) {
    colFirst[static_cast<std::size_t>(i)] = static_cast<int>(std::min<std::int64_t>(xm.first(rx0 + i), w - 1));
    colEnd[static_cast<std::size_t>(i)] = static_cast<int>(std::min<std::int64_t>(xm.end(rx0 + i), w));
  }
  // Row buffers start zeroed: a source that gives up early leaves defined pixels.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * nc, 0), alphaLine(static_cast<std::size_t>(w), 0);
  // Each output column owns nc + 1 sums: its colour components, then its alpha. Without alpha the
  // last sum just collects zeros.
  std::vector<std::uint64_t> acc(static_cast<std::size_t>(outW) * (nc + 1), 0);
  std::int64_t rowsRead = 0;
  // A source that has run dry is not asked again: every later row repeats what its buffers hold.
  bool live = true;
  auto readRow = [&]() {
    if (live) live = source(data, line.data(), hasAlpha ? alphaLine.data() : nullptr);
    ++rowsRead;
  };
  // Adds the current source row to the column sums, weighted as if it had been read the given
  // number of times.
  auto accumulate = [&](std::uint64_t times) {
    for (int i = 0; i < outW; ++i) {
      std::uint64_t* a = acc.data() + static_cast<std::size_t>(i) * (nc + 1);
      for (int x = colFirst[static_cast<std::size_t>(i)]; x < colEnd[static_cast<std::size_t>(i)]; ++x) {
        const std::uint8_t* p = line.data() + static_cast<std::size_t>(x) * nc;
        for (int c = 0; c < nc; ++c) a[c] += p[c] * times;
        a[nc] += alphaLine[static_cast<std::size_t>(x)] * times;
      }
    }
  };
  for (int k = 0; k < outH; ++k) {
    const std::int64_t first = std::min<std::int64_t>(ym.first(ry0 + k), h - 1);
    const std::int64_t end = std::max<std::int64_t>(std::min<std::int64_t>(ym.end(ry0 + k), h), first + 1);
    std::uint8_t* dst = out->row(k);
    std::uint8_t* dstA = hasAlpha ? out->alphaRow(k) : nullptr;
    // True when the one source row wanted is the row last read, which means output row k - 1 was
    // made from it. For k = 0 nothing has been read yet, so the copy never reaches above the first
    // row.
    if (rowsRead > first && end - first == 1 && rowsRead == end) {
      // A growing axis repeats the row just scaled.
      std::memcpy(dst, out->row(k - 1), static_cast<std::size_t>(outW) * nc);
      if (dstA) std::memcpy(dstA, out->alphaRow(k - 1), static_cast<std::size_t>(outW));
      continue;
    }
    while (rowsRead < first && live) readRow();
    // After a dry source the loop above stops early; moving the count on keeps the box below at
    // its right height.
    rowsRead = std::max(rowsRead, first);
    std::fill(acc.begin(), acc.end(), 0);
    const std::int64_t nRows = end - first;
    while (rowsRead < end) {
      readRow();
      // Once the source is dry, one pass stands for all rows left in the box. If the box is rows 4
      // to 9 and the read of row 6 fails, rowsRead is 7 and times is 10 - 7 + 1 = 4, covering rows
      // 6, 7, 8 and 9. A tall box over a short source therefore costs one pass.
      const std::int64_t times = live ? 1 : end - rowsRead + 1;
      accumulate(static_cast<std::uint64_t>(times));
      rowsRead += times - 1;
    }
    for (int i = 0; i < outW; ++i) {
      const std::uint64_t* a = acc.data() + static_cast<std::size_t>(i) * (nc + 1);
      // The exact truncated mean: a uniform box keeps its value.
      const auto n =
          static_cast<std::uint64_t>(colEnd[static_cast<std::size_t>(i)] - colFirst[static_cast<std::size_t>(i)]) *
          static_cast<std::uint64_t>(nRows);
      for (int c = 0; c < nc; ++c) dst[i * nc + c] = static_cast<std::uint8_t>(a[c] / n);
      if (dstA) dstA[i] = static_cast<std::uint8_t>(a[nc] / n);
    }
  }
  return out;
}

// Works out the device box, the scaled size and the scale and shear factors of a matrix that maps
// the unit square to the page. The box is half open: xMax and yMax lie one past the last pixel
// touched. On a singular or non-finite matrix t is left as it was.
RasterError rasterSetupImageTransform(const Rasterizer& r, const RasterMatrix& mat, RasterImageTransform& t) {
  const auto [a, b, c, d, e, f] = mat;
  if (!finiteMatrix(mat) || !rasterCheckDet(a, b, c, d, 0.000001)) return rasterErrSingularMatrix;
  t = RasterImageTransform{};
  if (b == 0 && c == 0 && a > 0 && d != 0) {
    t.xMin = rasterFloor(e);
    t.xMax = rasterFloor(a + e) + 1;
    if (d > 0) {
      t.yMin = rasterFloor(f);
      t.yMax = rasterFloor(d + f) + 1;
    } else {
      t.yMin = rasterFloor(d + f);
      t.yMax = rasterFloor(f) + 1;
      t.ySign = -1;
    }
    t.scaledWidth = std::max(t.xMax - t.xMin, 1);
    t.scaledHeight = std::max(t.yMax - t.yMin, 1);
    t.xScale = a;
    t.yScale = d;
  } else {
    // The corners of the unit square: (0,0), (0,1), (1,1) and (1,0). Their floors give the box,
    // with one added at the upper end to make it exclusive.
    const double xs[4] = {e, c + e, a + c + e, a + e}, ys[4] = {f, d + f, b + d + f, b + f};
    t.xMin = t.yMin = rasterIntLimit;
    t.xMax = t.yMax = -rasterIntLimit;
    for (int i = 0; i < 4; ++i) {
      t.xMin = std::min(t.xMin, rasterFloor(xs[i]));
      t.yMin = std::min(t.yMin, rasterFloor(ys[i]));
      t.xMax = std::max(t.xMax, rasterFloor(xs[i]) + 1);
      t.yMax = std::max(t.yMax, rasterFloor(ys[i]) + 1);
    }
    // The number of whole pixels an edge of length u starting at o touches, whichever way it runs.
    // For u = 2.5 and o = 0.75 it is floor(3.25) + 1 - 0 = 4; for u = -2.5 it is 0 + 1 - (-2) = 3.
    // The sum is taken in 64 bits because the difference of two extreme floors would not fit an
    // int.
    auto extent = [](double u, double o) {
      const std::int64_t v = u >= 0 ? std::int64_t{rasterFloor(u + o)} + 1 - rasterFloor(o)
                                    : std::int64_t{rasterFloor(o)} + 1 - rasterFloor(u + o);
      return static_cast<int>(std::clamp<std::int64_t>(v, 1, rasterIntLimit));
    };
    // The image's width runs along the vector (a, b) and its height along (c, d); each takes the
    // larger of its x and y extents, so a quarter turn keeps its full resolution.
    t.scaledWidth = std::max(extent(a, e), extent(b, f));
    t.scaledHeight = std::max(extent(c, e), extent(d, f));
    // Splits the matrix into a scale, an x shear and a y shear, dividing by the larger of a and b.
    // That keeps yShear within -1 to 1, and the divisor is not zero, since a and b both zero would
    // make the determinant zero. For a = 2, b = 1, c = 1, d = 3 it gives yScale 2.5, xShear 0.4
    // and yShear 0.5.
    t.rot = std::fabs(a) < std::fabs(b);
    if (t.rot) {
      t.xScale = -b;
      t.yScale = c - (a * d) / b;
      t.xShear = -d / t.yScale;
      t.yShear = -a / b;
    } else {
      t.xScale = a;
      t.yScale = d - (c * b) / a;
      t.xShear = c / t.yScale;
      t.yShear = b / a;
    }
    t.xSign = t.xScale < 0 ? -1 : 1;
    t.ySign = t.yScale < 0 ? -1 : 1;
  }
  // The pixel where the image's origin lies; for a negative scale it is one further on, the
  // exclusive end from which the image runs backwards.
  t.tx = t.xScale >= 0 ? rasterFloor(e) : rasterFloor(e) + 1;
  t.ty = t.yScale >= 0 ? rasterFloor(f) : rasterFloor(f) + 1;
  t.clipRes = r.getClip().testRect(t.xMin, t.yMin, t.xMax, t.yMax);
  return rasterOk;
}

// Tests the bounding box alone, without reading a pixel, so a rotated image whose box meets the
// clip may count as visible though its own area misses it. A matrix that rasterSetupImageTransform
// would refuse counts as not visible.
bool rasterIsImageVisible(const Rasterizer& r, const RasterMatrix& mat) {
  const auto [a, b, c, d, e, f] = mat;
  if (!finiteMatrix(mat) || !rasterCheckDet(a, b, c, d, 0.000001)) return false;
  // The box of the four corners, grown to whole pixels with a little slack.
  const double xs[4] = {e, c + e, a + c + e, a + e}, ys[4] = {f, d + f, b + d + f, b + f};
  const double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
  const double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
  return r.getClip().testRect(rasterFloor(x0 - 0.01), rasterFloor(y0 - 0.01), rasterFloor(x1 + 0.01),
                              rasterFloor(y1 + 0.01)) != rasterClipAllOutside;
}

// Finds which part [x0, x1) x [y0, y1) of a bw by bh bitmap a device rectangle needs, when that
// bitmap stands for an image of sw by sh. The translation e, f is not applied, so the rectangle is
// measured from the image's origin. The outputs are written on success alone.
bool rasterGetImageSubRect(const RasterMatrix& mat, int xa, int xb, int ya, int yb, int sw, int sh, int bw, int bh,
                           int& x0, int& x1, int& y0, int& y1) {
  const auto [a, b, c, d, e, f] = mat;
  const double det = a * d - b * c;
  // A NaN determinant passes the first test, as NaN != 0 is true, and is caught by isfinite.
  if (!(det != 0) || !std::isfinite(det) || sw < 1 || sh < 1) return false;
  const int cx[4] = {xa, xa, xb, xb}, cy[4] = {ya, yb, yb, ya};
  std::int64_t ux0 = INT64_MAX, ux1 = INT64_MIN, vy0 = INT64_MAX, vy1 = INT64_MIN;
  for (int i = 0; i < 4; ++i) {
    // Each corner goes through the inverse matrix to image pixels, rounded, and then by proportion
    // to bitmap pixels. With a = d = 100, b = c = 0, sw = 100 and bw = 50, device x 40 to 60 gives
    // u 40 to 60 and bitmap x 20 to 30.
    const std::int64_t u = rasterFloor(cx[i] * (sw * d / det) + cy[i] * (-sw * c / det) + 0.5);
    const std::int64_t v = rasterFloor(cx[i] * (-sh * b / det) + cy[i] * (sh * a / det) + 0.5);
    const std::int64_t mu = bw * u / sw, mv = bh * v / sh;
    ux0 = std::min(ux0, mu);
    ux1 = std::max(ux1, mu);
    vy0 = std::min(vy0, mv);
    vy1 = std::max(vy1, mv);
  }
  if (ux1 < ux0 || vy1 < vy0) return false;
  // Three spare pixels on each side cover what rounding and integer division drop, so 20 to 30
  // becomes 17 to 33 before the cut to the bitmap. A rectangle that misses the bitmap ends up
  // reversed and is refused below.
  ux0 = std::max<std::int64_t>(ux0 - 3, 0);
  ux1 = std::min<std::int64_t>(ux1 + 3, bw);
  vy0 = std::max<std::int64_t>(vy0 - 3, 0);
  vy1 = std::min<std::int64_t>(vy1 + 3, bh);
  if (ux1 < ux0 || vy1 < vy0) return false;
  x0 = static_cast<int>(ux0);
  x1 = static_cast<int>(ux1);
  y0 = static_cast<int>(vy0);
  y1 = static_cast<int>(vy1);
  return true;
}

namespace {

// Clamped before the cast, since an opacity outside 0 to 1 would otherwise wrap round in a byte.
std::uint8_t fillAlphaByte(const Rasterizer& r) {
  return static_cast<std::uint8_t>(std::clamp(rasterRound(r.getState().fillAlpha * 255), 0, 255));
}

// Rows of img at (xDest, yDest) through the pipe; whatever the rectangle clip holds wholly runs without clipping.
void blitImage(Rasterizer& r, const RasterBitmap& img, bool hasAlpha, int xDest, int yDest, RasterClipResult res) {
  const RasterClip& clip = r.getClip();
  const RasterBitmap& bm = *r.getBitmap();
  // [x0, x1) x [y0, y1) is the part of img that needs no clipping. With clip paths it is made
  // empty, and the second strip below then covers the whole image.
  int x0 = 0, y0 = 0, x1 = img.width, y1 = img.height;
  if (res != rasterClipAllInside) {
    if (clip.getNumPaths() > 0) {
      x1 = x0;
      y1 = y0;
    } else {
      // Rounding inward leaves partly covered edge pixels to the clipped strips. With xDest 10,
      // clip xMin 12.4 and xMax 30.6 on a 40 pixel wide image, x0 is 3 and x1 is 20: device
      // columns 13 to 29 run unclipped, while 12 and 30 go through the clip.
      x0 = std::max(rasterCeil(clip.xMin) - xDest, 0);
      y0 = std::max(rasterCeil(clip.yMin) - yDest, 0);
      x1 = std::max(std::min(rasterFloor(clip.xMax) - xDest, img.width), x0);
      y1 = std::max(std::min(rasterFloor(clip.yMax) - yDest, img.height), y0);
    }
  }
  const std::uint8_t aInput = fillAlphaByte(r);
  if (x0 < img.width && y0 < img.height && x0 < x1 && y0 < y1) {
    RasterPipe pipe;
    r.pipeInit(pipe, nullptr, aInput, hasAlpha, false);
    const int nc = compsOf(img.mode);
    for (int y = y0; y < y1; ++y) {
      pipe.run(xDest + x0, xDest + x1 - 1, yDest + y, hasAlpha ? img.alphaRow(y) + x0 : nullptr,
               img.row(y) + static_cast<std::size_t>(x0) * nc);
    }
  }
  // The strips need a pipe of their own, set up to take a coverage byte per pixel even when the
  // image has no alpha.
  RasterPipe pipe;
  r.pipeInit(pipe, nullptr, aInput, true, false);
  const int nc = compsOf(img.mode);
  // Draws a w by h piece of img through the clip. It is cut to the bitmap first, because the
  // coverage is stored at device x in the scan buffer; a negative xd moves the image start right
  // by as much as the width shrinks.
  auto strip = [&](int xs, int ys, int w, int h) {
    int xd = xDest + xs, yd = yDest + ys;
    if (xd < 0) {
      xs -= xd;
      w += xd;
      xd = 0;
    }
    if (yd < 0) {
      ys -= yd;
      h += yd;
      yd = 0;
    }
    w = std::min(w, bm.width - xd);
    h = std::min(h, bm.height - yd);
    if (w <= 0 || h <= 0) return;
    std::uint8_t* line = r.getScanBuf();
    for (int j = 0; j < h; ++j) {
      const int y = yd + j;
      // Coverage starts as the image's alpha, or fully opaque, and the clip call then lowers it in
      // place. A row the clip leaves empty is not sent to the pipe.
      if (hasAlpha) {
        std::memcpy(line + xd, img.alphaRow(ys + j) + xs, static_cast<std::size_t>(w));
      } else {
        std::memset(line + xd, 255, static_cast<std::size_t>(w));
      }
      const bool any =
          r.getVectorAntialias() ? r.clipAASpan(line, y, xd, xd + w - 1) : clip.clipSpan(line, y, xd, xd + w - 1);
      if (any) pipe.run(xd, xd + w - 1, y, line + xd, img.row(ys + j) + static_cast<std::size_t>(xs) * nc);
    }
  };
  // Top and bottom strips take the full width, left and right ones just the rows between. No pixel
  // lies in two pieces, so a translucent image is not blended twice anywhere.
  if (y0 > 0) strip(0, 0, img.width, std::min(y0, img.height));
  if (y1 < img.height) strip(0, y1, img.width, img.height - y1);
  if (y0 < y1) {
    if (x0 > 0) strip(0, y0, std::min(x0, img.width), y1 - y0);
    if (x1 < img.width) strip(x1, y0, img.width - x1, y1 - y0);
  }
}

// Reverses the rows in place. One buffer serves both swaps, so it takes the larger of the colour
// and alpha row sizes; the middle row of an odd height stays put.
void flipRows(RasterBitmap& img) {
  const std::size_t rowBytes = static_cast<std::size_t>(img.rowSize);
  std::vector<std::uint8_t> tmp(std::max(rowBytes, static_cast<std::size_t>(img.width)));
  for (int i = 0, j = img.height - 1; i < j; ++i, --j) {
    std::memcpy(tmp.data(), img.row(i), rowBytes);
    std::memcpy(img.row(i), img.row(j), rowBytes);
    std::memcpy(img.row(j), tmp.data(), rowBytes);
    if (img.alpha) {
      std::memcpy(tmp.data(), img.alphaRow(i), static_cast<std::size_t>(img.width));
      std::memcpy(img.alphaRow(i), img.alphaRow(j), static_cast<std::size_t>(img.width));
      std::memcpy(img.alphaRow(j), tmp.data(), static_cast<std::size_t>(img.width));
    }
  }
}

// The x extent of the parallelogram inside the band of device rows y .. y + 1.
bool bandExtent(const double (&px)[4], const double (&py)[4], double y0, double y1, double& lo, double& hi) {
  lo = HUGE_VAL;
  hi = -HUGE_VAL;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) & 3;
    if (py[i] >= y0 && py[i] <= y1) {
      lo = std::min(lo, px[i]);
      hi = std::max(hi, px[i]);
    }
    const double ya = py[i], yb = py[j];
    for (const double yc : {y0, y1}) {
      // The strict compares leave out horizontal edges, which would divide by zero; their ends are
      // picked up by the corner test.
      if ((ya < yc && yb > yc) || (ya > yc && yb < yc)) {
        const double x = px[i] + (px[j] - px[i]) * (yc - ya) / (yb - ya);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
  }
  return lo <= hi;
}

// One axis of the part of a scaled image that a transformed drawing reads: the scaled positions [begin, end) of an
// axis of `scaled` positions over `src`. A shrinking axis is made at its scaled size; a growing one at the source's,
// from the source position of begin to that of end - 1.
class GrownAxis {
 public:
  // With src 10, scaled 1000 and the range [250, 400), the part is source positions [2, 4): two
  // pixels instead of 150. partIndex(300) then finds source position 3 and returns 1.
  GrownAxis(int src, int scaled, int begin, int end)
      : map_{src, scaled},
        grows_(scaled >= src),
        partBegin_(grows_ ? sourceOf(begin) : begin),
        partEnd_(grows_ ? sourceOf(end - 1) + 1 : end) {}
  int partSize() const { return static_cast<int>(grows_ ? map_.src : map_.scaled); }
  int partBegin() const { return partBegin_; }
  int partEnd() const { return partEnd_; }
  // Where the part holds scaled position k, for begin <= k < end.
  int partIndex(int k) const { return (grows_ ? sourceOf(k) : k) - partBegin_; }

 private:
  int sourceOf(int k) const { return static_cast<int>(std::min<std::int64_t>(map_.first(k), map_.src - 1)); }

  // map_ and grows_ must stay declared ahead of the part bounds: members are initialised in this
  // order, and sourceOf reads map_ to compute them.
  AxisMap map_;
  bool grows_;
  int partBegin_, partEnd_;
};

// Walks the visible device rows, finds the span the image covers in each and maps every pixel
// centre back into the image. An image that leaves nothing to draw still returns rasterOk;
// rasterDrawImage has already applied the same matrix test.
RasterError arbitraryTransformImage(Rasterizer& r, RasterImageSource source, void* data, RasterColorMode srcMode,
                                    bool hasAlpha, int w, int h, const RasterMatrix& mat) {
  RasterImageTransform t;
  if (rasterSetupImageTransform(r, mat, t) != rasterOk) return rasterOk;
  if (t.clipRes == rasterClipAllOutside) return rasterOk;
  const RasterClip& clip = r.getClip();
  const RasterBitmap& bm = *r.getBitmap();
  const int bx0 = std::max({t.xMin, clip.xMinI, 0}), bx1 = std::min({t.xMax - 1, clip.xMaxI, bm.width - 1});
  const int by0 = std::max({t.yMin, clip.yMinI, 0}), by1 = std::min({t.yMax - 1, clip.yMaxI, bm.height - 1});
  if (bx1 < bx0 || by1 < by0) return rasterOk;
  // Named copies: a lambda may not capture structured bindings in C++20 as clang implements it.
  const double a = mat[0], b = mat[1], c = mat[2], d = mat[3], e = mat[4], f = mat[5];
  const double det = a * d - b * c;
  const int sw = t.scaledWidth, sh = t.scaledHeight;
  // The inverse of the matrix: device coordinates to the unit square, where u and v run from 0 to
  // 1 inside the image.
  auto toImage = [&](double x, double y, double& u, double& v) {
    u = (d * (x - e) - c * (y - f)) / det;
    v = (a * (y - f) - b * (x - e)) / det;
  };
  // Only the part of the scaled image under the visible box is made.
  double umin = HUGE_VAL, umax = -HUGE_VAL, vmin = HUGE_VAL, vmax = -HUGE_VAL;
  for (const double x : {double(bx0), double(bx1) + 1})
    for (const double y : {double(by0), double(by1) + 1}) {
      double u, v;
      toImage(x, y, u, v);
      umin = std::min(umin, u);
      umax = std::max(umax, u);
      vmin = std::min(vmin, v);
      vmax = std::max(vmax, v);
    }
  // The mapping is affine, so the four corners of the visible box bound every u and v in it. One
  // spare position is kept on either side, the upper end being exclusive. The clamps leave at
  // least one position even when the box maps wholly outside the image.
  const int rx0 = std::clamp(rasterFloor(umin * sw) - 1, 0, sw - 1),
            rx1 = std::clamp(rasterFloor(umax * sw) + 2, 1, sw);
  const int ry0 = std::clamp(rasterFloor(vmin * sh) - 1, 0, sh - 1),
            ry1 = std::clamp(rasterFloor(vmax * sh) + 2, 1, sh);
  // A growing axis only repeats source positions, so the part is made at the source's own size along it and a
  // scaled position is looked up through the same stepping: a skew that stretches a few rows over millions of
  // scaled ones makes no more than those rows.
  const GrownAxis xAxis(w, sw, rx0, rx1), yAxis(h, sh, ry0, ry1);
  auto img = rasterScaleImagePart(source, data, srcMode, hasAlpha, w, h, xAxis.partSize(), yAxis.partSize(),
                                  xAxis.partBegin(), yAxis.partBegin(), xAxis.partEnd(), yAxis.partEnd());
  if (!img) return rasterOk;
  const int nc = compsOf(srcMode);
  RasterPipe pipe;
  r.pipeInit(pipe, nullptr, fillAlphaByte(r), true, false);
  const double px[4] = {e, a + e, a + c + e, c + e}, py[4] = {f, b + f, b + d + f, d + f};
  std::vector<std::uint8_t> colors(static_cast<std::size_t>(bx1 - bx0 + 2) * nc);
  std::uint8_t* line = r.getScanBuf();
  for (int y = by0; y <= by1; ++y) {
    double lo, hi;
    if (!bandExtent(px, py, y, y + 1.0, lo, hi)) continue;
    // Images grow outward to whole pixels.
    const int xa = std::max(rasterFloor(lo), bx0), xb = std::min(rasterFloor(hi), bx1);
    if (xb < xa) continue;
    std::memset(line + xa, 255, static_cast<std::size_t>(xb - xa + 1));
    if (t.clipRes != rasterClipAllInside) {
      const bool any = r.getVectorAntialias() ? r.clipAASpan(line, y, xa, xb) : clip.clipSpan(line, y, xa, xb);
      if (!any) continue;
    }
    for (int x = xa; x <= xb; ++x) {
      double u, v;
      toImage(x + 0.5, y + 0.5, u, v);
      // Spans are widened to whole pixels, so a centre can fall just outside the image; the clamp
      // gives it the nearest edge pixel and keeps the lookup inside the part that was made.
      const int xs = xAxis.partIndex(std::clamp(rasterFloor(u * sw), rx0, rx1 - 1));
      const int ys = yAxis.partIndex(std::clamp(rasterFloor(v * sh), ry0, ry1 - 1));
      std::memcpy(colors.data() + static_cast<std::size_t>(x - xa) * nc,
                  img->row(ys) + static_cast<std::size_t>(xs) * nc, static_cast<std::size_t>(nc));
      if (hasAlpha) line[x] = static_cast<std::uint8_t>(div255(line[x] * alphaAt(*img, xs, ys)));
    }
    pipe.run(xa, xb, y, line + xa, colors.data());
    // The callback is asked on every 101st drawn row, not each one. The count lives in the
    // rasterizer, so many small images add up to a check as well. Stopping leaves the remaining
    // rows undrawn and still returns rasterOk.
    if (r.abortCheck && ++r.abortWork > 100) {
      r.abortWork = 0;
      if (r.abortCheck(r.abortCheckData)) break;
    }
  }
  return rasterOk;
}

}  // namespace

// The matrix maps the unit square to device space. A mode mismatch or singular matrix is an error;
// an empty or fully clipped image is not.
RasterError rasterDrawImage(Rasterizer& r, RasterImageSource source, void* data, RasterColorMode srcMode, bool hasAlpha,
                            int w, int h, const RasterMatrix& mat) {
  const RasterBitmap& bm = *r.getBitmap();
  if (!sourceFits(bm.mode, srcMode)) return rasterErrModeMismatch;
  const auto [a, b, c, d, e, f] = mat;
  if (!finiteMatrix(mat) || !rasterCheckDet(a, b, c, d, 0.000001)) return rasterErrSingularMatrix;
  if (w < 1 || h < 1) return rasterOk;
  if (b == 0 && c == 0 && a > 0 && d != 0) {
    const int x0 = rasterFloor(e), x1 = rasterFloor(a + e) + 1;
    const bool flip = d < 0;
    const int y0 = flip ? rasterFloor(d + f) : rasterFloor(f);
    const int y1 = flip ? rasterFloor(f) + 1 : rasterFloor(d + f) + 1;
    const RasterClip& clip = r.getClip();
    if (clip.testRect(x0, y0, x1 - 1, y1 - 1) == rasterClipAllOutside) return rasterOk;
    // Only the visible part of the device box is scaled.
    const int cx0 = std::max({x0, clip.xMinI, 0}), cx1 = std::min({x1 - 1, clip.xMaxI, bm.width - 1}) + 1;
    const int cy0 = std::max({y0, clip.yMinI, 0}), cy1 = std::min({y1 - 1, clip.yMaxI, bm.height - 1}) + 1;
    if (cx1 <= cx0 || cy1 <= cy0) return rasterOk;
    const int sw = x1 - x0, sh = y1 - y0;
    // Scaled rows are counted in source order, which for a flipped image starts at the bottom of
    // the box. With y0 = 10, y1 = 20 and visible rows [12, 20), the unflipped part is [2, 10) and
    // the flipped one [0, 8). flipRows then puts the part into device order.
    const int ry0 = flip ? y1 - cy1 : cy0 - y0, ry1 = flip ? y1 - cy0 : cy1 - y0;
    auto img = rasterScaleImagePart(source, data, srcMode, hasAlpha, w, h, sw, sh, cx0 - x0, ry0, cx1 - x0, ry1);
    if (!img) return rasterOk;
    if (flip) flipRows(*img);
    // The clip is tested again for the visible part alone: an image that overhangs the clip may
    // have a part that lies wholly inside it and can skip clipping.
    blitImage(r, *img, hasAlpha, cx0, cy0, clip.testRect(cx0, cy0, cx1 - 1, cy1 - 1));
    return rasterOk;
  }
  return arbitraryTransformImage(r, source, data, srcMode, hasAlpha, w, h, mat);
}

// Paints src with its top left corner at (xDest, yDest), under the current fill opacity and clip.
// w and h may exceed the source: rows and columns it does not have are skipped. Both bitmaps must
// share a mode.
RasterError rasterComposite(Rasterizer& r, const RasterBitmap& src, int xDest, int yDest, int w, int h,
                            bool nonIsolated) {
  const RasterBitmap& bm = *r.getBitmap();
  if (src.mode != bm.mode) return rasterErrModeMismatch;
  const std::uint8_t aInput = fillAlphaByte(r);
  if (aInput == 0) return rasterOk;
  const RasterClip& clip = r.getClip();
  const int x0 = std::max({xDest, clip.xMinI, 0}), x1 = std::min({xDest + w - 1, clip.xMaxI, bm.width - 1});
  const int y0 = std::max({yDest, clip.yMinI, 0}), y1 = std::min({yDest + h - 1, clip.yMaxI, bm.height - 1});
  if (x1 < x0 || y1 < y0) return rasterOk;
  const bool paths = clip.getNumPaths() > 0;
  const bool hasAlpha = src.alpha != nullptr;
  RasterPipe pipe;
  r.pipeInit(pipe, nullptr, aInput, paths || hasAlpha, nonIsolated);
  const int nc = compsOf(bm.mode);
  std::vector<std::uint8_t> colors;
  std::uint8_t* line = r.getScanBuf();
  for (int y = y0; y <= y1; ++y) {
    const int sy = y - yDest;
    const int sx = x0 - xDest;
    if (sy < 0 || sy >= src.height || sx < 0) continue;
    const int xe = std::min(x1, xDest + src.width - 1);
    if (xe < x0) continue;
    const std::uint8_t* colorRow = src.row(sy) + static_cast<std::size_t>(sx) * nc;
    if (bm.mode == rasterModeMono1) {
      // Bits become grey bytes for the pipe.
      colors.resize(static_cast<std::size_t>(xe - x0 + 1));
      for (int x = x0; x <= xe; ++x) {
        const int bx = x - xDest;
        // The leftmost pixel is the highest bit: bx = 10 reads byte 1 with mask 0x20.
        colors[static_cast<std::size_t>(x - x0)] = (src.row(sy)[bx >> 3] & (0x80 >> (bx & 7))) ? 255 : 0;
      }
      colorRow = colors.data();
    }
    // Without clip paths the whole-pixel bounds applied above are the only cut, so the source's
    // alpha goes to the pipe directly.
    if (!paths) {
      pipe.run(x0, xe, y, hasAlpha ? src.alphaRow(sy) + sx : nullptr, colorRow);
      continue;
    }
    if (hasAlpha) {
      std::memcpy(line + x0, src.alphaRow(sy) + sx, static_cast<std::size_t>(xe - x0 + 1));
    } else {
      std::memset(line + x0, 255, static_cast<std::size_t>(xe - x0 + 1));
    }
    const bool any =
        hasAlpha && r.getVectorAntialias() ? r.clipAASpan(line, y, x0, xe) : clip.clipSpan(line, y, x0, xe);
    if (any) pipe.run(x0, xe, y, line + x0, colorRow);
  }
  return rasterOk;
}

namespace {

// Composites one row of 3-byte pixels over color. Runs of opaque or untouched pixels, the bulk of a page, go 32 at a
// time; an untouched run that already shows the colour (the paper it was filled with) is only read.
void compositeRowOverColor(std::uint8_t* p, const std::uint8_t* al, int width, const RasterColor& color) {
  constexpr int kRun = 32;
  std::uint8_t runColors[3 * kRun];
  for (int i = 0; i < kRun; ++i) std::memcpy(runColors + 3 * i, color.data(), 3);
  // Compares 32 bytes as four words. value must be 0 or 255, as anything else is tested as 255,
  // and kRun must stay 32 because the four words are written out. The copy avoids reading from an
  // unaligned address.
  const auto all = [](const std::uint8_t* bytes, std::uint8_t value) {
    std::uint64_t words[kRun / 8];
    std::memcpy(words, bytes, sizeof words);
    const std::uint64_t want = value == 0 ? 0 : ~std::uint64_t{0};
    return ((words[0] ^ want) | (words[1] ^ want) | (words[2] ^ want) | (words[3] ^ want)) == 0;
  };
  int x = 0;
  while (x < width) {
    if (x + kRun <= width) {
      if (all(al + x, 255)) {
        x += kRun;
        continue;
      }
      if (all(al + x, 0)) {
        std::uint8_t* v = p + 3 * x;
        if (std::memcmp(v, runColors, sizeof runColors) != 0) std::memcpy(v, runColors, sizeof runColors);
        x += kRun;
        continue;
      }
    }
    const int a = al[x];
    std::uint8_t* v = p + 3 * x;
    if (a == 0) {
      v[0] = color[0];
      v[1] = color[1];
      v[2] = color[2];
    } else if (a != 255) {
      for (int k = 0; k < 3; ++k) {
        // Colours are weighted by alpha here, so they are stored without it multiplied in. Black
        // at alpha 64 over 255 becomes 191 * 255 / 255 = 191.
        v[k] = static_cast<std::uint8_t>(div255((255 - a) * color[static_cast<std::size_t>(k)] + v[k] * a));
      }
    }
    ++x;
  }
}

}  // namespace

// Lays the bitmap over a solid colour and marks it opaque. Without an alpha plane nothing changes,
// and a second call leaves the pixels as they are because their alpha is then 255.
void rasterCompositeBackground(RasterBitmap& bm, const RasterColor& color) {
  if (!bm.alpha) return;
  for (int y = 0; y < bm.height; ++y) {
    std::uint8_t* p = bm.row(y);
    std::uint8_t* al = bm.alphaRow(y);
    switch (bm.mode) {
      case rasterModeMono1:
        for (int x = 0; x < bm.width; ++x) {
          const int a = al[x];
          const int mask = 0x80 >> (x & 7);
          const int pv = (p[x >> 3] & mask) ? 255 : 0;
          // One bit cannot hold a blend, so the result is cut at 128. A clear pixel over 255
          // becomes set at alpha 100 (blend 155) and stays clear at alpha 200 (blend 55).
          if (div255(pv * a + color[0] * (255 - a)) >= 128) {
            p[x >> 3] = static_cast<std::uint8_t>(p[x >> 3] | mask);
          } else {
            p[x >> 3] = static_cast<std::uint8_t>(p[x >> 3] & ~mask);
          }
        }
        break;
      case rasterModeMono8:
        for (int x = 0; x < bm.width; ++x) {
          const int a = al[x];
          if (a == 0) {
            p[x] = color[0];
          } else if (a != 255) {
            p[x] = static_cast<std::uint8_t>(div255((255 - a) * color[0] + p[x] * a));
          }
        }
        break;
      case rasterModeRGB8:
      case rasterModeBGR8: {
        // The bitmap holds BGR8 pixels in memory order; the colour is always R, G, B.
        const RasterColor ordered = bm.mode == rasterModeBGR8 ? RasterColor{color[2], color[1], color[0]} : color;
        compositeRowOverColor(p, al, bm.width, ordered);
        break;
      }
    }
    std::memset(al, 255, static_cast<std::size_t>(bm.width));
  }
}

// Copies a piece of src to the top left of dest without blending. The copied area gets alpha 0, so
// the colours are there to be painted on while the pixels still count as untouched.
RasterError rasterBlitTransparent(RasterBitmap& dest, const RasterBitmap& src, int xSrc, int ySrc, int w, int h) {
  if (src.mode != dest.mode) return rasterErrModeMismatch;
  // Cut to both bitmaps.
  if (xSrc < 0) {
    w += xSrc;
    xSrc = 0;
  }
  if (ySrc < 0) {
    h += ySrc;
    ySrc = 0;
  }
  w = std::min({w, dest.width, src.width - xSrc});
  h = std::min({h, dest.height, src.height - ySrc});
  if (w <= 0 || h <= 0) return rasterOk;
  const int nc = compsOf(dest.mode);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* s = src.row(ySrc + y);
    std::uint8_t* d = dest.row(y);
    if (dest.mode == rasterModeMono1) {
      // Bits are moved one at a time because source and destination may start at different places
      // in a byte: with xSrc = 3, bit 3 of the source lands in bit 0. Bits of the last byte beyond
      // w keep their value.
      for (int x = 0; x < w; ++x) {
        const int sx = xSrc + x;
        const bool on = s[sx >> 3] & (0x80 >> (sx & 7));
        if (on) {
          d[x >> 3] = static_cast<std::uint8_t>(d[x >> 3] | (0x80 >> (x & 7)));
        } else {
          d[x >> 3] = static_cast<std::uint8_t>(d[x >> 3] & ~(0x80 >> (x & 7)));
        }
      }
    } else {
      std::memcpy(d, s + static_cast<std::size_t>(xSrc) * nc, static_cast<std::size_t>(w) * nc);
    }
    if (dest.alpha) std::memset(dest.alphaRow(y), 0, static_cast<std::size_t>(w));
  }
  return rasterOk;
}
