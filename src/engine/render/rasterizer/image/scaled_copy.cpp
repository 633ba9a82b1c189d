/*
 * Works out which device pixels a scaled image draw covers and where each falls in a reduced copy
 * of the image, and reuses whole copies through the cache. setupBox comes first, because the
 * BoxMap it fills feeds the sub-rectangle and the column and row lookups. Those lookups send pixel
 * centres back through the inverse matrix and then shift them by the origin of the produced
 * buffer. KeptCopy holds its cache entry locked for its whole lifetime, and the request helpers
 * describe the part to scale or cut.
 */
#include "engine/render/rasterizer/image/scaled_copy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/rasterizer/image/image_draw.h"

namespace scaled_copy {

RasterError setupBox(const Rasterizer& r, const RasterMatrix& mat, BoxMap& m, bool& done) {
  done = false;
  RasterImageTransform t;
  if (const RasterError err = rasterSetupImageTransform(r, mat, t); err != rasterOk) return err;
  if (t.clipRes == rasterClipAllOutside) {
    done = true;
    return rasterOk;
  }
  const double det = mat[0] * mat[3] - mat[1] * mat[2];
  if ((t.xShear != 0 || t.yShear != 0) && std::fabs(det) <= 0.01) return rasterErrSingularMatrix;
  const RasterClip& clip = r.getClip();
  const RasterBitmap& bm = *r.getBitmap();
  // The box bounds are inclusive while xMax and yMax are exclusive, hence the − 1. An image over
  // 0..100 on a bitmap 80 wide gives columns 0..79.
  m.bx0 = std::max({t.xMin, clip.xMinI, 0});
  m.bx1 = std::min({t.xMax - 1, clip.xMaxI, bm.width - 1});
  m.by0 = std::max({t.yMin, clip.yMinI, 0});
  m.by1 = std::min({t.yMax - 1, clip.yMaxI, bm.height - 1});
  // The box is already cut to the clip's integer bounds, so without paths no per-pixel clip test
  // is left to do.
  m.clipRes = clip.getNumPaths() == 0 ? rasterClipAllInside : t.clipRes;
  m.devWidth = t.scaledWidth;
  m.devHeight = t.scaledHeight;
  m.tx = t.tx;
  m.ty = t.ty;
  if (m.bx1 < m.bx0 || m.by1 < m.by0) done = true;
  return rasterOk;
}

bool subRectFor(const RasterMatrix& mat, const BoxMap& m, int cw, int ch, int& x0, int& x1, int& y0, int& y1) {
  // The + 1 turns the inclusive last pixel back into an exclusive edge, relative to the image's
  // device origin.
  return rasterGetImageSubRect(mat, m.bx0 - m.tx, m.bx1 + 1 - m.tx, m.by0 - m.ty, m.by1 + 1 - m.ty, m.devWidth,
                               m.devHeight, cw, ch, x0, x1, y0, y1) &&
         x1 > x0 && y1 > y0;
}

bool blendsUpright(const BoxMap& m, int copyW, int copyH, bool interpolate) {
  return interpolate && !(copyW == m.devWidth && copyH == m.devHeight);
}

std::vector<BoxColumn> uprightColumns(const RasterMatrix& mat, const BoxMap& m, int copyW, int bufX0, int bufW,
                                      bool blend) {
  const auto [a, b, c, d, e, f] = mat;
  const double det = a * d - b * c;
  std::vector<BoxColumn> columns(static_cast<std::size_t>(m.bx1 - m.bx0) + 1);
  // With b and c zero this reduces to copyW · (x + 0.5 − e) / a. For copyW 50, a 100, e 0 and x
  // 10, u is 5.25; in a buffer starting at 0, pc is 4.75, so cc is 4 and fx 192.
  const double du = copyW * d / det, u0 = copyW * (d * (m.bx0 + 0.5 - e)) / det;
  for (int x = m.bx0; x <= m.bx1; ++x) {
    const double u = u0 + du * (x - m.bx0);
    BoxColumn& col = columns[static_cast<std::size_t>(x - m.bx0)];
    if (u < -0.5 || u > copyW + 0.5) {
      col.cc = -1;
      continue;
    }
    const double pc = u - bufX0 - 0.5;
    // pc can fall just outside the buffer within the half-pixel slack; the clamp then takes the
    // edge column, unblended.
    col.cc = std::clamp(rasterFloor(pc), 0, bufW - 1);
    col.next = blend && pc >= 0 && col.cc + 1 < bufW;
    col.fx = col.next ? static_cast<std::uint16_t>((pc - col.cc) * 256) : 0;
  }
  return columns;
}

bool uprightRow(const RasterMatrix& mat, int copyH, int bufY0, int bufH, bool blend, int y, BoxRow& row) {
  const auto [a, b, c, d, e, f] = mat;
  const double det = a * d - b * c;
  // A negative d flips the rows: copyH 50, d −100, f 100 and y 0 give v 49.75, the last row.
  const double v = copyH * (a * (y + 0.5 - f)) / det;
  if (v < -0.5 || v > copyH + 0.5) return false;
  const double pr = v - bufY0 - 0.5;
  row.rr = std::clamp(rasterFloor(pr), 0, bufH - 1);
  row.next = blend && pr >= 0 && row.rr + 1 < bufH;
  row.fy = static_cast<std::uint16_t>(row.next ? (pr - row.rr) * 256 : 0);
  return true;
}

KeptCopy::KeptCopy(const RasterScaledCopies* copies, int copyW, int copyH, int nComps, bool smooth,
                   std::span<const std::uint8_t> table, std::int64_t packedBytes)
    : width_(copyW), height_(copyH), bitsPerPixel_(8 * nComps) {
  // Widened to 64 bits before multiplying. A 100 × 100 RGB copy takes 30000 bytes, so it is not
  // kept for a 400 × 400 one-bit image of 20000.
  if (!copies || !copies->cache || static_cast<std::int64_t>(copyW) * copyH * nComps >= packedBytes) return;
  entry_ = copies->cache->lookup(keyFor(copies->key, smooth, table), copyW, copyH, bitsPerPixel_);
  if (entry_) entry_->lockRows();
}

KeptCopy::~KeptCopy() {
  if (entry_) entry_->unlock();
}

RasterScaled KeptCopy::read() const {
  // An empty result tells the caller to scale the copy itself.
  if (!entry_ || !entry_->filled || entry_->width != width_ || entry_->height != height_ ||
      entry_->bitsPerPixel != bitsPerPixel_)
    return {};
  RasterScaled bytes(static_cast<std::size_t>(entry_->storedBytes()));
  if (!entry_->read(bytes.data())) return {};
  return bytes;
}

void KeptCopy::keep(const RasterScaled& bytes) const {
  // The size test also turns away the empty result of an aborted scaling.
  if (entry_ &&
      static_cast<std::int64_t>(bytes.size()) == static_cast<std::int64_t>(width_) * height_ * bitsPerPixel_ / 8)
    entry_->store(bitsPerPixel_, width_, bytes.data(), height_);
}

RasterImageCacheKey KeptCopy::keyFor(const RasterImageCacheKey& image, bool smooth,
                                     std::span<const std::uint8_t> table) const {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i, v >>= 8) h = (h ^ (v & 0xff)) * 1099511628211ull;
  };
  // The table and smoothing are mixed in too, so copies with different colours or filtering get
  // different digests.
  mix(image.bakedTransfer, 8);
  mix(static_cast<std::uint32_t>(width_), 4);
  mix(static_cast<std::uint32_t>(height_), 4);
  mix(static_cast<std::uint32_t>(bitsPerPixel_), 4);
  mix(smooth, 1);
  for (const std::uint8_t b : table) mix(b, 1);
  return {image.objNum, image.variant, h};
}

bool partOfKeptCopy(const RasterScaleRequest& part) {
  const bool whole = part.x0 == 0 && part.y0 == 0 && part.x1 == part.scaledWidth && part.y1 == part.scaledHeight;
  return whole || rasterScaleCutsFromWhole(part);
}

RasterScaled cutPart(const RasterScaled& whole, const RasterScaleRequest& part, int nComps) {
  const auto rowBytes = static_cast<std::size_t>(part.x1 - part.x0) * nComps;
  RasterScaled out(rowBytes * static_cast<std::size_t>(part.y1 - part.y0));
  for (int y = part.y0; y < part.y1; ++y) {
    // Rows of the whole copy are scaledWidth pixels long: width 10, x0 2, y 4 and 3 components
    // start at byte 126.
    const std::size_t from = (static_cast<std::size_t>(y) * part.scaledWidth + part.x0) * nComps;
    std::memcpy(out.data() + rowBytes * static_cast<std::size_t>(y - part.y0), whole.data() + from, rowBytes);
  }
  return out;
}

RasterScaleRequest smoothedAs(const Rasterizer& r) {
  // The abort check stays null here; a caller that wants the scaling to be stoppable sets it.
  RasterScaleRequest req;
  req.smooth = r.getVectorAntialias();
  return req;
}

RasterScaleRequest partOfCopy(RasterScaleRequest req, int w, int h, int copyW, int copyH, int x0, int x1, int y0,
                              int y1) {
  req.srcWidth = w;
  req.srcHeight = h;
  req.scaledWidth = copyW;
  req.scaledHeight = copyH;
  req.x0 = x0;
  req.x1 = x1;
  req.y0 = y0;
  req.y1 = y1;
  return req;
}

RasterScaleRequest wholeOf(RasterScaleRequest part) {
  // Equal bounds mean the whole copy to the scaler, but cutPart would see an empty part.
  part.x0 = part.x1 = part.y0 = part.y1 = 0;
  return part;
}

}  // namespace scaled_copy
