#include "engine/render/rasterizer/image/scaled_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "engine/render/rasterizer/image/image_draw.h"

void ImageScaleLimits::raiseForDesktop() {
  // A viewer may spend 200 MiB on one scaled image; at 3 bytes a pixel that is a square of 8360 pixels a side.
  constexpr std::uint32_t kBudgetMB = 200;
  constexpr std::uint32_t kSide = 8360;
  scaleBudgetMB = kBudgetMB;
  maxScaledWidth = kSide;
  maxScaledHeight = kSide;
}

void rasterReduceToBudget(int& w, int& h, int bpp) {
  const std::uint64_t budget = static_cast<std::uint64_t>(ImageScaleLimits::scaleBudgetMB) << 20;
  while ((static_cast<std::uint32_t>(h) > ImageScaleLimits::maxScaledHeight ||
          static_cast<std::uint32_t>(w) > ImageScaleLimits::maxScaledWidth) &&
         static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * static_cast<std::uint64_t>(bpp) > budget) {
    const int nh = h - h / 40, nw = w - w / 40;
    if (nh == h && nw == w) break;  // below 40 pixels nothing shrinks any more
    h = nh;
    w = nw;
  }
}

namespace {

// The pixel at p00 blended with its neighbour dx bytes on, and with p10 below them, by the fractions fx and fy (of
// 256).
void blendBilinear(const std::uint8_t* p00, const std::uint8_t* p10, int dx, int nComps, std::uint16_t fx,
                   std::uint16_t fy, std::uint8_t* out) {
  const auto w11 = static_cast<std::uint16_t>((fx * fy) >> 8);
  const auto w10 = static_cast<std::uint16_t>(fy - w11), w01 = static_cast<std::uint16_t>(fx - w11);
  const auto w00 = static_cast<std::uint16_t>(256 - w10 - fx);
  for (int k = 0; k < nComps; ++k)
    out[k] = static_cast<std::uint8_t>((p00[k] * w00 + p00[dx + k] * w01 + p10[k] * w10 + p10[dx + k] * w11) >> 8);
}

struct DrawBuffer {
  RasterScaled bytes;
  int x0 = 0, y0 = 0, width = 0, height = 0;
};

int limitAsInt(std::uint32_t limit) {
  return static_cast<int>(std::min<std::uint32_t>(limit, std::numeric_limits<int>::max()));
}

bool aborted(const Rasterizer& r) { return r.abortCheck && r.abortCheck(r.abortCheckData); }

// A copy of an RGB stream image under this size is scaled in memory, drawn from there and then kept; a larger one
// goes through the entry's stream.
constexpr std::int64_t kCopyBuiltInMemoryBytes = std::int64_t(4) << 20;

// A row of a scaled copy is cheap, so the abort check is asked once about a thousand pixels have gone by.
constexpr int kPixelsBetweenAbortChecks = 1000;

// True when the check, asked once enough pixels have been drawn since it was last asked, says to stop.
bool abortedAfter(const Rasterizer& r, int pixels, int& sinceCheck) {
  if (!r.abortCheck) return false;
  sinceCheck += pixels;
  if (sinceCheck <= kPixelsBetweenAbortChecks) return false;
  sinceCheck = 0;
  return r.abortCheck(r.abortCheckData);
}

}  // namespace

RasterError rasterDrawScaledImage(Rasterizer& r, const RasterMatrix& mat, RasterImageCacheEntry* entry,
                                  RasterImageSource source, void* sourceData, RasterColorMode srcMode, bool srcAlpha,
                                  int w, int h) {
  const RasterBitmap& bm = *r.getBitmap();
  int nComps;
  if (bm.mode == rasterModeMono8 && srcMode == rasterModeMono8) {
    nComps = 1;
  } else if (bm.mode == rasterModeRGB8 && srcMode == rasterModeRGB8) {
    nComps = 3;
  } else {
    return rasterErrModeMismatch;
  }
  if (w < 1 || h < 1) return rasterOk;
  RasterImageTransform t;
  if (const RasterError err = rasterSetupImageTransform(r, mat, t); err != rasterOk) return err;
  if (t.clipRes == rasterClipAllOutside) return rasterOk;
  const auto [a, b, c, d, e, f] = mat;
  const double det = a * d - b * c;
  if ((t.xShear != 0 || t.yShear != 0) && std::fabs(det) <= 0.01) return rasterErrSingularMatrix;
  const RasterClip& clip = r.getClip();
  const int bx0 = std::max({t.xMin, clip.xMinI, 0}), bx1 = std::min({t.xMax - 1, clip.xMaxI, bm.width - 1});
  const int by0 = std::max({t.yMin, clip.yMinI, 0}), by1 = std::min({t.yMax - 1, clip.yMaxI, bm.height - 1});
  if (bx1 < bx0 || by1 < by0) return rasterOk;
  RasterClipResult clipRes = clip.getNumPaths() == 0 ? rasterClipAllInside : t.clipRes;
  const int devWidth = t.scaledWidth, devHeight = t.scaledHeight;
  const bool smooth = r.getVectorAntialias();

  RasterScaleRequest base;
  base.abortCheck = r.abortCheck;
  base.abortData = r.abortCheckData;
  base.smooth = smooth;

  DrawBuffer buf;
  int copyWidth = 0, copyHeight = 0;
  bool haveBuffer = false;
  auto subRect = [&](int cw, int ch, int& x0, int& x1, int& y0, int& y1) {
    return rasterGetImageSubRect(mat, bx0 - t.tx, bx1 + 1 - t.tx, by0 - t.ty, by1 + 1 - t.ty, devWidth, devHeight, cw,
                                 ch, x0, x1, y0, y1);
  };
  if (entry && (w >= 32 || h >= 32)) {
    copyHeight = std::min(h, devHeight);
    copyWidth = std::min(w, devWidth);
    rasterReduceToBudget(copyWidth, copyHeight, nComps);
    if (entry->filled && (entry->width < copyWidth || entry->height < copyHeight)) {
      if (!source) return rasterErrCacheStream;
      entry->filled = false;
    }
    CachedBlockStream* stream = entry->getStream();
    if (!entry->filled) {
      if (!source || !stream) return rasterErrCacheStream;
      stream->setPos(0);
      if (!entry->streamOk()) return rasterErrCacheStream;
      RasterScaleRequest req = base;
      req.srcWidth = w;
      req.srcHeight = h;
      req.scaledWidth = copyWidth;
      req.scaledHeight = copyHeight;
      req.hasAlpha = srcAlpha;
      req.outStream = stream;
      rasterScaleSourceImage(source, sourceData, req, nComps);
      if (!entry->streamOk()) return rasterErrCacheStream;
      if (aborted(r)) return rasterOk;
      if (!entry->store((nComps + (srcAlpha ? 1 : 0)) * 8, copyWidth, nullptr, copyHeight)) return rasterErrCacheStream;
    }
    int x0, x1, y0, y1;
    if (!subRect(copyWidth, copyHeight, x0, x1, y0, y1) || x1 <= x0 || y1 <= y0) return rasterOk;
    stream->setPos(0);
    if (!entry->streamOk()) return rasterErrCacheStream;
    RasterScaleRequest req = base;
    req.srcWidth = entry->width;
    req.srcHeight = entry->height;
    req.scaledWidth = copyWidth;
    req.scaledHeight = copyHeight;
    req.x0 = x0;
    req.x1 = x1;
    req.y0 = y0;
    req.y1 = y1;
    req.hasAlpha = srcAlpha;
    buf.bytes = rasterScaleCachedImage(*stream, req, nComps, nullptr);
    if (!entry->streamOk()) return rasterErrCacheStream;
    if (aborted(r)) return rasterOk;
    if (!buf.bytes.empty()) {
      buf.x0 = x0;
      buf.y0 = y0;
      buf.width = x1 - x0;
      buf.height = y1 - y0;
      haveBuffer = true;
    }
  }
  if (!haveBuffer) {
    if (!source) return rasterErrSingularMatrix;
    copyHeight = std::min({devHeight, limitAsInt(ImageScaleLimits::maxScaledHeight), h});
    copyWidth = std::min({devWidth, limitAsInt(ImageScaleLimits::maxScaledWidth), w});
    int x0, x1, y0, y1;
    if (!subRect(copyWidth, copyHeight, x0, x1, y0, y1) || x1 <= x0 || y1 <= y0) return rasterOk;
    RasterScaleRequest req = base;
    req.srcWidth = w;
    req.srcHeight = h;
    req.scaledWidth = copyWidth;
    req.scaledHeight = copyHeight;
    req.x0 = x0;
    req.x1 = x1;
    req.y0 = y0;
    req.y1 = y1;
    req.hasAlpha = srcAlpha;
    buf.bytes = rasterScaleSourceImage(source, sourceData, req, nComps);
    if (aborted(r)) return rasterOk;
    if (buf.bytes.empty()) return rasterErrSingularMatrix;
    buf.x0 = x0;
    buf.y0 = y0;
    buf.width = x1 - x0;
    buf.height = y1 - y0;
  }

  // Drawing: every device pixel of the visible box maps back onto the copy.
  const bool aaClip = smooth && clip.getNumPaths() > 0;
  const bool interpolate = smooth && w > 32 && h > 32;
  const bool allInside = clipRes == rasterClipAllInside;
  // A partly visible box always has its rows clipped, so nothing lands outside a clip path.
  const bool usesShape = srcAlpha || !allInside;
  RasterPipe pipe;
  r.pipeInit(pipe, nullptr, static_cast<std::uint8_t>(std::clamp(rasterRound(r.getState().fillAlpha * 255), 0, 255)),
             usesShape, false);
  const std::uint8_t* colour = buf.bytes.data();
  const std::uint8_t* alpha = srcAlpha ? colour + static_cast<std::size_t>(buf.width) * buf.height * nComps : nullptr;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(bx1 - bx0 + 1) * nComps);
  std::uint8_t* line = r.getScanBuf();
  int abortCount = 0;
  // Edges parallel to the axes: columns and rows map independently, so the mapping is tabulated once.
  const bool axisParallel = b == 0 && c == 0;
  std::vector<int> colOf, colFrac;
  if (axisParallel) {
    colOf.assign(static_cast<std::size_t>(bx1 - bx0) + 1, -1);
    colFrac.assign(colOf.size(), -1);
    for (int x = bx0; x <= bx1; ++x) {
      const double u = copyWidth * (x + 0.5 - e) / a;
      if (u < -0.5 || u > copyWidth + 0.5) continue;
      const double pc = u - buf.x0 - 0.5;
      const int cc = std::clamp(rasterFloor(pc), 0, buf.width - 1);
      colOf[static_cast<std::size_t>(x - bx0)] = cc;
      if (interpolate && pc >= 0 && cc + 1 < buf.width)
        colFrac[static_cast<std::size_t>(x - bx0)] = static_cast<int>((pc - cc) * 256);
    }
  }
  for (int y = by0; y <= by1; ++y) {
    int first = -1, last = -1;
    if (axisParallel) {
      const double v = copyHeight * (y + 0.5 - f) / d;
      if (v < -0.5 || v > copyHeight + 0.5) continue;
      const double pr = v - buf.y0 - 0.5;
      const int rr = std::clamp(rasterFloor(pr), 0, buf.height - 1);
      const bool rowInterp = interpolate && pr >= 0 && rr + 1 < buf.height;
      const auto fy = static_cast<std::uint16_t>(rowInterp ? (pr - rr) * 256 : 0);
      const std::uint8_t* r0 = colour + static_cast<std::size_t>(rr) * buf.width * nComps;
      const std::uint8_t* r1 = rowInterp ? r0 + static_cast<std::size_t>(buf.width) * nComps : r0;
      const std::uint8_t* arow = alpha ? alpha + static_cast<std::size_t>(rr) * buf.width : nullptr;
      for (int x = bx0; x <= bx1; ++x) {
        const int cc = colOf[static_cast<std::size_t>(x - bx0)];
        if (cc < 0) continue;
        std::uint8_t* out = row.data() + static_cast<std::size_t>(x - bx0) * nComps;
        const int fxi = colFrac[static_cast<std::size_t>(x - bx0)];
        const std::uint8_t* p00 = r0 + static_cast<std::size_t>(cc) * nComps;
        if (fxi >= 0 || rowInterp) {
          const auto fx = static_cast<std::uint16_t>(fxi >= 0 ? fxi : 0);
          const int dx = fxi >= 0 ? nComps : 0;
          blendBilinear(p00, r1 + static_cast<std::size_t>(cc) * nComps, dx, nComps, fx, fy, out);
        } else {
          for (int k = 0; k < nComps; ++k) out[k] = p00[k];
        }
        line[x] = arow ? arow[cc] : 255;
        if (first < 0) first = x;
        last = x;
      }
    }
    const double py = y + 0.5 - f, px0 = bx0 + 0.5 - e;
    const double du = copyWidth * d / det, dv = -copyHeight * b / det;
    const double pc0 = copyWidth * (d * px0 - c * py) / det - buf.x0 - 0.5;
    const double pr0 = copyHeight * (a * py - b * px0) / det - buf.y0 - 0.5;
    for (int x = axisParallel ? bx1 + 1 : bx0; x <= bx1; ++x) {
      const double pc = pc0 + du * (x - bx0), pr = pr0 + dv * (x - bx0);
      // Outside the image (with half a copy pixel of slack at its edges) nothing is drawn.
      const double uc = pc + buf.x0 + 0.5, vr = pr + buf.y0 + 0.5;
      if (uc < -0.5 || vr < -0.5 || uc > copyWidth + 0.5 || vr > copyHeight + 0.5) continue;
      const int cc = std::clamp(rasterFloor(pc), 0, buf.width - 1), rr = std::clamp(rasterFloor(pr), 0, buf.height - 1);
      std::uint8_t* out = row.data() + static_cast<std::size_t>(x - bx0) * nComps;
      const std::uint8_t* p00 = colour + (static_cast<std::size_t>(rr) * buf.width + cc) * nComps;
      if (interpolate && pc >= 0 && pr >= 0 && cc + 1 < buf.width && rr + 1 < buf.height) {
        const auto fx = static_cast<std::uint16_t>((pc - cc) * 256), fy = static_cast<std::uint16_t>((pr - rr) * 256);
        blendBilinear(p00, p00 + static_cast<std::size_t>(buf.width) * nComps, nComps, nComps, fx, fy, out);
      } else {
        std::memcpy(out, p00, static_cast<std::size_t>(nComps));
      }
      line[x] = alpha ? alpha[static_cast<std::size_t>(rr) * buf.width + cc] : 255;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    if (!allInside) {
      const bool any = aaClip ? r.clipAASpan(line, y, first, last) : clip.clipSpan(line, y, first, last);
      if (!any) continue;
    }
    pipe.run(first, last, y, usesShape ? line + first : nullptr,
             row.data() + static_cast<std::size_t>(first - bx0) * nComps);
    if (abortedAfter(r, buf.width, abortCount)) break;
  }
  return rasterOk;
}

namespace {

// The part of the device box to draw and how its pixels map back onto a produced part of a copy.
struct BoxMap {
  int bx0, bx1, by0, by1;
  RasterClipResult clipRes;
  int devWidth, devHeight, tx, ty;
};

// Set-up shared by the opaque operations and the mask: 1 for "answer rasterOk", 0 to go on, else an error.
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
  m.bx0 = std::max({t.xMin, clip.xMinI, 0});
  m.bx1 = std::min({t.xMax - 1, clip.xMaxI, bm.width - 1});
  m.by0 = std::max({t.yMin, clip.yMinI, 0});
  m.by1 = std::min({t.yMax - 1, clip.yMaxI, bm.height - 1});
  m.clipRes = clip.getNumPaths() == 0 ? rasterClipAllInside : t.clipRes;
  m.devWidth = t.scaledWidth;
  m.devHeight = t.scaledHeight;
  m.tx = t.tx;
  m.ty = t.ty;
  if (m.bx1 < m.bx0 || m.by1 < m.by0) done = true;
  return rasterOk;
}

bool subRectFor(const RasterMatrix& mat, const BoxMap& m, int cw, int ch, int& x0, int& x1, int& y0, int& y1) {
  return rasterGetImageSubRect(mat, m.bx0 - m.tx, m.bx1 + 1 - m.tx, m.by0 - m.ty, m.by1 + 1 - m.ty, m.devWidth,
                               m.devHeight, cw, ch, x0, x1, y0, y1) &&
         x1 > x0 && y1 > y0;
}

// Walks the box: for each device pixel that maps into the buffer, pixel(x, y, sample) with the buffer's nComps
// bytes, sampled bilinearly when asked; rowDone(y) after each row. Answers false when aborted.
template <class Pixel, class RowDone>
bool walkBox(Rasterizer& r, const RasterMatrix& mat, const BoxMap& m, int copyW, int copyH, const std::uint8_t* buf,
             int bufX0, int bufY0, int bufW, int bufH, int nComps, bool interpolate, Pixel pixel, RowDone rowDone) {
  const auto [a, b, c, d, e, f] = mat;
  const double det = a * d - b * c;
  std::uint8_t sample[4];
  int abortCount = 0;
  // With edges parallel to the axes a column's copy position is the same on every row: it is worked out once.
  struct Column {
    int cc;            // buffer column, or -1 outside the image
    std::uint16_t fx;  // fraction towards the next column
    bool next;         // the next column exists and is blended in
  };
  std::vector<Column> columns;
  // Upright, a copy of the device box's own size maps each device pixel onto one of its pixels: nothing to blend.
  const bool blendUpright = interpolate && !(copyW == m.devWidth && copyH == m.devHeight);
  if (b == 0 && c == 0) {
    columns.resize(static_cast<std::size_t>(m.bx1 - m.bx0) + 1);
    const double du = copyW * d / det, u0 = copyW * (d * (m.bx0 + 0.5 - e)) / det;
    for (int x = m.bx0; x <= m.bx1; ++x) {
      const double u = u0 + du * (x - m.bx0);
      Column& col = columns[static_cast<std::size_t>(x - m.bx0)];
      if (u < -0.5 || u > copyW + 0.5) {
        col.cc = -1;
        continue;
      }
      const double pc = u - bufX0 - 0.5;
      col.cc = std::clamp(rasterFloor(pc), 0, bufW - 1);
      col.next = blendUpright && pc >= 0 && col.cc + 1 < bufW;
      col.fx = col.next ? static_cast<std::uint16_t>((pc - col.cc) * 256) : 0;
    }
  }
  for (int y = m.by0; y <= m.by1 && !columns.empty(); ++y) {
    const double v = copyH * (a * (y + 0.5 - f)) / det;
    if (!(v < -0.5 || v > copyH + 0.5)) {
      const double pr = v - bufY0 - 0.5;
      const int rr = std::clamp(rasterFloor(pr), 0, bufH - 1);
      const bool rowNext = blendUpright && pr >= 0 && rr + 1 < bufH;
      const auto fy = static_cast<std::uint16_t>(rowNext ? (pr - rr) * 256 : 0);
      const std::uint8_t* row0 = buf + static_cast<std::size_t>(rr) * bufW * nComps;
      for (int x = m.bx0; x <= m.bx1; ++x) {
        const Column& col = columns[static_cast<std::size_t>(x - m.bx0)];
        if (col.cc < 0) continue;
        const std::uint8_t* p00 = row0 + static_cast<std::size_t>(col.cc) * nComps;
        if (rowNext && col.next) {
          blendBilinear(p00, p00 + static_cast<std::size_t>(bufW) * nComps, nComps, nComps, col.fx, fy, sample);
          pixel(x, y, sample);
        } else {
          pixel(x, y, p00);
        }
      }
    }
    rowDone(y);
    if (abortedAfter(r, bufW, abortCount)) return false;
  }
  if (!columns.empty()) return true;
  for (int y = m.by0; y <= m.by1; ++y) {
    // Copy coordinates advance by a constant step along the row.
    const double py = y + 0.5 - f, px0 = m.bx0 + 0.5 - e;
    const double du = copyW * d / det, dv = -copyH * b / det;
    const double u0 = copyW * (d * px0 - c * py) / det, v0 = copyH * (a * py - b * px0) / det;
    for (int x = m.bx0; x <= m.bx1; ++x) {
      const double u = u0 + du * (x - m.bx0), v = v0 + dv * (x - m.bx0);
      if (u < -0.5 || v < -0.5 || u > copyW + 0.5 || v > copyH + 0.5) continue;
      const double pc = u - bufX0 - 0.5, pr = v - bufY0 - 0.5;
      const int cc = std::clamp(rasterFloor(pc), 0, bufW - 1), rr = std::clamp(rasterFloor(pr), 0, bufH - 1);
      const std::uint8_t* p00 = buf + (static_cast<std::size_t>(rr) * bufW + cc) * nComps;
      if (interpolate && pc >= 0 && pr >= 0 && cc + 1 < bufW && rr + 1 < bufH) {
        const auto fx = static_cast<std::uint16_t>((pc - cc) * 256), fy = static_cast<std::uint16_t>((pr - rr) * 256);
        blendBilinear(p00, p00 + static_cast<std::size_t>(bufW) * nComps, nComps, nComps, fx, fy, sample);
        pixel(x, y, sample);
      } else {
        pixel(x, y, p00);
      }
    }
    rowDone(y);
    if (abortedAfter(r, bufW, abortCount)) return false;
  }
  return true;
}

// The whole scaled copy of an image at one size, through one lookup table, kept in the cache for the next draws of
// that size; locked while it is in use. A copy is kept only where it is smaller than the image's packed samples, so
// that drawing from it reads less than scaling them again would.
class KeptCopy {
 public:
  KeptCopy(const RasterScaledCopies* copies, int copyW, int copyH, int nComps, bool smooth,
           std::span<const std::uint8_t> table, std::int64_t packedBytes)
      : width_(copyW), height_(copyH), bitsPerPixel_(8 * nComps) {
    if (!copies || !copies->cache || static_cast<std::int64_t>(copyW) * copyH * nComps >= packedBytes) return;
    entry_ = copies->cache->lookup(keyFor(copies->key, smooth, table), copyW, copyH, bitsPerPixel_);
    if (entry_) entry_->lockRows();
  }
  ~KeptCopy() {
    if (entry_) entry_->unlock();
  }
  KeptCopy(const KeptCopy&) = delete;
  KeptCopy& operator=(const KeptCopy&) = delete;

  // True when the copy is kept, or is to be made and kept.
  bool active() const { return entry_ != nullptr; }

  // The copy's rows, or nothing when none of this size is kept.
  RasterScaled read() const {
    if (!entry_ || !entry_->filled || entry_->width != width_ || entry_->height != height_ ||
        entry_->bitsPerPixel != bitsPerPixel_)
      return {};
    RasterScaled bytes(static_cast<std::size_t>(entry_->storedBytes()));
    if (!entry_->read(bytes.data())) return {};
    return bytes;
  }

  void keep(const RasterScaled& bytes) const {
    if (entry_ &&
        static_cast<std::int64_t>(bytes.size()) == static_cast<std::int64_t>(width_) * height_ * bitsPerPixel_ / 8)
      entry_->store(bitsPerPixel_, width_, bytes.data(), height_);
  }

 private:
  // The image's key with everything that went into the copy's bytes folded into its digest (FNV-1a).
  RasterImageCacheKey keyFor(const RasterImageCacheKey& image, bool smooth, std::span<const std::uint8_t> table) const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v, int bytes) {
      for (int i = 0; i < bytes; ++i, v >>= 8) h = (h ^ (v & 0xff)) * 1099511628211ull;
    };
    mix(image.bakedTransfer, 8);
    mix(static_cast<std::uint32_t>(width_), 4);
    mix(static_cast<std::uint32_t>(height_), 4);
    mix(static_cast<std::uint32_t>(bitsPerPixel_), 4);
    mix(smooth, 1);
    for (const std::uint8_t b : table) mix(b, 1);
    return {image.objNum, image.variant, h};
  }

  int width_, height_, bitsPerPixel_;
  std::shared_ptr<RasterImageCacheEntry> entry_;
};

// Copies the image's packed rows into the entry. False when the draw ends here, with err rasterOk after an abort or
// for a short image.
bool storePackedRows(const Rasterizer& r, Stream& stream, RasterImageCacheEntry& entry, int w, int h, int bitsPerComp,
                     std::int64_t rawRow, RasterError& err) {
  CachedBlockStream* es = entry.getStream();
  err = rasterErrCacheStream;
  if (!es || !entry.streamOk()) return false;
  es->setPos(0);
  stream.reset();
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rawRow));
  int copied = 0;
  for (; copied < h; ++copied) {
    if (stream.getBlock(row) != static_cast<int>(row.size())) break;
    if (es->writeBytes(row) != rawRow || !entry.streamOk()) break;
  }
  stream.close();
  if (!entry.streamOk()) return false;
  err = rasterOk;
  if (aborted(r) || copied < h) return false;
  if (entry.store(bitsPerComp, w, nullptr, h)) return true;
  err = rasterErrCacheStream;
  return false;
}

// Whether a part of a copy may be taken from a whole copy kept for the next draws: it is the whole copy, or the scaler
// would make the same pixels for it alone.
bool partOfKeptCopy(const RasterScaleRequest& part) {
  const bool whole = part.x0 == 0 && part.y0 == 0 && part.x1 == part.scaledWidth && part.y1 == part.scaledHeight;
  return whole || rasterScaleCutsFromWhole(part);
}

// The part's rows and columns cut from a whole copy of nComps bytes a pixel.
RasterScaled cutPart(const RasterScaled& whole, const RasterScaleRequest& part, int nComps) {
  const auto rowBytes = static_cast<std::size_t>(part.x1 - part.x0) * nComps;
  RasterScaled out(rowBytes * static_cast<std::size_t>(part.y1 - part.y0));
  for (int y = part.y0; y < part.y1; ++y) {
    const std::size_t from = (static_cast<std::size_t>(y) * part.scaledWidth + part.x0) * nComps;
    std::memcpy(out.data() + rowBytes * static_cast<std::size_t>(y - part.y0), whole.data() + from, rowBytes);
  }
  return out;
}

// The part request's whole copy.
RasterScaleRequest wholeOf(RasterScaleRequest part) {
  part.x0 = part.x1 = part.y0 = part.y1 = 0;
  return part;
}

bool plainState(const Rasterizer& r) {
  const RasterState& st = r.getState();
  return st.fillAlpha == 1.0 && !st.blendFunc && !st.softMask;
}

// Writes opaque samples of a produced buffer into the bitmap.
void blitBuffer(Rasterizer& r, const RasterMatrix& mat, const BoxMap& m, int copyW, int copyH, const std::uint8_t* buf,
                int x0, int y0, int bufW, int bufH, int nComps) {
  RasterBitmap& bm = *r.getBitmap();
  const RasterClip& clip = r.getClip();
  const bool allInside = m.clipRes == rasterClipAllInside;
  const int step = bm.mode == rasterModeMono8 ? 1 : 3;
  walkBox(
      r, mat, m, copyW, copyH, buf, x0, y0, bufW, bufH, nComps, r.getVectorAntialias(),
      [&](int x, int y, const std::uint8_t* s) {
        if (!allInside && !clip.test(x, y)) return;
        std::memcpy(bm.row(y) + static_cast<std::size_t>(x) * step, s, static_cast<std::size_t>(nComps));
        if (bm.alpha) bm.alphaRow(y)[x] = 255;
      },
      [](int) {});
}

}  // namespace

RasterError rasterBlitStreamImage(Rasterizer& r, const RasterMatrix& mat, Stream& stream, int w, int h, int nComps,
                                  const RasterTransferSet* transfer, RasterImageCacheEntry* entry,
                                  RasterCMYKToRGB cmykToRGB) {
  if (!plainState(r) || (w < 32 && h < 32) || (nComps != 3 && nComps != 4)) return rasterErrSingularMatrix;
  const RasterColorMode mode = r.getBitmap()->mode;
  if (mode == rasterModeMono1 || mode == rasterModeMono8) return rasterErrModeMismatch;
  BoxMap m;
  bool done;
  if (const RasterError err = setupBox(r, mat, m, done); err != rasterOk || done) return err;
  int copyH = std::min(h, m.devHeight), copyW = std::min(w, m.devWidth);
  rasterReduceToBudget(copyW, copyH, 3);
  RasterScaleRequest base;
  base.abortCheck = r.abortCheck;
  base.abortData = r.abortCheckData;
  base.smooth = r.getVectorAntialias();
  base.srcWidth = w;
  base.srcHeight = h;
  if (entry) {
    if (entry->filled && (entry->width < copyW || entry->height < copyH)) entry->filled = false;
    CachedBlockStream* es = entry->getStream();
    if (!entry->filled) {
      if (!es || !entry->streamOk()) return rasterErrCacheStream;
      RasterScaleRequest req = base;
      req.scaledWidth = copyW;
      req.scaledHeight = copyH;
      stream.reset();
      if (static_cast<std::int64_t>(copyW) * copyH * 3 < kCopyBuiltInMemoryBytes) {
        RasterScaled whole = rasterScaleCachedImage(stream, req, nComps, transfer, cmykToRGB);
        stream.close();
        if (whole.empty() || aborted(r)) return rasterOk;
        if (!entry->store(24, copyW, whole.data(), copyH)) return rasterErrCacheStream;
        blitBuffer(r, mat, m, copyW, copyH, whole.data(), 0, 0, copyW, copyH, 3);
        return rasterOk;
      }
      es->setPos(0);
      req.outStream = es;
      rasterScaleCachedImage(stream, req, nComps, transfer, cmykToRGB);
      stream.close();
      if (!entry->streamOk()) return rasterErrCacheStream;
      if (aborted(r)) return rasterOk;
      if (!entry->store(24, copyW, nullptr, copyH)) return rasterErrCacheStream;
    }
    // A larger copy is scaled down to the size needed now.
    int x0, x1, y0, y1;
    if (!subRectFor(mat, m, copyW, copyH, x0, x1, y0, y1)) return rasterOk;
    es->setPos(0);
    RasterScaleRequest req = base;
    req.srcWidth = entry->width;
    req.srcHeight = entry->height;
    req.scaledWidth = copyW;
    req.scaledHeight = copyH;
    req.x0 = x0;
    req.x1 = x1;
    req.y0 = y0;
    req.y1 = y1;
    RasterScaled part = rasterScaleCachedImage(*es, req, 3, nullptr);
    if (!entry->streamOk()) return rasterErrCacheStream;
    if (aborted(r)) return rasterOk;
    if (!part.empty()) {
      blitBuffer(r, mat, m, copyW, copyH, part.data(), x0, y0, x1 - x0, y1 - y0, 3);
      return rasterOk;
    }
  }
  int x0, x1, y0, y1;
  if (!subRectFor(mat, m, copyW, copyH, x0, x1, y0, y1)) return rasterOk;
  RasterScaleRequest req = base;
  req.scaledWidth = copyW;
  req.scaledHeight = copyH;
  req.x0 = x0;
  req.x1 = x1;
  req.y0 = y0;
  req.y1 = y1;
  stream.reset();
  RasterScaled part = rasterScaleCachedImage(stream, req, nComps, transfer, cmykToRGB);
  stream.close();
  if (aborted(r)) return rasterOk;
  if (part.empty()) return rasterErrSingularMatrix;
  blitBuffer(r, mat, m, copyW, copyH, part.data(), x0, y0, x1 - x0, y1 - y0, 3);
  return rasterOk;
}

RasterError rasterBlitIndexedImage(Rasterizer& r, Stream& stream, int w, int h, const RasterMatrix& mat,
                                   RasterColorMode srcMode, const std::uint8_t* lookup, int bitsPerComp,
                                   const RasterTransferSet* transfer, RasterImageCacheEntry* entry,
                                   const RasterScaledCopies* copies) {
  const RasterColorMode mode = r.getBitmap()->mode;
  int nComps;
  if (mode == rasterModeMono8 && srcMode == rasterModeMono8) {
    nComps = 1;
  } else if (mode == rasterModeRGB8 && srcMode == rasterModeRGB8) {
    nComps = 3;
  } else {
    return rasterErrModeMismatch;
  }
  if (!plainState(r)) return rasterErrModeMismatch;
  if (bitsPerComp != 1 && bitsPerComp != 2 && bitsPerComp != 4 && bitsPerComp != 8) return rasterErrSingularMatrix;
  const std::int64_t rawRow = (static_cast<std::int64_t>(w) * bitsPerComp + 7) / 8;
  if ((w < 32 && h < 32) || rawRow * h > (static_cast<std::int64_t>(ImageScaleLimits::scaleBudgetMB) << 20))
    return rasterErrSingularMatrix;
  BoxMap m;
  bool done;
  if (const RasterError err = setupBox(r, mat, m, done); err != rasterOk || done) return err;
  // The transfer tables act on the colours the samples stand for.
  const int nValues = 1 << bitsPerComp;
  std::vector<std::uint8_t> table(lookup, lookup + static_cast<std::size_t>(nValues) * nComps);
  if (transfer) {
    for (int v = 0; v < nValues; ++v)
      for (int k = 0; k < nComps; ++k) {
        const RasterTransfer* t = (*transfer)[static_cast<std::size_t>(nComps == 1 ? 3 : k)];
        if (!t && nComps == 1) t = (*transfer)[0];
        std::uint8_t& b = table[static_cast<std::size_t>(v) * nComps + k];
        if (t) b = (*t)[b];
      }
  }
  // The entry holds the image's own samples, so the copy's size follows from the image's.
  const int copyH = std::min(h, m.devHeight), copyW = std::min(w, m.devWidth);
  int x0, x1, y0, y1;
  if (!subRectFor(mat, m, copyW, copyH, x0, x1, y0, y1)) return rasterOk;
  RasterScaleRequest req;
  req.srcWidth = w;
  req.srcHeight = h;
  req.scaledWidth = copyW;
  req.scaledHeight = copyH;
  req.x0 = x0;
  req.x1 = x1;
  req.y0 = y0;
  req.y1 = y1;
  req.smooth = r.getVectorAntialias();
  if (!entry) {
    req.abortCheck = r.abortCheck;
    req.abortData = r.abortCheckData;
  }
  const KeptCopy kept(entry && partOfKeptCopy(req) ? copies : nullptr, copyW, copyH, nComps, req.smooth, table,
                      rawRow * h);
  RasterScaled whole = kept.read();
  if (whole.empty() && entry && !entry->filled) {
    RasterError err = rasterOk;
    if (!storePackedRows(r, stream, *entry, w, h, bitsPerComp, rawRow, err)) return err;
  }
  // Rows come from the entry's packed samples, or from the image's stream when there is no entry.
  auto scale = [&](const RasterScaleRequest& q) {
    Stream* rows = &stream;
    if (entry) {
      entry->getStream()->setPos(0);
      rows = entry->getStream();
    } else {
      stream.reset();
    }
    RasterScaled out = rasterScaleStreamImage(*rows, q, nComps, bitsPerComp, table.data());
    if (!entry) stream.close();
    return out;
  };
  if (whole.empty() && kept.active()) {
    whole = scale(wholeOf(req));
    if (!entry->streamOk()) return rasterErrCacheStream;
    if (aborted(r)) return rasterOk;
    kept.keep(whole);
  }
  RasterScaled part = whole.empty() ? scale(req) : cutPart(whole, req, nComps);
  if (entry && !entry->streamOk()) return rasterErrCacheStream;
  if (aborted(r)) return rasterOk;
  if (part.empty()) return rasterErrSingularMatrix;
  blitBuffer(r, mat, m, copyW, copyH, part.data(), x0, y0, x1 - x0, y1 - y0, nComps);
  return rasterOk;
}

RasterError rasterFillScaledImageMask(Rasterizer& r, Stream* stream, const RasterMatrix& mat, int w, int h, bool invert,
                                      RasterImageCacheEntry* entry, const RasterScaledCopies* copies) {
  if ((w < 32 && h < 32) || !entry) return rasterErrSingularMatrix;
  BoxMap m;
  bool done;
  if (const RasterError err = setupBox(r, mat, m, done); err != rasterOk || done) return err;
  const std::uint8_t lookup[2] = {static_cast<std::uint8_t>(invert ? 0 : 255),
                                  static_cast<std::uint8_t>(invert ? 255 : 0)};
  CachedBlockStream* es = entry->getStream();
  if (!entry->filled) {
    if (!stream || !es) return rasterErrSingularMatrix;
    if (!entry->streamOk()) return rasterErrCacheStream;
    const std::int64_t rawRow = (static_cast<std::int64_t>(w) + 7) / 8;
    es->setPos(0);
    stream->reset();
    if (rawRow * h > (static_cast<std::int64_t>(ImageScaleLimits::scaleBudgetMB) << 20)) {
      int cw = w, ch = h;
      rasterReduceToBudget(cw, ch, 1);
      RasterScaleRequest req;
      req.srcWidth = w;
      req.srcHeight = h;
      req.scaledWidth = cw;
      req.scaledHeight = ch;
      req.outStream = es;
      req.abortCheck = r.abortCheck;
      req.abortData = r.abortCheckData;
      req.smooth = r.getVectorAntialias();
      rasterScaleStreamImage(*stream, req, 1, 1, lookup);
      stream->close();
      if (!entry->streamOk()) return rasterErrCacheStream;
      if (aborted(r)) return rasterOk;
      if (!entry->store(8, cw, nullptr, ch)) return rasterErrCacheStream;
    } else {
      std::vector<std::uint8_t> row(static_cast<std::size_t>(rawRow));
      int copied = 0;
      for (; copied < h && entry->streamOk(); ++copied) {
        if (stream->getBlock(row) != static_cast<int>(row.size())) break;
        es->writeBytes(row);
      }
      stream->close();
      if (!entry->streamOk()) return rasterErrCacheStream;
      if (aborted(r)) return rasterOk;
      if (copied < h || !entry->store(1, w, nullptr, h)) return rasterErrSingularMatrix;
    }
  }
  const int copyH = std::min(m.devHeight, entry->height), copyW = std::min(m.devWidth, entry->width);
  int x0, x1, y0, y1;
  if (!subRectFor(mat, m, copyW, copyH, x0, x1, y0, y1)) return rasterOk;
  RasterScaleRequest req;
  req.srcWidth = entry->width;
  req.srcHeight = entry->height;
  req.scaledWidth = copyW;
  req.scaledHeight = copyH;
  req.x0 = x0;
  req.x1 = x1;
  req.y0 = y0;
  req.y1 = y1;
  req.smooth = r.getVectorAntialias();
  const KeptCopy kept(partOfKeptCopy(req) ? copies : nullptr, copyW, copyH, 1, req.smooth, lookup,
                      entry->storedBytes());
  const bool oneBit = entry->bitsPerPixel == 1;
  auto scale = [&](const RasterScaleRequest& q) {
    es->setPos(0);
    return rasterScaleStreamImage(*es, q, 1, oneBit ? 1 : 8, oneBit ? lookup : nullptr);
  };
  RasterScaled whole = kept.read();
  if (whole.empty() && kept.active()) {
    whole = scale(wholeOf(req));
    if (!entry->streamOk()) return rasterErrCacheStream;
    if (aborted(r)) return rasterOk;
    kept.keep(whole);
  }
  RasterScaled part = whole.empty() ? scale(req) : cutPart(whole, req, 1);
  if (!entry->streamOk()) return rasterErrCacheStream;
  if (aborted(r)) return rasterOk;
  if (part.empty()) return rasterErrSingularMatrix;

  const RasterClip& clip = r.getClip();
  const bool remembered = r.getVectorAntialias();
  const bool aaClip = remembered && (copyW < m.devWidth || copyH < m.devHeight || clip.getNumPaths() > 0);
  const bool allInside = m.clipRes == rasterClipAllInside;
  RasterPipe pipe;
  r.pipeInit(pipe, &r.getState().fillColor,
             static_cast<std::uint8_t>(std::clamp(rasterRound(r.getState().fillAlpha * 255), 0, 255)), true, false);
  std::uint8_t* line = r.getScanBuf();
  int first = -1, last = -1;
  walkBox(
      r, mat, m, copyW, copyH, part.data(), x0, y0, x1 - x0, y1 - y0, 1, remembered,
      [&](int x, int, const std::uint8_t* s) {
        line[x] = *s;
        if (first < 0) first = x;
        last = x;
      },
      [&](int y) {
        if (first >= 0) {
          bool any = true;
          if (!allInside) any = aaClip ? r.clipAASpan(line, y, first, last) : clip.clipSpan(line, y, first, last);
          if (any) pipe.run(first, last, y, line + first);
        }
        first = last = -1;
      });
  return rasterOk;
}
