// Image masks written straight into a surface: the painter's own scaling neither smooths a magnified stencil nor
// averages a reduced one.
#include "engine/canvas/renderer/canvas_mask_fill.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

#include "engine/canvas/renderer/canvas_pixels.h"

// Packs the rows without padding, since at() steps by width alone while the scan lines of a QImage
// may be padded.
CanvasMaskBytes CanvasMaskBytes::fromImage(const QImage& image) {
  CanvasMaskBytes out;
  out.width = image.width();
  out.height = image.height();
  out.bytes.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  const bool oneBit = image.depth() == 1;
  // A 1-bit stencil paints where its colour table gives an opaque entry.
  bool setPaints = true;
  // With fewer than two table entries a set bit paints. If entry 1 is transparent the sense flips
  // and the clear bits paint.
  if (oneBit && image.colorCount() >= 2) setPaints = qAlpha(image.color(1)) != 0;
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* row = image.constScanLine(y);
    std::uint8_t* dst = out.bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width);
    for (int x = 0; x < out.width; ++x) {
      if (oneBit) {
        // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
        const bool set = (row[x >> 3] >> (7 - (x & 7))) & 1;
        dst[x] = set == setPaints ? 255 : 0;
      } else {
        // Any depth other than 1 is read as one byte per pixel, without looking at a colour table.
        dst[x] = row[x];
      }
    }
  }
  return out;
}

// For n = 4 and m = 3 the products 0, 0.75, 1.5 and 2.25 give 0, 1, 2, 2. When n is positive, m
// must be at least 1, or the clamp has no valid range.
std::vector<int> canvasResampleIndex(int n, int m) {
  std::vector<int> index(static_cast<std::size_t>(std::max(n, 0)));
  const double ratio = static_cast<double>(m) / n;
  for (int i = 0; i < n; ++i) index[static_cast<std::size_t>(i)] = std::clamp(canvasRoundHalfUp(i * ratio), 0, m - 1);
  if (n > 0) index.back() = m - 1;
  return index;
}

// Holds one source row at a time and adds it into a running sum per output cell, so readRow is
// called once for each row, in order from the top. A size of 0 or less gives an empty mask without
// reading anything.
CanvasMaskBytes canvasDownsampleRows(int sw, int sh, int ow, int oh,
                                     const std::function<void(int, std::span<std::uint8_t>)>& readRow) {
  CanvasMaskBytes out;
  if (ow <= 0 || oh <= 0 || sw <= 0 || sh <= 0) return out;
  out.width = ow;
  out.height = oh;
  out.bytes.assign(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh), 0);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(sw));
  std::vector<std::int64_t> sums(out.bytes.size(), 0);
  auto cell = [ow](int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(ow) + static_cast<std::size_t>(c);
  };
  // The quotients are whole numbers: 79 × 79 to 10 × 10 gives 7 * 7 = 49 and is area weighted,
  // while 80 × 80 gives 64 and takes the box sums.
  if ((sw / ow) * (sh / oh) < 64) {
    // Area weighting in 1/1024ths: a source pixel split by a cell boundary gives each side its share.
    const double fx = static_cast<double>(sw) / ow, fy = static_cast<double>(sh) / oh;
    // For each source position, cells gets the cell it starts in and share the part, in 1/1024ths,
    // that spills into the next one. With 3 positions on 2 cells (f = 1.5), position 1 covers 1 to
    // 2, starts in cell 0 and passes the boundary at 1.5, so its share is 512.
    auto weights = [](int n, int m, double f, std::vector<int>& cells, std::vector<int>& share) {
      cells.resize(static_cast<std::size_t>(n));
      share.resize(static_cast<std::size_t>(n));
      for (int j = 0; j < n; ++j) {
        const int c = std::min(static_cast<int>(j / f), m - 1);
        const double boundary = (c + 1) * f;
        cells[static_cast<std::size_t>(j)] = c;
        share[static_cast<std::size_t>(j)] =
            (j + 1 > boundary && c + 1 < m) ? static_cast<int>((j + 1 - boundary) * 1024) : 0;
      }
    };
    std::vector<int> cx, wx, cy, wy;
    weights(sw, ow, fx, cx, wx);
    weights(sh, oh, fy, cy, wy);
    for (int y = 0; y < sh; ++y) {
      readRow(y, row);
      const int r0 = cy[static_cast<std::size_t>(y)], ry = wy[static_cast<std::size_t>(y)];
      // The two weights of each axis add up to 1024, so a pixel spread over as many as four cells
      // keeps its whole weight, apart from the shift's truncation.
      const std::int64_t wys[2] = {1024 - ry, ry};
      for (int x = 0; x < sw; ++x) {
        const std::int64_t p = row[static_cast<std::size_t>(x)];
        if (!p) continue;
        const int c0 = cx[static_cast<std::size_t>(x)], rx = wx[static_cast<std::size_t>(x)];
        const std::int64_t wxs[2] = {1024 - rx, rx};
        // Skipping zero weights is also what keeps the indices in range: in the last row or column
        // the share is 0, and r0 + 1 or c0 + 1 would lie outside the output.
        for (int a = 0; a < 2; ++a)
          for (int b = 0; b < 2; ++b)
            if (wys[a] && wxs[b]) sums[cell(r0 + a, c0 + b)] += (p * wxs[b] * wys[a]) >> 10;
      }
    }
    // The area of a cell in the scale of the sums, which the shift by 10 left at 1/1024ths.
    // Reducing 3 × 3 to 2 × 2 gives 1.5 * 1024 * 1.5 = 2304; a cell covered by 255 throughout sums
    // to 587520 and divides back to 255.
    const std::int64_t m = std::max<std::int64_t>(static_cast<std::int64_t>(fx * 1024 * fy), 1);
    for (std::size_t k = 0; k < sums.size(); ++k)
      out.bytes[k] = static_cast<std::uint8_t>(std::clamp<std::int64_t>((sums[k] + m / 2) / m, 0, 255));
    return out;
  }
  // Strong reductions: plain box sums over the positions each source pixel falls on.
  const std::vector<int> ix = canvasResampleIndex(sw, ow), iy = canvasResampleIndex(sh, oh);
  // Cells do not get equal numbers of positions: 80 onto 10 gives the first cell 4, the inner ones
  // 8 and the last 12. Each cell is therefore divided by its own count.
  std::vector<int> colCount(static_cast<std::size_t>(ow), 0), rowCount(static_cast<std::size_t>(oh), 0);
  for (int x = 0; x < sw; ++x) ++colCount[static_cast<std::size_t>(ix[static_cast<std::size_t>(x)])];
  for (int y = 0; y < sh; ++y) ++rowCount[static_cast<std::size_t>(iy[static_cast<std::size_t>(y)])];
  for (int y = 0; y < sh; ++y) {
    readRow(y, row);
    const int r = iy[static_cast<std::size_t>(y)];
    for (int x = 0; x < sw; ++x) sums[cell(r, ix[static_cast<std::size_t>(x)])] += row[static_cast<std::size_t>(x)];
  }
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      // A cell's count is the product of its column and row counts; a cell that no source pixel
      // falls on becomes 0.
      const std::int64_t n =
          static_cast<std::int64_t>(colCount[static_cast<std::size_t>(x)]) * rowCount[static_cast<std::size_t>(y)];
      out.bytes[cell(y, x)] = static_cast<std::uint8_t>(n ? sums[cell(y, x)] / n : 0);
    }
  return out;
}

CanvasMaskBytes canvasDownsampleMask(const CanvasMaskBytes& mask, int ow, int oh) {
  return canvasDownsampleRows(mask.width, mask.height, ow, oh, [&](int y, std::span<std::uint8_t> row) {
    std::copy_n(mask.bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width), mask.width,
                row.data());
  });
}

// Leaves destW and destH untouched when it returns false.
bool canvasMaskDestinationSize(const std::array<double, 6>& m, int& destW, int& destH) {
  const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5];
  if (std::abs(a * d - b * c) < 1e-6) return false;
  // Where b outweighs a the image lies nearer a quarter turn, and its width is taken from b. The
  // larger of the two is the divisor below; it cannot be 0, as a and b both 0 would have failed
  // the determinant test.
  const bool swapped = std::abs(b) > std::abs(a);
  const double w0 = swapped ? -b : a;
  // The determinant over the chosen side, up to sign, so shear does not add to the height. The
  // matrix 0, 100, -50, 0, 0, 0 gives w0 = -100 and h0 = -50, hence 101 × 51.
  const double h0 = swapped ? c - a * d / b : d - b * c / a;
  const int x0 = canvasRoundHalfUp(e), y0 = canvasRoundHalfUp(f);
  // Both ends are rounded, not the extent, so the size follows the pixels the edges snap to.
  destW = std::abs(canvasRoundHalfUp(e + w0) - x0) + 1;
  destH = std::abs(canvasRoundHalfUp(f + h0) - y0) + 1;
  return true;
}

// Works in three passes: reduces the mask if the destination is smaller, samples it for every
// pixel of the box, then blends the colour into the target. Target pixels are read and written as
// straight, not premultiplied, ARGB.
bool canvasFillMaskDirect(QImage& target, const QImage& clip, const CanvasMaskBytes& fullMask,
                          const std::array<double, 6>& m, QRgb color, QRect box) {
  const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5];
  const double det = a * d - b * c;
  if (std::abs(det) < 1e-6 || fullMask.width <= 0 || fullMask.height <= 0) return false;
  int destW = 0, destH = 0;
  canvasMaskDestinationSize(m, destW, destH);
  box = box.intersected(QRect(0, 0, target.width(), target.height()));
  // The clip is measured against the box after it is cut to the target, so the caller's box should
  // already lie inside. On a mismatch nothing is painted, yet the result is true.
  if (box.isEmpty() || clip.size() != box.size()) return true;

  const CanvasMaskBytes* mask = &fullMask;
  CanvasMaskBytes reduced;
  if (destW < fullMask.width || destH < fullMask.height) {
    // Each side is capped at its own size, so a mask reduced one way is never enlarged the other
    // way.
    reduced = canvasDownsampleMask(fullMask, std::min(destW, fullMask.width), std::min(destH, fullMask.height));
    mask = &reduced;
  }
  const int mw = mask->width, mh = mask->height;
  const bool magnified = mw < destW || mh < destH;
  // Surface pixel centre to mask pixel through the inverse of the image matrix.
  auto sample = [&](int x, int y) -> int {
    if (qAlpha(reinterpret_cast<const QRgb*>(clip.constScanLine(y - box.y()))[x - box.x()]) == 0) return 0;
    const double dx = x + 0.5 - e, dy = y + 0.5 - f;
    // The inverse matrix takes the pixel to the unit square, and mw scales it to mask columns.
    // With a = d = 100, no shift and mw = 50, x = 10 gives 10.5 / 100 * 50 = 5.25, column 5.
    const int u = canvasFloor((dx * d - dy * c) / det * mw);
    const int v = canvasFloor((-dx * b + dy * a) / det * mh);
    if (u < 0 || v < 0 || u >= mw || v >= mh) return 0;
    return mask->at(u, v);
  };
  const int bw = box.width(), bh = box.height();
  // Sampled for the whole box beforehand, because the smoothing below reads neighbours on every
  // side.
  std::vector<int> samples(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh));
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x)
      samples[static_cast<std::size_t>(y) * bw + static_cast<std::size_t>(x)] = sample(box.x() + x, box.y() + y);
  const int alpha = qAlpha(color);
  for (int y = 0; y < bh; ++y) {
    auto* row = reinterpret_cast<QRgb*>(target.scanLine(box.y() + y));
    const auto* clipRow = reinterpret_cast<const QRgb*>(clip.constScanLine(y));
    for (int x = 0; x < bw; ++x) {
      const int px = box.x() + x;
      if (qAlpha(clipRow[x]) == 0) continue;
      int v;
      if (magnified) {
        // A magnified stencil gets soft edges from the mean of its 3 × 3 neighbourhood.
        int sum = 0, n = 0;
        // At the edge of the box the mean is over fewer pixels, 4 in a corner of a larger box.
        // Neighbours hidden by the clip still count, as 0.
        for (int j = std::max(0, y - 1); j <= std::min(bh - 1, y + 1); ++j)
          for (int i = std::max(0, x - 1); i <= std::min(bw - 1, x + 1); ++i) {
            sum += samples[static_cast<std::size_t>(j) * bw + static_cast<std::size_t>(i)];
            ++n;
          }
        v = sum / n;
      } else {
        v = samples[static_cast<std::size_t>(y) * bw + static_cast<std::size_t>(x)];
      }
      if (alpha < 255) v = alpha * v / 255;
      if (v == 0) continue;
      const QRgb old = row[px];
      const int oldAlpha = qAlpha(old);
      // Reached only with an opaque colour, as the scaling above keeps v at or below alpha.
      if (v == 255) {
        row[px] = qRgba(qRed(color), qGreen(color), qBlue(color), 255);
      } else if (oldAlpha == 255) {
        auto mix = [v](int cc, int oc) { return (cc * v + oc * (255 - v)) / 255; };
        row[px] =
            qRgba(mix(qRed(color), qRed(old)), mix(qGreen(color), qGreen(old)), mix(qBlue(color), qBlue(old)), 255);
      } else {
        // A transparent surface (a group, a page before its paper) keeps its transparency where coverage is partial,
        // so soft edges do not turn into a fringe of the surface's hidden colour.
        const int under = oldAlpha * (255 - v) / 255;
        // Coverage 128 over alpha 128 leaves under = 63 and outAlpha = 191; the new and old
        // colours are then weighted 128 to 63. v is above 0 here, so the divisor is too.
        const int outAlpha = v + under;
        auto mix = [v, under, outAlpha](int cc, int oc) { return (cc * v + oc * under + outAlpha / 2) / outAlpha; };
        row[px] = qRgba(mix(qRed(color), qRed(old)), mix(qGreen(color), qGreen(old)), mix(qBlue(color), qBlue(old)),
                        outAlpha);
      }
    }
  }
  return true;
}
