#include "engine/render/rasterizer/image/image_resample.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/core/base/checked_size.h"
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

bool rasterScaleCutsFromWhole(const RasterScaleRequest& req) {
  const int sw = std::clamp(req.scaledWidth, 1, std::max(req.srcWidth, 1));
  const int sh = std::clamp(req.scaledHeight, 1, std::max(req.srcHeight, 1));
  if (sw == req.srcWidth && sh == req.srcHeight) return true;
  // The area-weighted filter, for the smaller reductions, spreads its weights from the part's own first column and row.
  return !req.smooth || std::int64_t{req.srcWidth / sw} * (req.srcHeight / sh) >= 64;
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

// Division by a divisor fixed for a whole scaling, as a multiplication and a shift, exact for every dividend below
// 2^31 (the round-up method: with 2^l ≥ d, m = floor(2^(32 + l) / d) + 1 errs by less than 1/d).
class ExactDivision {
 public:
  explicit ExactDivision(std::uint32_t d) {
    int l = 0;
    while ((std::uint64_t{1} << l) < d) ++l;
    shift_ = 32 + l;
    m_ = (std::uint64_t{1} << shift_) / d + 1;
  }
  std::uint32_t operator()(std::uint32_t n) const { return static_cast<std::uint32_t>((n * m_) >> shift_); }

 private:
  std::uint64_t m_ = 0;
  int shift_ = 32;
};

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

// The source columns and rows that make the requested part of a smaller copy.
struct SourceSpan {
  std::vector<int> colCount;           // source columns of each produced column
  std::vector<std::int64_t> rowFirst;  // first source row of each produced row, then one past the last
  int firstCol = 0, spanCols = 0;
  std::int64_t spanRows = 0;

  // Source rows of the k-th produced row.
  std::int64_t rowCount(int k) const {
    return rowFirst[static_cast<std::size_t>(k) + 1] - rowFirst[static_cast<std::size_t>(k)];
  }
};

// One scaling: the part to produce, the row buffers and where finished rows go, shared by the three ways of making
// rows (a same-size copy, the box filter and the area-weighted filter).
template <class Reader>
class RowScaler {
 public:
  RowScaler(Reader& rd, const RasterScaleRequest& req, const ScaleShape& sh) : rd_(rd), req_(req), shape_(sh) {}

  RasterScaled run() {
    if (!setUp()) return {};
    if (scaledW_ == req_.srcWidth && scaledH_ == req_.srcHeight) {
      copyRows();
    } else {
      const SourceSpan span = sourceSpan();
      live_ = rd_.skip(span.rowFirst.front(), srcVals_.data(), alphaIn());
      const bool weighted = shape_.weightedOk && !rasterScaleCutsFromWhole(req_);
      if (weighted) {
        weightedFilter(span);
      } else {
        boxFilter(span);
      }
    }
    if (req_.abortCheck && req_.abortCheck(req_.abortData)) return {};
    if (req_.outStream) return {};
    return std::move(result_);
  }

 private:
  // Normalises the part and makes the buffers; false for an empty part.
  bool setUp() {
    scaledW_ = std::clamp(req_.scaledWidth, 1, req_.srcWidth);
    scaledH_ = std::clamp(req_.scaledHeight, 1, req_.srcHeight);
    if (req_.x0 == req_.x1 || req_.y0 == req_.y1) {
      req_.x0 = 0;
      req_.y0 = 0;
      req_.x1 = scaledW_;
      req_.y1 = scaledH_;
    } else {
      req_.x0 = std::clamp(req_.x0, 0, scaledW_);
      req_.x1 = std::clamp(req_.x1, 0, scaledW_);
      req_.y0 = std::clamp(req_.y0, 0, scaledH_);
      req_.y1 = std::clamp(req_.y1, 0, scaledH_);
    }
    outW_ = req_.x1 - req_.x0;
    outH_ = req_.y1 - req_.y0;
    if (outW_ <= 0 || outH_ <= 0) return false;
    alpha_ = req_.hasAlpha;
    nv_ = shape_.nVals;
    K_ = nv_ + (alpha_ ? 1 : 0);
    // The source row, its reader's buffers and the filter's weights grow with the source width: a row beyond the
    // memory of one image makes nothing.
    if (std::int64_t{req_.srcWidth} * K_ > kMaxImageRowSamples) return false;
    outRowBytes_ = static_cast<std::size_t>(outW_) * shape_.outComps;
    if (!req_.outStream) {
      result_.assign(outRowBytes_ * outH_ + (alpha_ ? static_cast<std::size_t>(outW_) * outH_ : 0), 0);
    } else {
      colorRow_.assign(outRowBytes_, 0);
      alphaRow_.assign(static_cast<std::size_t>(outW_), 0);
    }
    srcVals_.assign(static_cast<std::size_t>(req_.srcWidth) * nv_, 0);
    srcAlpha_.assign(alpha_ ? static_cast<std::size_t>(req_.srcWidth) : 0, 0);
    vals_.assign(static_cast<std::size_t>(outW_) * nv_, 0);
    alphas_.assign(static_cast<std::size_t>(outW_), 0);
    useTransfer_ = transferApplies(shape_.transfer, nv_);
    return true;
  }

  std::uint8_t* alphaIn() { return alpha_ ? srcAlpha_.data() : nullptr; }

  // Finishes one row of averaged values: transfer, CMYK conversion, then into the result or the stream.
  void emit() {
    if (emitted_ >= outH_) return;
    if (useTransfer_) {
      for (int i = 0; i < outW_; ++i)
        for (int c = 0; c < nv_; ++c) {
          std::uint8_t& v = vals_[static_cast<std::size_t>(i) * nv_ + c];
          v = (*(*shape_.transfer)[static_cast<std::size_t>(c)])[v];
        }
    }
    std::uint8_t* dst = req_.outStream ? colorRow_.data() : result_.data() + outRowBytes_ * emitted_;
    if (shape_.cmyk) {
      shape_.cmyk(vals_.data(), dst, outW_);
    } else {
      std::memcpy(dst, vals_.data(), outRowBytes_);
    }
    if (req_.outStream) {
      req_.outStream->writeBytes(colorRow_);
      if (alpha_) req_.outStream->writeBytes(alphas_);
      if (req_.outStream->getErrorCode() != 0) stop_ = true;
    } else if (alpha_) {
      std::memcpy(result_.data() + outRowBytes_ * outH_ + static_cast<std::size_t>(outW_) * emitted_, alphas_.data(),
                  static_cast<std::size_t>(outW_));
    }
    ++emitted_;
  }

  void tick(int work) {
    if (!req_.abortCheck) return;
    abortCount_ += work;
    if (abortCount_ > 1000) {
      if (req_.abortCheck(req_.abortData)) stop_ = true;
      abortCount_ = 0;
    }
  }

  // A reader that has run dry is not asked again: its row buffer keeps what the last read left, and every row after
  // it repeats that row.
  void readRow() {
    if (live_) live_ = rd_.row(srcVals_.data(), alphaIn());
  }

  void copyRows() {
    live_ = rd_.skip(req_.y0, srcVals_.data(), alphaIn());
    for (int y = req_.y0; y < req_.y1 && !stop_; ++y) {
      readRow();
      std::memcpy(vals_.data(), srcVals_.data() + static_cast<std::size_t>(req_.x0) * nv_,
                  static_cast<std::size_t>(outW_) * nv_);
      if (alpha_) std::memcpy(alphas_.data(), srcAlpha_.data() + req_.x0, static_cast<std::size_t>(outW_));
      emit();
      tick(req_.srcWidth);
    }
  }

  // Worked out from the column and row maps without building them: a source of any width or height needs only
  // sums of the part's own size.
  SourceSpan sourceSpan() const {
    SourceSpan span;
    const auto firstCol = [this](int c) { return firstMappedTo(c, req_.srcWidth, scaledW_, true); };
    span.colCount.resize(static_cast<std::size_t>(outW_));
    for (int i = 0; i < outW_; ++i)
      span.colCount[static_cast<std::size_t>(i)] = static_cast<int>(firstCol(req_.x0 + i + 1) - firstCol(req_.x0 + i));
    span.firstCol = static_cast<int>(firstCol(req_.x0));
    span.spanCols = static_cast<int>(firstCol(req_.x1) - span.firstCol);
    span.rowFirst.resize(static_cast<std::size_t>(outH_) + 1);
    for (int k = 0; k <= outH_; ++k)
      span.rowFirst[static_cast<std::size_t>(k)] = firstMappedTo(req_.y0 + k, req_.srcHeight, scaledH_, true);
    span.spanRows = span.rowFirst.back() - span.rowFirst.front();
    return span;
  }

  // Adds the current source row, times times, into the box filter's sums: each output column takes a run of
  // colCount source columns.
  void accumulate(const SourceSpan& span, std::vector<std::uint64_t>& acc, std::uint64_t times) const {
    const std::uint8_t* s = srcVals_.data() + static_cast<std::size_t>(span.firstCol) * nv_;
    const std::uint8_t* sa = alpha_ ? srcAlpha_.data() + span.firstCol : nullptr;
    for (int i = 0; i < outW_; ++i) {
      std::uint64_t* a = acc.data() + static_cast<std::size_t>(i) * K_;
      const int n = span.colCount[static_cast<std::size_t>(i)];
      if (nv_ == 3 && times == 1) {
        std::uint64_t r0 = 0, r1 = 0, r2 = 0;
        for (int k = 0; k < n; ++k, s += 3) {
          r0 += s[0];
          r1 += s[1];
          r2 += s[2];
        }
        a[0] += r0;
        a[1] += r1;
        a[2] += r2;
      } else if (nv_ == 1 && times == 1) {
        std::uint64_t r0 = 0;
        for (int k = 0; k < n; ++k) r0 += s[k];
        a[0] += r0;
        s += n;
      } else {
        for (int k = 0; k < n; ++k, s += nv_)
          for (int c = 0; c < nv_; ++c) a[c] += s[c] * times;
      }
      if (sa) {
        for (int k = 0; k < n; ++k) a[nv_] += sa[k] * times;
        sa += n;
      }
    }
  }

  // Each output pixel is the truncated mean of its whole box of source pixels.
  void boxFilter(const SourceSpan& span) {
    std::vector<std::uint64_t> acc(static_cast<std::size_t>(outW_) * K_);
    for (int r = 0; r < outH_ && !stop_; ++r) {
      std::fill(acc.begin(), acc.end(), 0u);
      const std::int64_t rc = span.rowCount(r);
      for (std::int64_t left = rc; left > 0;) {
        readRow();
        const std::int64_t times = live_ ? 1 : left;
        accumulate(span, acc, static_cast<std::uint64_t>(times));
        left -= times;
      }
      for (int i = 0; i < outW_; ++i) {
        const auto n =
            static_cast<std::uint64_t>(span.colCount[static_cast<std::size_t>(i)]) * static_cast<std::uint64_t>(rc);
        const std::uint64_t* a = acc.data() + static_cast<std::size_t>(i) * K_;
        for (int c = 0; c < nv_; ++c)
          vals_[static_cast<std::size_t>(i) * nv_ + c] = static_cast<std::uint8_t>(a[c] / n);
        if (alpha_) alphas_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(a[nv_] / n);
      }
      emit();
      tick(outW_);
    }
  }

  // Weight of position i along an axis of the given ratio, for i = 0, 1, 2, ... in turn: -1 inside an output
  // pixel, else the 1024ths of the position that belong to the next one.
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

  // The area-weighted filter's sums, in 1024ths of a source pixel: the shares of the current source row in each
  // output column, and the sums of the current output row and of the one after it.
  struct WeightedRows {
    std::vector<std::int32_t> wx;  // column weights
    std::vector<std::int32_t> shares, cur, next;
    std::int32_t Q, half;  // the full weight of an output pixel, and half of it for rounding
    ExactDivision byQ{1};
  };

  void finishPixel(const WeightedRows& w, const std::int32_t* a, int px) {
    if (px >= outW_) return;
    // The sums are never negative: each is a sum of products of bytes and weights.
    const auto mean = [&w](std::int32_t sum) {
      return static_cast<std::uint8_t>(std::min<std::uint32_t>(w.byQ(static_cast<std::uint32_t>(sum + w.half)), 255));
    };
    for (int c = 0; c < nv_; ++c) vals_[static_cast<std::size_t>(px) * nv_ + c] = mean(a[c]);
    if (alpha_) alphas_[static_cast<std::size_t>(px)] = mean(a[nv_]);
  }

  // Every pixel of the output row from its sums, the pixel shape known at compile time.
  void finishRow(const WeightedRows& w, const std::int32_t* sums) {
    switch (nv_ * 2 + (alpha_ ? 1 : 0)) {
      case 2:
        return finishRowOf<1>(w, sums);
      case 6:
        return finishRowOf<3>(w, sums);
      case 8:
        return finishRowOf<4>(w, sums);
      default:
        for (int i = 0; i < outW_; ++i) finishPixel(w, sums + static_cast<std::size_t>(i) * K_, i);
    }
  }

  template <int NV>
  void finishRowOf(const WeightedRows& w, const std::int32_t* sums) {
    std::uint8_t* out = vals_.data();
    for (int i = 0; i < outW_ * NV; ++i) {
      out[i] =
          static_cast<std::uint8_t>(std::min<std::uint32_t>(w.byQ(static_cast<std::uint32_t>(sums[i] + w.half)), 255));
    }
  }

  // The current source row's shares of the output columns: a source column inside an output pixel gives all of
  // itself to it, one on a boundary splits between the pixel and the next by its weight. Columns that rounding puts
  // past the last boundary go to the last pixel.
  template <int NV, bool ALPHA>
  void shareRow(const SourceSpan& span, WeightedRows& w) const {
    constexpr int K = NV + (ALPHA ? 1 : 0);
    std::fill(w.shares.begin(), w.shares.end(), 0);
    std::int32_t* const h = w.shares.data();
    const int kMax = static_cast<int>(w.shares.size()) - 2 * K;
    const std::uint8_t* s = srcVals_.data() + static_cast<std::size_t>(span.firstCol) * NV;
    const std::uint8_t* sa = ALPHA ? srcAlpha_.data() + span.firstCol : nullptr;
    const std::int32_t* wx = w.wx.data();
    int k = 0;
    // Without a branch on the kind of column: one inside a pixel gives its next pixel a weight of 0.
    for (int i = 0; i < span.spanCols; ++i, s += NV) {
      const std::int32_t x = wx[i];
      const bool boundary = x >= 0;
      const std::int32_t toNext = boundary ? x : 0;
      const std::int32_t here = 1024 - toNext;
      k = std::min(k, kMax);
      std::int32_t v[K];
      for (int c = 0; c < NV; ++c) v[c] = s[c];
      if constexpr (ALPHA) v[NV] = sa[i];
      for (int c = 0; c < K; ++c) {
        h[k + c] += v[c] * here;
        h[k + K + c] += v[c] * toNext;
      }
      k += boundary ? K : 0;
    }
  }

  // The shares step for the pixel shape, chosen once per scaling so that the inner loop knows its sizes.
  void shareSourceRow(const SourceSpan& span, WeightedRows& w) const {
    switch (nv_ * 2 + (alpha_ ? 1 : 0)) {
      case 2:
        return shareRow<1, false>(span, w);
      case 3:
        return shareRow<1, true>(span, w);
      case 6:
        return shareRow<3, false>(span, w);
      case 7:
        return shareRow<3, true>(span, w);
      case 8:
        return shareRow<4, false>(span, w);
      default:
        return shareRow<4, true>(span, w);
    }
  }

  // The source columns of each output column with their weights, for one-bit rows read packed: a column's share is
  // then its two values weighted by the weights of its clear and its set bits, and a run of equal bits needs no
  // look at each bit.
  struct ColumnPlan {
    std::vector<int> start;         // the first entry of each output column, then one past the last
    std::vector<std::int64_t> col;  // the source column of each entry
    std::vector<std::int32_t> weight, total;
    std::vector<std::int64_t> firstByte, lastByte;  // the bytes of each output column's first and last bits
  };

  // The entries in the order and with the clamping of shareRow, so that the shares come out the same.
  static ColumnPlan planColumns(const SourceSpan& span, const WeightedRows& w, int outW) {
    ColumnPlan plan;
    plan.start.assign(static_cast<std::size_t>(outW) + 1, 0);
    plan.total.assign(static_cast<std::size_t>(outW), 0);
    std::vector<int> slotOf;
    const auto add = [&](int slot, int col, std::int32_t weight) {
      if (slot >= outW || weight == 0) return;
      slotOf.push_back(slot);
      plan.col.push_back(std::int64_t{span.firstCol} + col);
      plan.weight.push_back(weight);
      plan.total[static_cast<std::size_t>(slot)] += weight;
    };
    int k = 0;
    for (int i = 0; i < span.spanCols; ++i) {
      const std::int32_t x = w.wx[static_cast<std::size_t>(i)];
      k = std::min(k, outW - 1);
      if (x < 0) {
        add(k, i, 1024);
      } else {
        add(k, i, 1024 - x);
        add(k + 1, i, x);
        ++k;
      }
    }
    // Kept entries never go back to an earlier column: each column's entries are one run.
    for (const int slot : slotOf) ++plan.start[static_cast<std::size_t>(slot) + 1];
    for (int p = 0; p < outW; ++p)
      plan.start[static_cast<std::size_t>(p) + 1] += plan.start[static_cast<std::size_t>(p)];
    // A column without entries has no weight, so any byte gives it nothing: it takes the last byte before it.
    plan.firstByte.assign(static_cast<std::size_t>(outW), 0);
    plan.lastByte.assign(static_cast<std::size_t>(outW), 0);
    std::int64_t last = 0;
    for (std::size_t p = 0; p < static_cast<std::size_t>(outW); ++p) {
      if (plan.start[p] < plan.start[p + 1]) {
        plan.firstByte[p] = plan.col[static_cast<std::size_t>(plan.start[p])] >> 3;
        last = plan.col[static_cast<std::size_t>(plan.start[p + 1]) - 1] >> 3;
      } else {
        plan.firstByte[p] = last;
      }
      plan.lastByte[p] = last;
    }
    return plan;
  }

  // The shares of a packed one-bit row of rowBytes bytes whose clear bits have the value v0 and set ones v1. Output
  // columns inside a run of clear or of set bytes take their value times their weight, a run at a time; only the
  // others look at their bits.
  void sharePackedRow(const ColumnPlan& plan, const std::uint8_t* bits, std::int64_t rowBytes, int v0, int v1,
                      WeightedRows& w) const {
    std::int32_t* const h = w.shares.data();
    for (int p = 0; p < outW_;) {
      const auto pi = static_cast<std::size_t>(p);
      const std::uint8_t first = bits[plan.firstByte[pi]];
      if (first == 0 || first == 0xFF) {
        const std::int64_t runEnd = equalRunEnd(bits, plan.firstByte[pi], rowBytes);
        const int v = first ? v1 : v0;
        const int from = p;
        for (; p < outW_ && plan.lastByte[static_cast<std::size_t>(p)] < runEnd; ++p) {
          h[p] = v * plan.total[static_cast<std::size_t>(p)];
        }
        if (p > from) continue;
      }
      std::int32_t set = 0;
      for (int e = plan.start[pi]; e < plan.start[pi + 1]; ++e) {
        const auto ei = static_cast<std::size_t>(e);
        if ((bits[plan.col[ei] >> 3] >> (7 - (plan.col[ei] & 7))) & 1) set += plan.weight[ei];
      }
      h[p] = v0 * (plan.total[pi] - set) + v1 * set;
      ++p;
    }
  }

  // One past the last byte from b on that equals byte b, a word at a time.
  static std::int64_t equalRunEnd(const std::uint8_t* bits, std::int64_t b, std::int64_t rowBytes) {
    const std::uint8_t value = bits[b];
    const std::uint64_t word = 0x0101010101010101ull * value;
    std::int64_t end = b + 1;
    for (std::uint64_t next; end + 8 <= rowBytes; end += 8) {
      std::memcpy(&next, bits + end, sizeof next);
      if (next != word) break;
    }
    while (end < rowBytes && bits[end] == value) ++end;
    return end;
  }

  // Adds a source row's shares at row weight y. A row inside the output row adds them whole; one on its lower
  // boundary (y ≥ 0) splits them with the next output row, then the output row is finished and emitted.
  void addShares(WeightedRows& w, std::int32_t y) {
    const std::size_t n = w.shares.size();
    const std::int32_t* h = w.shares.data();
    std::int32_t* const cur = w.cur.data();
    if (y < 0) {
      for (std::size_t j = 0; j < n; ++j) cur[j] += h[j];
      return;
    }
    // The next row's part is rounded down and the current one keeps the rest, so no share is lost.
    std::int32_t* const next = w.next.data();
    for (std::size_t j = 0; j < n; ++j) {
      const auto toNext = static_cast<std::int32_t>((std::int64_t{h[j]} * y) >> 10);
      cur[j] += h[j] - toNext;
      next[j] += toNext;
    }
    finishRow(w, cur);
    w.cur.swap(w.next);
    std::fill(w.next.begin(), w.next.end(), 0);
    emit();
    tick(outW_);
  }

  // Splits the source pixels that straddle a boundary between two output pixels, in 10-bit fixed point.
  void weightedFilter(const SourceSpan& span) {
    const float rx = static_cast<float>(static_cast<double>(span.spanCols) / outW_);
    const float ry = static_cast<float>(static_cast<double>(span.spanRows) / outH_);
    WeightedRows w;
    w.Q = static_cast<std::int32_t>(static_cast<long double>(rx) * 1024.0L * ry);
    w.half = w.Q / 2;
    w.byQ = ExactDivision(static_cast<std::uint32_t>(std::max(w.Q, 1)));
    w.wx.resize(static_cast<std::size_t>(span.spanCols));
    Weights colWeights{rx, rx - 1};
    for (std::int32_t& x : w.wx) x = colWeights.next();
    w.cur.assign(static_cast<std::size_t>(outW_ + 1) * K_, 0);
    w.next.assign(w.cur.size(), 0);
    w.shares.assign(w.cur.size(), 0);
    Weights rowWeights{ry, ry - 1};
    // One-bit rows of two values are read packed and shared a run of bits at a time.
    if constexpr (requires { rd_.packedValues(); }) {
      if (!alpha_ && nv_ == 1 && rd_.packedValues()) {
        const ColumnPlan plan = planColumns(span, w, outW_);
        const auto [v0, v1] = *rd_.packedValues();
        std::vector<std::uint8_t> bits(static_cast<std::size_t>((std::int64_t{req_.srcWidth} + 7) / 8), 0);
        // Until a row is read the row buffer holds zero values, as it does for unpacked rows.
        bool read = false;
        for (std::int64_t j = 0; j < span.spanRows && !stop_; ++j) {
          if (live_) live_ = rd_.packedRow(bits.data());
          read = read || live_;
          if (read) {
            sharePackedRow(plan, bits.data(), static_cast<std::int64_t>(bits.size()), v0, v1, w);
          } else {
            std::fill(w.shares.begin(), w.shares.end(), 0);
          }
          addShares(w, rowWeights.next());
        }
        finishWeighted(w);
        return;
      }
    }
    for (std::int64_t j = 0; j < span.spanRows && !stop_; ++j) {
      readRow();
      shareSourceRow(span, w);
      addShares(w, rowWeights.next());
    }
    finishWeighted(w);
  }

  // Rounding of the row edges can leave the last rows unfinished: they are made from what the sums hold.
  void finishWeighted(WeightedRows& w) {
    if (stop_ || (req_.abortCheck && req_.abortCheck(req_.abortData))) return;
    while (emitted_ < outH_) {
      for (int i = 0; i < outW_; ++i) finishPixel(w, w.cur.data() + static_cast<std::size_t>(i) * K_, i);
      const int before = emitted_;
      emit();
      if (emitted_ == before || stop_) break;
      std::fill(w.cur.begin(), w.cur.end(), 0);
    }
  }

  Reader& rd_;
  RasterScaleRequest req_;
  const ScaleShape shape_;
  int scaledW_ = 1, scaledH_ = 1;  // the whole scaled copy's size
  int outW_ = 0, outH_ = 0, nv_ = 1, K_ = 1;
  bool alpha_ = false, useTransfer_ = false;
  std::size_t outRowBytes_ = 0;

  RasterScaled result_;
  std::vector<std::uint8_t> colorRow_, alphaRow_;  // stream mode's output row
  std::vector<std::uint8_t> srcVals_, srcAlpha_;   // the source row
  std::vector<std::uint8_t> vals_, alphas_;        // the produced row
  int emitted_ = 0, abortCount_ = 0;
  bool stop_ = false, live_ = true;
};

template <class Reader>
RasterScaled scaleCore(Reader& rd, const RasterScaleRequest& req, const ScaleShape& sh) {
  return RowScaler<Reader>(rd, req, sh).run();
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
  std::vector<std::array<std::uint8_t, 8>> eightValues;  // one-bit samples: the values of each packed byte
  StreamRows(Stream& st, int w, int b, int oc, const std::uint8_t* lu)
      : s(st),
        srcW(w),
        bpc(b),
        outComps(oc),
        lookup(lu),
        raw(static_cast<std::size_t>((static_cast<std::int64_t>(w) * b + 7) / 8), 0),
        samples(static_cast<std::size_t>((w + 7) / 8) * 8, 0) {
    if (bpc != 1 || !lookup || outComps != 1) return;
    eightValues.resize(256);
    for (int byte = 0; byte < 256; ++byte)
      for (int j = 0; j < 8; ++j)
        eightValues[static_cast<std::size_t>(byte)][static_cast<std::size_t>(j)] = lookup[(byte >> (7 - j)) & 1];
  }
  bool skip(std::int64_t n, std::uint8_t*, std::uint8_t*) {
    skipRawRows(s, n, static_cast<std::int64_t>(raw.size()));
    return true;
  }
  // A short read leaves the samples as they were; the row is still made from them.
  bool row(std::uint8_t* vals, std::uint8_t*) {
    if (!eightValues.empty()) return oneBitRow(vals);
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
  // The values of clear and set bits when rows can be read packed: one-bit samples of one value each.
  std::optional<std::pair<int, int>> packedValues() const {
    if (eightValues.empty()) return std::nullopt;
    return std::pair<int, int>{lookup[0], lookup[1]};
  }
  // The next row's packed bits into bits; a short read leaves the bits of the row before.
  bool packedRow(std::uint8_t* bits) {
    if (s.getBlock(raw) < static_cast<int>(raw.size())) return false;
    std::memcpy(bits, raw.data(), raw.size());
    return true;
  }
  // The values of a one-bit row, a packed byte at a time; a short read leaves the values of the row before.
  bool oneBitRow(std::uint8_t* vals) {
    if (s.getBlock(raw) < static_cast<int>(raw.size())) return false;
    const int whole = srcW / 8;
    for (int i = 0; i < whole; ++i) std::memcpy(vals + 8 * i, eightValues[raw[static_cast<std::size_t>(i)]].data(), 8);
    if (srcW % 8) std::memcpy(vals + 8 * whole, eightValues[raw[static_cast<std::size_t>(whole)]].data(), srcW % 8);
    return true;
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
  bool skip(std::int64_t n, std::uint8_t*, std::uint8_t*) {
    skipRawRows(s, n, static_cast<std::int64_t>(colorBytes + alphaBytes));
    return true;
  }
  // Read straight into the row buffers, which keep the row before where a short read ends.
  bool row(std::uint8_t* vals, std::uint8_t* a) {
    bool got = s.getBlock(std::span(vals, colorBytes)) == static_cast<int>(colorBytes);
    if (alphaBytes == 0) return got;
    if (a) return s.getBlock(std::span(a, alphaBytes)) == static_cast<int>(alphaBytes) && got;
    got = s.discardChars(static_cast<std::int64_t>(alphaBytes)) == static_cast<std::int64_t>(alphaBytes) && got;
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
  CachedRows rows{stream, colorBytes, alphaBytes};
  RasterCMYKToRGB conv = nComps == 4 ? (cmykToRGB ? cmykToRGB : rasterPlainCMYKToRGB) : nullptr;
  return scaleCore(rows, req, ScaleShape{nComps, nComps == 1 ? 1 : 3, true, transfer, conv});
}
