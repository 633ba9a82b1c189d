#include "engine/render/rasterizer/image/image_resample.h"

#include <algorithm>
#include <cstring>

#include "engine/render/rasterizer/bitmap/raster_types.h"

void rasterPlainCMYKToRGB(const std::uint8_t* cmyk, std::uint8_t* rgb, int n) {
  for (int i = 0; i < n; ++i, cmyk += 4, rgb += 3) {
    const int k = cmyk[3];
    rgb[0] = static_cast<std::uint8_t>(255 - std::min(255, cmyk[0] + k));
    rgb[1] = static_cast<std::uint8_t>(255 - std::min(255, cmyk[1] + k));
    rgb[2] = static_cast<std::uint8_t>(255 - std::min(255, cmyk[2] + k));
  }
}

namespace {

// Entry i of the index map of n positions onto m (step = m / n), without building the map.
int indexMapEntry(std::int64_t i, std::int64_t n, int m, double step, bool rounded) {
  if (i == n - 1) return m - 1;
  const double x = static_cast<double>(i) * step;
  return rounded ? std::clamp(rasterRound(x), 0, std::max(m - 1, 0)) : rasterFloor(x);
}

// The first of n positions whose index-map entry reaches r, n when none does. The map never falls, so a scaled
// position r covers the source positions from firstMappedTo(r) up to firstMappedTo(r + 1): a tall source needs no
// map of its own length.
std::int64_t firstMappedTo(int r, std::int64_t n, int m, bool rounded) {
  if (r <= 0) return 0;
  if (r >= m) return n;
  const double step = static_cast<double>(m) / static_cast<double>(n);
  const double guess = (rounded ? r - 0.5 : r) / step;
  std::int64_t i = std::clamp<std::int64_t>(static_cast<std::int64_t>(guess), 0, n - 1);
  while (i > 0 && indexMapEntry(i - 1, n, m, step, rounded) >= r) --i;
  while (i < n && indexMapEntry(i, n, m, step, rounded) < r) ++i;
  return i;
}

}  // namespace

std::vector<int> rasterMakeIndexMap(int n, int m, bool rounded) {
  std::vector<int> map(static_cast<std::size_t>(std::max(n, 0)));
  if (n <= 0) return map;
  const double step = static_cast<double>(m) / n;
  for (int i = 0; i < n; ++i) map[static_cast<std::size_t>(i)] = indexMapEntry(i, n, m, step, rounded);
  return map;
}

std::vector<double> rasterMakeCoordMap(int n, int m) {
  std::vector<double> map(static_cast<std::size_t>(std::max(n, 0)));
  if (n <= 0) return map;
  const double step = static_cast<double>(m) / n;
  for (int i = 0; i < n; ++i) map[static_cast<std::size_t>(i)] = i * step;
  map.back() = m - 1;
  return map;
}

std::uint8_t* rasterReadImageRow(Stream& stream, std::uint8_t* rawRow, int rawRowBytes, int bitsPerComp, int nSamples,
                                 std::uint8_t* samples) {
  const int got = stream.getBlock(std::span<std::uint8_t>(rawRow, static_cast<std::size_t>(rawRowBytes)));
  if (got < rawRowBytes) return nullptr;
  if (bitsPerComp == 1) {
    std::uint8_t* out = samples;
    for (int i = 0; i < (nSamples + 7) / 8; ++i) {
      const int b = rawRow[i];
      for (int bit = 7; bit >= 0; --bit) *out++ = static_cast<std::uint8_t>((b >> bit) & 1);
    }
  } else if (bitsPerComp == 8) {
    std::memcpy(samples, rawRow, static_cast<std::size_t>(nSamples));
  } else {
    const unsigned mask = (1u << bitsPerComp) - 1;
    unsigned buf = 0;
    int bits = 0;
    const std::uint8_t* in = rawRow;
    for (int i = 0; i < nSamples; ++i) {
      if (bits < bitsPerComp) {
        buf = (buf << 8) | *in++;
        bits += 8;
      }
      samples[i] = static_cast<std::uint8_t>((buf >> (bits - bitsPerComp)) & mask);
      bits -= bitsPerComp;
    }
  }
  return samples;
}

namespace {

// A reader fills one source row: srcWidth pixels of nVals values each (the sample step already done) and, when
// asked, srcWidth alpha bytes; skip passes over source rows.
struct ScaleShape {
  int nVals;     // values per pixel entering the filters: 1, 3 or 4
  int outComps;  // colour bytes per produced pixel
  bool weightedOk;
  const RasterTransferSet* transfer;  // applies to the averaged values, null for none
  RasterCMYKToRGB cmyk;               // converts a finished row: four-value pixels, or one grey value, to RGB
};

bool transferApplies(const RasterTransferSet* t, int nComps) {
  if (!t) return false;
  const int need = nComps >= 4 ? 4 : nComps >= 3 ? 3 : 1;
  for (int i = 0; i < need; ++i)
    if (!(*t)[static_cast<std::size_t>(i)]) return false;
  for (int i = 0; i < need; ++i)
    if (*(*t)[static_cast<std::size_t>(i)] != rasterIdentityTransfer()) return true;
  return false;
}

template <class Reader>
RasterScaled scaleCore(Reader& rd, RasterScaleRequest req, const ScaleShape& sh) {
  const int srcW = req.srcWidth, srcH = req.srcHeight;
  const int sw = std::clamp(req.scaledWidth, 1, srcW), shh = std::clamp(req.scaledHeight, 1, srcH);
  if (req.x0 == req.x1 || req.y0 == req.y1) {
    req.x0 = 0;
    req.y0 = 0;
    req.x1 = sw;
    req.y1 = shh;
  } else {
    req.x0 = std::clamp(req.x0, 0, sw);
    req.x1 = std::clamp(req.x1, 0, sw);
    req.y0 = std::clamp(req.y0, 0, shh);
    req.y1 = std::clamp(req.y1, 0, shh);
  }
  const int x0 = req.x0, x1 = req.x1, y0 = req.y0, y1 = req.y1;
  const int outW = x1 - x0, outH = y1 - y0;
  if (outW <= 0 || outH <= 0) return {};
  const bool alpha = req.hasAlpha;
  const int nv = sh.nVals;
  const int K = nv + (alpha ? 1 : 0);
  const std::size_t outRowBytes = static_cast<std::size_t>(outW) * sh.outComps;

  RasterScaled result;
  std::vector<std::uint8_t> colorRow, alphaRow;
  if (!req.outStream) {
    result.assign(outRowBytes * outH + (alpha ? static_cast<std::size_t>(outW) * outH : 0), 0);
  } else {
    colorRow.assign(outRowBytes, 0);
    alphaRow.assign(static_cast<std::size_t>(outW), 0);
  }
  std::vector<std::uint8_t> srcVals(static_cast<std::size_t>(srcW) * nv, 0), srcAlpha(alpha ? srcW : 0, 0);
  std::vector<std::uint8_t> vals(static_cast<std::size_t>(outW) * nv), alphas(static_cast<std::size_t>(outW));
  const bool useTransfer = transferApplies(sh.transfer, nv);
  int emitted = 0;
  int abortCount = 0;
  bool stop = false;

  // Finishes one row of averaged values: transfer, CMYK conversion, then into the result or the stream.
  auto emit = [&]() {
    if (emitted >= outH) return;
    if (useTransfer) {
      for (int i = 0; i < outW; ++i)
        for (int c = 0; c < nv; ++c) {
          std::uint8_t& v = vals[static_cast<std::size_t>(i) * nv + c];
          v = (*(*sh.transfer)[static_cast<std::size_t>(c)])[v];
        }
    }
    std::uint8_t* dst = req.outStream ? colorRow.data() : result.data() + outRowBytes * emitted;
    if (sh.cmyk) {
      sh.cmyk(vals.data(), dst, outW);
    } else {
      std::memcpy(dst, vals.data(), outRowBytes);
    }
    if (req.outStream) {
      req.outStream->writeBytes(colorRow);
      if (alpha) req.outStream->writeBytes(alphas);
      if (req.outStream->getErrorCode() != 0) stop = true;
    } else if (alpha) {
      std::memcpy(result.data() + outRowBytes * outH + static_cast<std::size_t>(outW) * emitted, alphas.data(),
                  static_cast<std::size_t>(outW));
    }
    ++emitted;
  };
  auto tick = [&](int work) {
    if (!req.abortCheck) return;
    abortCount += work;
    if (abortCount > 1000) {
      if (req.abortCheck(req.abortData)) stop = true;
      abortCount = 0;
    }
  };

  // A reader that has run dry is not asked again: its row buffer keeps what the last read left, and every row after
  // it repeats that row.
  bool live = true;
  std::uint8_t* const alphaIn = alpha ? srcAlpha.data() : nullptr;
  auto readRow = [&]() {
    if (live) live = rd.row(srcVals.data(), alphaIn);
  };

  if (sw == srcW && shh == srcH) {
    live = rd.skip(y0, srcVals.data(), alphaIn);
    for (int y = y0; y < y1 && !stop; ++y) {
      readRow();
      std::memcpy(vals.data(), srcVals.data() + static_cast<std::size_t>(x0) * nv, static_cast<std::size_t>(outW) * nv);
      if (alpha) std::memcpy(alphas.data(), srcAlpha.data() + x0, static_cast<std::size_t>(outW));
      emit();
      tick(srcW);
    }
  } else {
    const std::vector<int> colMap = rasterMakeIndexMap(srcW, sw, true);
    std::vector<int> colCount(static_cast<std::size_t>(sw), 0);
    for (int c : colMap) ++colCount[static_cast<std::size_t>(c)];
    // Source rows of each produced scaled row, worked out from the row map without building it.
    std::vector<std::int64_t> rowFirst(static_cast<std::size_t>(outH) + 1);
    for (int k = 0; k <= outH; ++k) rowFirst[static_cast<std::size_t>(k)] = firstMappedTo(y0 + k, srcH, shh, true);
    auto rowCount = [&](int r) {
      return rowFirst[static_cast<std::size_t>(r - y0) + 1] - rowFirst[static_cast<std::size_t>(r - y0)];
    };
    int firstCol = 0, spanCols = 0;
    for (int c = 0; c < x0; ++c) firstCol += colCount[static_cast<std::size_t>(c)];
    for (int c = x0; c < x1; ++c) spanCols += colCount[static_cast<std::size_t>(c)];
    const std::int64_t spanRows = rowFirst.back() - rowFirst.front();
    live = rd.skip(rowFirst.front(), srcVals.data(), alphaIn);
    const bool weighted = req.smooth && sh.weightedOk && (srcW / sw) * (srcH / shh) < 64;
    if (!weighted) {
      std::vector<std::uint64_t> acc(static_cast<std::size_t>(outW) * K);
      // Each output column takes a run of colCount source columns; a row read once adds with weight 1.
      auto accumulate = [&](std::uint64_t times) {
        const std::uint8_t* s = srcVals.data() + static_cast<std::size_t>(firstCol) * nv;
        const std::uint8_t* sa = alpha ? srcAlpha.data() + firstCol : nullptr;
        for (int i = 0; i < outW; ++i) {
          std::uint64_t* a = acc.data() + static_cast<std::size_t>(i) * K;
          const int n = colCount[static_cast<std::size_t>(x0 + i)];
          if (nv == 3 && times == 1) {
            std::uint64_t r0 = 0, r1 = 0, r2 = 0;
            for (int k = 0; k < n; ++k, s += 3) {
              r0 += s[0];
              r1 += s[1];
              r2 += s[2];
            }
            a[0] += r0;
            a[1] += r1;
            a[2] += r2;
          } else if (nv == 1 && times == 1) {
            std::uint64_t r0 = 0;
            for (int k = 0; k < n; ++k) r0 += s[k];
            a[0] += r0;
            s += n;
          } else {
            for (int k = 0; k < n; ++k, s += nv)
              for (int c = 0; c < nv; ++c) a[c] += s[c] * times;
          }
          if (sa) {
            for (int k = 0; k < n; ++k) a[nv] += sa[k] * times;
            sa += n;
          }
        }
      };
      for (int r = y0; r < y1 && !stop; ++r) {
        std::fill(acc.begin(), acc.end(), 0u);
        const std::int64_t rc = rowCount(r);
        for (std::int64_t left = rc; left > 0;) {
          readRow();
          const std::int64_t times = live ? 1 : left;
          accumulate(static_cast<std::uint64_t>(times));
          left -= times;
        }
        for (int i = 0; i < outW; ++i) {
          const auto n =
              static_cast<std::uint64_t>(colCount[static_cast<std::size_t>(x0 + i)]) * static_cast<std::uint64_t>(rc);
          const std::uint64_t* a = acc.data() + static_cast<std::size_t>(i) * K;
          for (int c = 0; c < nv; ++c) vals[static_cast<std::size_t>(i) * nv + c] = static_cast<std::uint8_t>(a[c] / n);
          if (alpha) alphas[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(a[nv] / n);
        }
        emit();
        tick(outW);
      }
    } else {
      const float rx = static_cast<float>(static_cast<double>(spanCols) / outW);
      const float ry = static_cast<float>(static_cast<double>(spanRows) / outH);
      const auto Q = static_cast<std::int32_t>(static_cast<long double>(rx) * 1024.0L * ry);
      const std::int32_t half = Q / 2;
      // Weight of position i along an axis of the given ratio, for i = 0, 1, 2, ... in turn.
      struct Weights {
        float ratio, e;
        std::int64_t i = 0;
        std::int32_t next() {
          const auto fi = static_cast<float>(i++);
          if (e > fi) return -1;
          const auto w = static_cast<std::int32_t>((fi - e) * 1024);
          e = e + ratio;
          return w;
        }
      };
      std::vector<std::int32_t> wx(static_cast<std::size_t>(spanCols));
      Weights colWeights{rx, rx - 1};
      for (std::int32_t& w : wx) w = colWeights.next();
      Weights rowWeights{ry, ry - 1};
      std::vector<std::int32_t> cur(static_cast<std::size_t>(outW + 1) * K, 0), next(cur.size(), 0);
      auto finish = [&](const std::int32_t* a, int px) {
        if (px >= outW) return;
        for (int c = 0; c < nv; ++c)
          vals[static_cast<std::size_t>(px) * nv + c] = static_cast<std::uint8_t>(clip255((a[c] + half) / Q));
        if (alpha) alphas[static_cast<std::size_t>(px)] = static_cast<std::uint8_t>(clip255((a[nv] + half) / Q));
      };
      for (std::int64_t j = 0; j < spanRows && !stop; ++j) {
        readRow();
        int k = 0, done = 0;
        const std::int32_t y = rowWeights.next();
        if (y < 0 && !alpha) {
          // A row inside the current output row only adds into it: the common case, without the row's branches.
          std::int32_t* const acc = cur.data();
          const int kMax = static_cast<int>(cur.size()) - 2 * K;
          const std::uint8_t* s = srcVals.data() + static_cast<std::size_t>(firstCol) * nv;
          for (int i = 0; i < spanCols; ++i, s += nv) {
            const std::int32_t x = wx[static_cast<std::size_t>(i)];
            if (k > kMax) k = kMax;
            if (x < 0) {
              for (int c = 0; c < nv; ++c) acc[k + c] += s[c] * 1024;
            } else {
              for (int c = 0; c < nv; ++c) {
                acc[k + c] += s[c] * (1024 - x);
                acc[k + K + c] += s[c] * x;
              }
              k += K;
            }
          }
          continue;
        }
        for (int i = 0; i < spanCols; ++i) {
          const std::uint8_t* s = srcVals.data() + static_cast<std::size_t>(firstCol + i) * nv;
          const std::int32_t x = wx[static_cast<std::size_t>(i)];
          if (k + 2 * K > static_cast<int>(cur.size())) k = static_cast<int>(cur.size()) - 2 * K;
          for (int c = 0; c < K; ++c) {
            const std::int32_t v = c < nv ? s[c] : srcAlpha[static_cast<std::size_t>(firstCol + i)];
            if (y < 0) {
              if (x < 0) {
                cur[static_cast<std::size_t>(k + c)] += v * 1024;
              } else {
                cur[static_cast<std::size_t>(k + c)] += v * (1024 - x);
                cur[static_cast<std::size_t>(k + K + c)] += v * x;
              }
            } else if (x < 0) {
              cur[static_cast<std::size_t>(k + c)] += v * (1024 - y);
              next[static_cast<std::size_t>(k + c)] += v * y;
            } else {
              cur[static_cast<std::size_t>(k + c)] += (v * (1024 - y) * (1024 - x)) >> 10;
              next[static_cast<std::size_t>(k + c)] += (v * y * (1024 - x)) >> 10;
              cur[static_cast<std::size_t>(k + K + c)] += (v * (1024 - y) * x) >> 10;
              next[static_cast<std::size_t>(k + K + c)] = (v * y * x) >> 10;
            }
          }
          if (x >= 0) {
            if (y >= 0) {
              finish(cur.data() + k, done);
              ++done;
            }
            k += K;
          }
        }
        if (y >= 0) {
          while (done < outW) {
            finish(cur.data() + std::min(k, outW * K), done);
            ++done;
            k += K;
          }
          cur.swap(next);
          std::fill(next.begin(), next.end(), 0);
          emit();
          tick(outW);
        }
      }
      if (!stop && !(req.abortCheck && req.abortCheck(req.abortData))) {
        while (emitted < outH) {
          for (int i = 0; i < outW; ++i) finish(cur.data() + static_cast<std::size_t>(i) * K, i);
          const int before = emitted;
          emit();
          if (emitted == before || stop) break;
          std::fill(cur.begin(), cur.end(), 0);
        }
      }
    }
  }
  if (req.abortCheck && req.abortCheck(req.abortData)) return {};
  if (req.outStream) return {};
  return result;
}

void greyToRGB(const std::uint8_t* grey, std::uint8_t* rgb, int n) {
  for (int i = 0; i < n; ++i, rgb += 3) rgb[0] = rgb[1] = rgb[2] = grey[i];
}

// Skips rows of a raw row stream: a seek on a cache stream, else a read.
void skipRawRows(Stream& s, std::int64_t rows, std::int64_t rowBytes) {
  if (rows <= 0) return;
  if (s.getKind() == StreamKind::BlockCached) {
    s.setPos(s.getPos() + rows * rowBytes);
  } else {
    s.discardChars(rows * rowBytes);
  }
}

struct StreamRows {
  Stream& s;
  int srcW, bpc, outComps;
  const std::uint8_t* lookup;
  std::vector<std::uint8_t> raw, samples;
  StreamRows(Stream& st, int w, int b, int oc, const std::uint8_t* lu)
      : s(st),
        srcW(w),
        bpc(b),
        outComps(oc),
        lookup(lu),
        raw(static_cast<std::size_t>((static_cast<std::int64_t>(w) * b + 7) / 8), 0),
        samples(static_cast<std::size_t>((w + 7) / 8) * 8, 0) {}
  bool skip(std::int64_t n, std::uint8_t*, std::uint8_t*) {
    skipRawRows(s, n, static_cast<std::int64_t>(raw.size()));
    return true;
  }
  // A short read leaves the samples as they were; the row is still made from them.
  bool row(std::uint8_t* vals, std::uint8_t*) {
    const bool got = rasterReadImageRow(s, raw.data(), static_cast<int>(raw.size()), bpc, srcW, samples.data());
    if (!lookup) {
      std::memcpy(vals, samples.data(), static_cast<std::size_t>(srcW));
    } else if (outComps == 1) {
      for (int i = 0; i < srcW; ++i) vals[i] = lookup[samples[static_cast<std::size_t>(i)]];
    } else {
      for (int i = 0; i < srcW; ++i) std::memcpy(vals + 3 * i, lookup + 3 * samples[static_cast<std::size_t>(i)], 3);
    }
    return got;
  }
};

struct SourceRows {
  RasterImageSource source;
  void* data;
  // The source owns no seek: its rows are fetched into the row buffers and dropped.
  bool skip(std::int64_t n, std::uint8_t* vals, std::uint8_t* a) {
    for (std::int64_t i = 0; i < n; ++i)
      if (!source(data, vals, a)) return false;
    return true;
  }
  bool row(std::uint8_t* vals, std::uint8_t* a) { return source(data, vals, a); }
};

struct CachedRows {
  Stream& s;
  std::size_t colorBytes, alphaBytes;
  std::vector<std::uint8_t> buf;
  bool skip(std::int64_t n, std::uint8_t*, std::uint8_t*) {
    skipRawRows(s, n, static_cast<std::int64_t>(colorBytes + alphaBytes));
    return true;
  }
  // A short read fills what it got.
  bool row(std::uint8_t* vals, std::uint8_t* a) {
    const bool got = s.getBlock(buf) == static_cast<int>(buf.size());
    std::memcpy(vals, buf.data(), colorBytes);
    if (a) std::memcpy(a, buf.data() + colorBytes, alphaBytes);
    return got;
  }
};

}  // namespace

RasterScaled rasterScaleStreamImage(Stream& stream, const RasterScaleRequest& reqIn, int outComps, int bitsPerComp,
                                    const std::uint8_t* lookup) {
  RasterScaleRequest req = reqIn;
  req.hasAlpha = false;
  if (req.srcWidth < 1 || req.srcHeight < 1 || bitsPerComp < 1 || bitsPerComp > 8) return {};
  if (outComps == 3 && !lookup) {
    // Nothing can colour the samples: the copy stays zero.
    struct Nothing {
      bool skip(std::int64_t, std::uint8_t*, std::uint8_t*) { return false; }
      bool row(std::uint8_t*, std::uint8_t*) { return false; }
    } nothing;
    return scaleCore(nothing, req, ScaleShape{3, 3, false, nullptr, nullptr});
  }
  if (outComps == 3) {
    // A table of greys gives three equal components everywhere: one is filtered and copied out three times.
    const int nValues = 1 << bitsPerComp;
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(nValues));
    bool allGrey = true;
    for (int v = 0; v < nValues && allGrey; ++v) {
      const std::uint8_t* e = lookup + 3 * v;
      allGrey = e[0] == e[1] && e[1] == e[2];
      grey[static_cast<std::size_t>(v)] = e[0];
    }
    if (allGrey) {
      StreamRows rows(stream, req.srcWidth, bitsPerComp, 1, grey.data());
      return scaleCore(rows, req, ScaleShape{1, 3, true, nullptr, &greyToRGB});
    }
  }
  StreamRows rows(stream, req.srcWidth, bitsPerComp, outComps, lookup);
  return scaleCore(rows, req, ScaleShape{outComps, outComps, outComps == 1 || lookup != nullptr, nullptr, nullptr});
}

RasterScaled rasterScaleSourceImage(RasterImageSource source, void* sourceData, const RasterScaleRequest& req,
                                    int nComps) {
  if (req.srcWidth < 1 || req.srcHeight < 1 || (nComps != 1 && nComps != 3)) return {};
  SourceRows rows{source, sourceData};
  return scaleCore(rows, req, ScaleShape{nComps, nComps, true, nullptr, nullptr});
}

RasterScaled rasterScaleCachedImage(Stream& stream, const RasterScaleRequest& req, int nComps,
                                    const RasterTransferSet* transfer, RasterCMYKToRGB cmykToRGB) {
  if (req.srcWidth < 1 || req.srcHeight < 1 || (nComps != 1 && nComps != 3 && nComps != 4)) return {};
  const std::size_t colorBytes = static_cast<std::size_t>(req.srcWidth) * nComps;
  const std::size_t alphaBytes = req.hasAlpha ? static_cast<std::size_t>(req.srcWidth) : 0;
  CachedRows rows{stream, colorBytes, alphaBytes, std::vector<std::uint8_t>(colorBytes + alphaBytes, 0)};
  RasterCMYKToRGB conv = nComps == 4 ? (cmykToRGB ? cmykToRGB : rasterPlainCMYKToRGB) : nullptr;
  return scaleCore(rows, req, ScaleShape{nComps, nComps == 1 ? 1 : 3, true, transfer, conv});
}
