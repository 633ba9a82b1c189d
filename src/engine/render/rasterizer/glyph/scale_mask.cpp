#include "engine/render/rasterizer/glyph/scale_mask.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/base/checked_size.h"

namespace {

// The most that one window may take, its bitmap and its span tables together. A clipped window of a sane mask is no
// larger than the page's own bitmap; only a nearly degenerate matrix asks for more, and then for a line too thin to
// see, so such a mask is left out rather than ending the process for want of memory.
constexpr std::int64_t kMaxWindowBytes = std::int64_t{256} << 20;

// The source span [first, last) of each output position of a window along one axis: a shrinking axis averages
// floor(k·source / scaled) up to the next position's start; a growing one repeats source position j over the
// outputs floor(j·scaled / source) up to the next.
struct AxisSpans {
  std::vector<std::int64_t> first, last;
};

AxisSpans axisSpans(std::int64_t source, std::int64_t scaled, std::int64_t w0, std::int64_t w1) {
  AxisSpans spans;
  spans.first.reserve(static_cast<std::size_t>(w1 - w0));
  spans.last.reserve(static_cast<std::size_t>(w1 - w0));
  for (std::int64_t k = w0; k < w1; ++k) {
    std::int64_t a, b;
    if (scaled < source) {
      a = static_cast<std::int64_t>((static_cast<__int128>(k) * source) / scaled);
      b = static_cast<std::int64_t>((static_cast<__int128>(k + 1) * source) / scaled);
    } else {
      const __int128 num = static_cast<__int128>(k + 1) * source;
      a = static_cast<std::int64_t>((num + scaled - 1) / scaled) - 1;
      b = a + 1;
    }
    a = std::clamp<std::int64_t>(a, 0, source - 1);
    b = std::clamp<std::int64_t>(b, a + 1, source);
    spans.first.push_back(a);
    spans.last.push_back(b);
  }
  return spans;
}

// (sum × reciprocal) >> 23 with the reciprocal rounded up, so a box wholly set keeps 255.
std::uint8_t boxValue(std::int64_t sum, std::int64_t n) {
  constexpr std::int64_t kFull = static_cast<std::int64_t>(255) << 23;
  const std::int64_t recip = (kFull + n - 1) / n;
  return static_cast<std::uint8_t>(std::min<std::int64_t>((sum * recip) >> 23, 255));
}

}  // namespace

std::unique_ptr<RasterBitmap> rasterScaleMask(RasterMaskRowSource source, void* sourceData, int w, int h,
                                              std::int64_t scaledWidth, std::int64_t scaledHeight, std::int64_t wx0,
                                              std::int64_t wy0, std::int64_t wx1, std::int64_t wy1) {
  if (w < 1 || h < 1 || scaledWidth < 1 || scaledHeight < 1) return nullptr;
  wx0 = std::max<std::int64_t>(wx0, 0);
  wy0 = std::max<std::int64_t>(wy0, 0);
  wx1 = std::min(wx1, scaledWidth);
  wy1 = std::min(wy1, scaledHeight);
  if (wx0 >= wx1 || wy0 >= wy1) return nullptr;
  const std::int64_t spanBytes = 2 * static_cast<std::int64_t>(sizeof(std::int64_t)) * ((wx1 - wx0) + (wy1 - wy0));
  const auto windowBytes = checkedMul(wx1 - wx0, wy1 - wy0);
  if (!windowBytes || *windowBytes > kMaxWindowBytes - spanBytes) return nullptr;
  auto out = RasterBitmap::create(static_cast<int>(wx1 - wx0), static_cast<int>(wy1 - wy0), 1, rasterModeMono8, false);
  if (!out) return nullptr;
  const AxisSpans xs = axisSpans(w, scaledWidth, wx0, wx1);
  const AxisSpans ys = axisSpans(h, scaledHeight, wy0, wy1);
  const std::int64_t sxMin = xs.first.front(), sxMax = xs.last.back();

  std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
  std::vector<std::int64_t> acc(static_cast<std::size_t>(sxMax - sxMin));
  std::int64_t nextRow = 0;  // the next source row the source hands over
  // A short read leaves zeros, never stale bytes; once the source has run dry it is not asked again.
  bool live = source != nullptr;
  auto readRow = [&] {
    std::memset(row.data(), 0, row.size());
    if (live) live = source(sourceData, row.data());
    ++nextRow;
  };
  std::int64_t accFirst = -1, accLast = -1;
  for (std::size_t r = 0; r < ys.first.size(); ++r) {
    const std::int64_t sy0 = ys.first[r], sy1 = ys.last[r];
    if (sy0 != accFirst || sy1 != accLast) {
      while (nextRow < sy0 && live) readRow();
      nextRow = std::max(nextRow, sy0);
      std::fill(acc.begin(), acc.end(), 0);
      while (nextRow < sy1) {
        if (!live) {
          nextRow = sy1;  // rows past the end add nothing
          break;
        }
        readRow();
        for (std::int64_t x = sxMin; x < sxMax; ++x) acc[static_cast<std::size_t>(x - sxMin)] += row[x] != 0;
      }
      accFirst = sy0;
      accLast = sy1;
    }
    std::uint8_t* dst = out->row(static_cast<int>(r));
    for (std::size_t c = 0; c < xs.first.size(); ++c) {
      std::int64_t sum = 0;
      for (std::int64_t x = xs.first[c]; x < xs.last[c]; ++x) sum += acc[static_cast<std::size_t>(x - sxMin)];
      dst[c] = boxValue(sum, (sy1 - sy0) * (xs.last[c] - xs.first[c]));
    }
  }
  return out;
}

void vertFlipImage(RasterBitmap& bitmap, int width, int height, int components) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
  std::vector<std::uint8_t> tmp(std::max<std::size_t>(rowBytes, static_cast<std::size_t>(width)));
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::memcpy(tmp.data(), bitmap.row(top), rowBytes);
    std::memcpy(bitmap.row(top), bitmap.row(bottom), rowBytes);
    std::memcpy(bitmap.row(bottom), tmp.data(), rowBytes);
    if (bitmap.alpha) {
      std::memcpy(tmp.data(), bitmap.alphaRow(top), static_cast<std::size_t>(width));
      std::memcpy(bitmap.alphaRow(top), bitmap.alphaRow(bottom), static_cast<std::size_t>(width));
      std::memcpy(bitmap.alphaRow(bottom), tmp.data(), static_cast<std::size_t>(width));
    }
  }
}
