/*
 * Rebuilds rows whose bytes were stored as differences from neighbouring pixels. make turns away
 * unusable dimensions; nextRow then pulls one row from the source, undoes its prediction in place
 * and returns a view into its own storage. Two row buffers swap roles after each row, which keeps
 * the row above at hand. Each starts with a pad one pixel wide, so the first pixel needs no
 * special case when its left neighbour is read.
 */
#include "engine/core/filter/predictor/row_predictor.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/checked_size.h"

namespace {

constexpr int kTiff = 2;
constexpr int kPngFirst = 10;

// A row's tag byte plus kPngFirst: tag 1 selects kPngSub, tag 4 kPngPaeth.
enum PngFilter { kPngSub = 11, kPngUp = 12, kPngAverage = 13, kPngPaeth = 14 };

// Picks the neighbour closest to left + up - upLeft, ties going to left, then up. For left 10, up
// 20 and upLeft 12 the estimate is 18, the distances are 8, 2 and 6, and up wins.
std::uint8_t paeth(int left, int up, int upLeft) {
  const int p = left + up - upLeft;
  const int pa = std::abs(p - left);
  const int pb = std::abs(p - up);
  const int pc = std::abs(p - upLeft);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(left);
  if (pb <= pc) return static_cast<std::uint8_t>(up);
  return static_cast<std::uint8_t>(upLeft);
}

}  // namespace

std::unique_ptr<RowPredictor> RowPredictor::make(PredictorSource& source, int predictor, int width, int nComps,
                                                 int nBits) {
  // The limit of 32 components matches the previous array in undoTiffPacked, and the width test
  // keeps width times nComps within an int.
  if (width <= 0 || nComps <= 0 || nBits <= 0 || nComps > 32 || nBits > 16 || width >= INT_MAX / nComps) {
    return nullptr;
  }
  const std::int64_t nVals = std::int64_t{width} * nComps;
  if (nVals >= 2147483640 / nBits) return nullptr;
  return std::unique_ptr<RowPredictor>(new RowPredictor(source, predictor, width, nComps, nBits));
}

RowPredictor::RowPredictor(PredictorSource& source, int predictor, int width, int nComps, int nBits)
    : source_(source), predictor_(predictor), nComps_(nComps), nBits_(nBits), nVals_(std::int64_t{width} * nComps) {
  // Rounded up to whole bytes, the distance at which the PNG filters look left: three 8-bit
  // components give 3, one 1-bit component gives 1. Ten pixels of the former make rowBytes_ 30 +
  // 3.
  pixBytes_ = static_cast<std::size_t>((nComps * nBits + 7) / 8);
  if (pixBytes_ == 0) pixBytes_ = 1;
  rowBytes_ = static_cast<std::size_t>((nVals_ * nBits + 7) / 8) + pixBytes_;
}

void RowPredictor::reset() {
  started_ = false;
  curIsFirst_ = true;
  if (!rows_.empty()) std::memset(rows_.data(), 0, rows_.size());
}

std::span<const std::uint8_t> RowPredictor::nextRow() {
  if (!started_) {
    // Set before the attempt, so a failed allocation is not repeated until reset.
    started_ = true;
    // Both rows at once, so a row too large to hold fails only this stream.
    if (rows_.empty() && !checkedResize(rows_, static_cast<std::int64_t>(rowBytes_) * 2)) return {};
  }
  if (rows_.empty()) return {};
  // While curIsFirst_ is true the current row is the second half of rows_, and the first half
  // holds the row before it.
  std::uint8_t* cur = rows_.data() + (curIsFirst_ ? rowBytes_ : 0);
  const std::uint8_t* prev = rows_.data() + (curIsFirst_ ? 0 : rowBytes_);

  int filter = predictor_;
  // Each PNG row brings its own tag, which alone picks the filter; the predictor number only says
  // that tags are present.
  if (predictor_ >= kPngFirst) {
    std::uint8_t tag;
    if (source_.readRaw(std::span(&tag, 1)) == 0) return {};
    filter = tag + kPngFirst;
  }
  const std::size_t want = rowBytes_ - pixBytes_;
  // Reading starts behind the pad, which therefore keeps its zeros.
  const std::size_t got = source_.readRaw(std::span(cur + pixBytes_, want));
  if (got == 0) return {};
  undoPng(filter, cur, prev, got);
  // A row cut short keeps the rest of the row before it.
  if (got < want) std::memcpy(cur + pixBytes_ + got, prev + pixBytes_ + got, want - got);
  if (predictor_ == kTiff) undoTiff(cur);

  // Swapped only after a row is rebuilt, so that it serves as prev in the next call.
  curIsFirst_ = !curIsFirst_;
  return {cur + pixBytes_, want};
}

void RowPredictor::undoPng(int filter, std::uint8_t* cur, const std::uint8_t* prev, std::size_t count) const {
  // The loops run left to right because cur[i - pb] must already be rebuilt. Sums wrap at a byte:
  // 250 + 10 gives 4.
  const std::size_t pb = pixBytes_;
  const std::size_t end = pb + count;
  switch (filter) {
    case kPngSub:
      for (std::size_t i = pb; i < end; ++i) cur[i] = static_cast<std::uint8_t>(cur[i] + cur[i - pb]);
      break;
    case kPngUp:
      for (std::size_t i = pb; i < end; ++i) cur[i] = static_cast<std::uint8_t>(cur[i] + prev[i]);
      break;
    // The two neighbours are added as ints, so their sum keeps its carry: 200 and 101 average to
    // 150.
    case kPngAverage:
      for (std::size_t i = pb; i < end; ++i)
        cur[i] = static_cast<std::uint8_t>(cur[i] + ((cur[i - pb] + prev[i]) >> 1));
      break;
    case kPngPaeth:
      for (std::size_t i = pb; i < end; ++i)
        cur[i] = static_cast<std::uint8_t>(cur[i] + paeth(cur[i - pb], prev[i], prev[i - pb]));
      break;
    default:  // None, a tag above 4, or a predictor below 10: the bytes stand as they came
      break;
  }
}

void RowPredictor::undoTiff(std::uint8_t* cur) const {
  const std::size_t start = pixBytes_;
  if (nBits_ == 8) {
    const auto step = static_cast<std::size_t>(nComps_);
    // At 8 bits step equals the pad width, so the first pixel adds zeros.
    for (std::size_t i = start; i < rowBytes_; ++i) cur[i] = static_cast<std::uint8_t>(cur[i] + cur[i - step]);
  } else if (nBits_ == 16) {
    const auto step = 2 * static_cast<std::size_t>(nComps_);
    for (std::size_t i = start; i + 1 < rowBytes_; i += 2) {
      // Added as whole big-endian values so that a carry crosses the bytes: 0x00ff + 0x0001 gives
      // 0x0100. A carry out of 16 bits is dropped.
      const unsigned sum = ((cur[i] << 8) | cur[i + 1]) + ((cur[i - step] << 8) | cur[i - step + 1]);
      cur[i] = static_cast<std::uint8_t>(sum >> 8);
      cur[i + 1] = static_cast<std::uint8_t>(sum);
    }
  } else {
    undoTiffPacked(cur);
  }
}

// Samples narrower or wider than a byte: unpacked most significant bit first, each added to the same component of
// the pixel before it, and packed back in place. The last partial byte keeps its spare low bits.
void RowPredictor::undoTiffPacked(std::uint8_t* cur) const {
  // Sums wrap at the sample width: with 4 bits, 9 + 10 gives 3.
  const std::uint32_t mask = (1u << nBits_) - 1;
  std::uint32_t previous[32] = {};
  std::uint32_t inBuf = 0, outBuf = 0;
  int inBits = 0, outBits = 0;
  std::size_t in = pixBytes_, out = pixBytes_;
  int comp = 0;
  for (std::int64_t i = 0; i < nVals_; ++i) {
    while (inBits < nBits_) {
      inBuf = (inBuf << 8) | cur[in++];
      inBits += 8;
    }
    inBits -= nBits_;
    const std::uint32_t sample = ((inBuf >> inBits) + previous[comp]) & mask;
    inBuf &= (1u << inBits) - 1;
    previous[comp] = sample;
    if (++comp == nComps_) comp = 0;
    outBuf = (outBuf << nBits_) | sample;
    outBits += nBits_;
    // Writing in place works because out never overtakes in: a sample's bits are read before they
    // are written.
    while (outBits >= 8) {
      outBits -= 8;
      cur[out++] = static_cast<std::uint8_t>(outBuf >> outBits);
    }
    outBuf &= (1u << outBits) - 1;
  }
  if (outBits > 0) {
    const std::uint32_t spare = (1u << (8 - outBits)) - 1;
    cur[out] = static_cast<std::uint8_t>((outBuf << (8 - outBits)) | (cur[out] & spare));
  }
}
