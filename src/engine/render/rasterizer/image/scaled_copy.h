#pragma once

// What the scaled drawings of images and of image masks share: the device box a draw covers, the walk over it, and
// the whole copies kept in the cache for the next draws.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/render/imagecache/raster_image_cache.h"
#include "engine/render/rasterizer/core/rasterizer.h"
#include "engine/render/rasterizer/image/image_resample.h"
#include "engine/render/rasterizer/image/scaled_image.h"

namespace scaled_copy {

// The pixel at p00 blended with its neighbour dx bytes on, and with p10 below them, by the fractions fx and fy (of
// 256).
inline void blendBilinear(const std::uint8_t* p00, const std::uint8_t* p10, int dx, int nComps, std::uint16_t fx,
                          std::uint16_t fy, std::uint8_t* out) {
  const auto w11 = static_cast<std::uint16_t>((fx * fy) >> 8);
  const auto w10 = static_cast<std::uint16_t>(fy - w11), w01 = static_cast<std::uint16_t>(fx - w11);
  const auto w00 = static_cast<std::uint16_t>(256 - w10 - fx);
  for (int k = 0; k < nComps; ++k)
    out[k] = static_cast<std::uint8_t>((p00[k] * w00 + p00[dx + k] * w01 + p10[k] * w10 + p10[dx + k] * w11) >> 8);
}

inline bool aborted(const Rasterizer& r) { return r.abortCheck && r.abortCheck(r.abortCheckData); }

// A row of a scaled copy is cheap, so the abort check is asked once about a thousand pixels have gone by.
constexpr int kPixelsBetweenAbortChecks = 1000;

// True when the check, asked once enough pixels have been drawn since it was last asked, says to stop.
inline bool abortedAfter(const Rasterizer& r, int pixels, int& sinceCheck) {
  if (!r.abortCheck) return false;
  sinceCheck += pixels;
  if (sinceCheck <= kPixelsBetweenAbortChecks) return false;
  sinceCheck = 0;
  return r.abortCheck(r.abortCheckData);
}

// The part of the device box to draw and how its pixels map back onto a produced part of a copy.
struct BoxMap {
  int bx0, bx1, by0, by1;
  RasterClipResult clipRes;
  int devWidth, devHeight, tx, ty;
};

// Set-up shared by the opaque operations and the mask: 1 for "answer rasterOk", 0 to go on, else an error.
RasterError setupBox(const Rasterizer& r, const RasterMatrix& mat, BoxMap& m, bool& done);

// The part of a cw × ch copy that the box shows; false when it is empty.
bool subRectFor(const RasterMatrix& mat, const BoxMap& m, int cw, int ch, int& x0, int& x1, int& y0, int& y1);

// The copy position of a device column of a box whose edges are parallel to the axes, the same on every row.
struct BoxColumn {
  int cc;            // buffer column, or -1 outside the image
  std::uint16_t fx;  // fraction towards the next column
  bool next;         // the next column exists and is blended in
};

// The copy position of a device row of such a box.
struct BoxRow {
  int rr;  // buffer row
  std::uint16_t fy;
  bool next;
};

// Upright, a copy of the device box's own size maps each device pixel onto one of its pixels: nothing to blend.
bool blendsUpright(const BoxMap& m, int copyW, int copyH, bool interpolate);

// Where each device column of the box lies in a buffer of bufW columns that starts at column bufX0 of the copy.
std::vector<BoxColumn> uprightColumns(const RasterMatrix& mat, const BoxMap& m, int copyW, int bufX0, int bufW,
                                      bool blend);

// False when device row y maps outside the copy.
bool uprightRow(const RasterMatrix& mat, int copyH, int bufY0, int bufH, bool blend, int y, BoxRow& row);

// Walks the box: for each device pixel that maps into the buffer, pixel(x, y, sample) with the buffer's nComps
// bytes, sampled bilinearly when asked; rowDone(y) after each row. Answers false when aborted.
template <class Pixel, class RowDone>
bool walkBox(Rasterizer& r, const RasterMatrix& mat, const BoxMap& m, int copyW, int copyH, const std::uint8_t* buf,
             int bufX0, int bufY0, int bufW, int bufH, int nComps, bool interpolate, Pixel pixel, RowDone rowDone) {
  const auto [a, b, c, d, e, f] = mat;
  const double det = a * d - b * c;
  std::uint8_t sample[4];
  int abortCount = 0;
  std::vector<BoxColumn> columns;
  const bool blendUpright = blendsUpright(m, copyW, copyH, interpolate);
  if (b == 0 && c == 0) columns = uprightColumns(mat, m, copyW, bufX0, bufW, blendUpright);
  for (int y = m.by0; y <= m.by1 && !columns.empty(); ++y) {
    BoxRow br;
    if (uprightRow(mat, copyH, bufY0, bufH, blendUpright, y, br)) {
      const std::uint8_t* row0 = buf + static_cast<std::size_t>(br.rr) * bufW * nComps;
      for (int x = m.bx0; x <= m.bx1; ++x) {
        const BoxColumn& col = columns[static_cast<std::size_t>(x - m.bx0)];
        if (col.cc < 0) continue;
        const std::uint8_t* p00 = row0 + static_cast<std::size_t>(col.cc) * nComps;
        if (br.next && col.next) {
          blendBilinear(p00, p00 + static_cast<std::size_t>(bufW) * nComps, nComps, nComps, col.fx, br.fy, sample);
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
           std::span<const std::uint8_t> table, std::int64_t packedBytes);
  ~KeptCopy();
  KeptCopy(const KeptCopy&) = delete;
  KeptCopy& operator=(const KeptCopy&) = delete;

  // True when the copy is kept, or is to be made and kept.
  bool active() const { return entry_ != nullptr; }

  // The copy's rows, or nothing when none of this size is kept.
  RasterScaled read() const;

  void keep(const RasterScaled& bytes) const;

 private:
  // The image's key with everything that went into the copy's bytes folded into its digest (FNV-1a).
  RasterImageCacheKey keyFor(const RasterImageCacheKey& image, bool smooth, std::span<const std::uint8_t> table) const;

  int width_, height_, bitsPerPixel_;
  std::shared_ptr<RasterImageCacheEntry> entry_;
};

// Whether a part of a copy may be taken from a whole copy kept for the next draws: it is the whole copy, or the scaler
// would make the same pixels for it alone.
bool partOfKeptCopy(const RasterScaleRequest& part);

// The part's rows and columns cut from a whole copy of nComps bytes a pixel.
RasterScaled cutPart(const RasterScaled& whole, const RasterScaleRequest& part, int nComps);

// A request that smooths as the rasterizer draws.
RasterScaleRequest smoothedAs(const Rasterizer& r);

// The scaling of the part x0..x1, y0..y1 of a copyW × copyH copy of a w × h image, with the rest of base.
RasterScaleRequest partOfCopy(RasterScaleRequest req, int w, int h, int copyW, int copyH, int x0, int x1, int y0,
                              int y1);

// The part request's whole copy.
RasterScaleRequest wholeOf(RasterScaleRequest part);

}  // namespace scaled_copy
