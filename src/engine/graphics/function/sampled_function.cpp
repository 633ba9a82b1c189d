/*
 * Evaluates a function given as a table of samples on a grid, by linear interpolation between the
 * grid points around the input. parse checks the dictionary, decodes the whole stream once into
 * samples_ as fractions from 0 to 1, and precomputes the input factors and the offsets of a cell's
 * corners. transform goes through last_ to evaluate, which maps each input onto the grid, blends
 * the corners and maps the result to the output range. evaluate checks no table index itself and
 * relies on the limits that parse enforces.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/base/error.h"
#include "engine/core/stream/stream.h"
#include "engine/graphics/function/function_types.h"

namespace {

// Bounds the 2^m entries of the corner table and of evaluate's buffer: 16 inputs already mean
// 65536 corners per output.
constexpr int maxSampledInputs = 16;
// More samples than this would be a table no real function needs; refusing it bounds the allocation.
constexpr std::int64_t maxSampleCount = std::int64_t{1} << 26;

// Reads samples of any width from 1 to 32 bits, most significant bit first. Past the stream's end every bit is
// set, as reading the end-of-data value gives.
class SampleReader {
 public:
  SampleReader(Stream& stream, int bits) : stream_(stream), bits_(bits) {}

  std::uint32_t next() {
    if (bits_ == 8) return byte();
    if (bits_ == 16) return (byte() << 8) | byte();
    if (bits_ == 32) return (byte() << 24) | (byte() << 16) | (byte() << 8) | byte();
    // A sample may straddle bytes, so unread bits stay in the low count_ bits of buf_ for the next
    // call. With 12 bits, the first call reads two bytes and keeps 4 bits, and the second needs
    // only one more byte.
    while (count_ < bits_) {
      buf_ = (buf_ << 8) | byte();
      count_ += 8;
    }
    // Bits already handed out still sit above the unread ones, and the mask cuts them off. The
    // shift by bits_ stays in range because a width of 32 has returned earlier.
    std::uint32_t value = static_cast<std::uint32_t>(buf_ >> (count_ - bits_)) & ((1u << bits_) - 1);
    count_ -= bits_;
    return value;
  }

 private:
  std::uint32_t byte() {
    int c = stream_.getChar();
    return c == EOF ? 0xffu : static_cast<std::uint32_t>(c);
  }

  Stream& stream_;
  int bits_;
  std::uint64_t buf_ = 0;
  int count_ = 0;
};

// Pair i comes from entries 2i and 2i + 1. The caller checks the array's length first; on false,
// out may be partly filled.
bool readPairs(const Object& arr, int count, std::array<std::array<double, 2>, Function::maxArgs>& out,
               std::string_view what) {
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < 2; ++j) {
      Object item = arr.arrayGet(2 * i + j);
      if (!item.isNum()) {
        error(errSyntaxError, -1, "Illegal value in function {0:s} array", what);
        return false;
      }
      out[i][j] = item.getNum();
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<Function> SampledFunction::parse(const Object& obj, const Dict& dict) {
  auto func = std::make_shared<SampledFunction>();
  if (!func->init(dict)) return nullptr;
  if (!func->hasRange_) {
    error(errSyntaxError, -1, "Type 0 function is missing range");
    return nullptr;
  }
  const int m = func->m_, n = func->n_;
  if (m > maxSampledInputs) {
    error(errSyntaxError, -1, "Sampled functions with more than {0:d} inputs are unsupported", maxSampledInputs);
    return nullptr;
  }
  if (!obj.isStream()) {
    error(errSyntaxError, -1, "Type 0 function isn't a stream");
    return nullptr;
  }
  Object size = dict.lookup("Size");
  if (!size.isArray() || size.arrayGetLength() != m) {
    error(errSyntaxError, -1, "Function has missing or invalid size array");
    return nullptr;
  }
  std::int64_t count = n;
  for (int i = 0; i < m; ++i) {
    Object item = size.arrayGet(i);
    if (!item.isInt()) {
      error(errSyntaxError, -1, "Illegal value in function size array");
      return nullptr;
    }
    if (item.getInt() <= 0) {
      error(errSyntaxError, -1, "Illegal non-positive value in function size array");
      return nullptr;
    }
    func->sampleSize_[i] = item.getInt();
    count *= item.getInt();
    // Tested after each factor, so the product can't overflow: count is at most 2^26 before it is
    // multiplied by the next int.
    if (count > maxSampleCount) {
      error(errSyntaxError, -1, "Function has missing or invalid size array");
      return nullptr;
    }
  }
  // Corner offsets: from a sample point to the 2^m corners of its cell.
  func->idxOffset_.assign(std::size_t{1} << m, 0);
  // Bit j of corner tells whether the corner lies one step up in input j, and the first input
  // varies fastest in the table. Sizes 3 and 4 with n = 2 give strides 1 and 3 and the offsets 0,
  // 2, 6 and 8. An input with a single sample has no next point, so both of its corners share that
  // sample.
  for (std::size_t corner = 0; corner < func->idxOffset_.size(); ++corner) {
    std::int64_t offset = 0, stride = 1;
    for (int j = 0; j < m; ++j) {
      if (((corner >> j) & 1) && func->sampleSize_[j] > 1) offset += stride;
      stride *= func->sampleSize_[j];
    }
    func->idxOffset_[corner] = static_cast<int>(offset * n);
  }
  Object bps = dict.lookup("BitsPerSample");
  if (!bps.isInt() || bps.getInt() < 1 || bps.getInt() > 32) {
    error(errSyntaxError, -1, "Function has missing or invalid BitsPerSample");
    return nullptr;
  }
  const int bits = bps.getInt();
  const double sampleMul = 1.0 / (std::ldexp(1.0, bits) - 1);
  Object encode = dict.lookup("Encode");
  // A missing or wrongly sized Encode falls back to the whole grid, but one of the right size with
  // a non-numeric entry fails the parse. Decode below works the same way, with the range as its
  // default.
  if (encode.isArray() && encode.arrayGetLength() == 2 * m) {
    if (!readPairs(encode, m, func->encode_, "encode")) return nullptr;
  } else {
    for (int i = 0; i < m; ++i) func->encode_[i] = {0, static_cast<double>(func->sampleSize_[i] - 1)};
  }
  for (int i = 0; i < m; ++i) {
    double width = func->domain_[i][1] - func->domain_[i][0];
    // An empty domain interval gets the factor 0, which avoids dividing by zero and sends the
    // input to the start of its encode pair.
    func->inputMul_[i] = width == 0 ? 0 : (func->encode_[i][1] - func->encode_[i][0]) / width;
  }
  Object decode = dict.lookup("Decode");
  if (decode.isArray() && decode.arrayGetLength() == 2 * n) {
    if (!readPairs(decode, n, func->decode_, "decode")) return nullptr;
  } else {
    for (int i = 0; i < n; ++i) func->decode_[i] = func->range_[i];
  }
  Stream* stream = obj.getStream();
  stream->reset();
  SampleReader reader(*stream, bits);
  func->samples_.resize(static_cast<std::size_t>(count));
  for (double& sample : func->samples_) sample = reader.next() * sampleMul;
  stream->close();
  func->ok_ = true;
  func->evaluateAtDomainMinima();
  return func;
}

void SampledFunction::transform(const double* in, double* out) const {
  last_.transform(in, m_, out, n_, [this](const double* x, double* y) { evaluate(x, y); });
}

void SampledFunction::evaluate(const double* in, double* out) const {
  double f0[maxArgs], f1[maxArgs];
  std::int64_t idx = 0, stride = 1;
  for (int i = 0; i < m_; ++i) {
    double x = (in[i] - domain_[i][0]) * inputMul_[i] + encode_[i][0];
    // The negated test also turns NaN into 0, which x < 0 would let through to the integer cast.
    if (!(x >= 0)) {
      x = 0;
    } else if (x > sampleSize_[i] - 1) {
      x = sampleSize_[i] - 1;
    }
    int e = static_cast<int>(x);
    // On the upper edge the cell moves back by one so that its upper corner is still in the table.
    // With 5 samples, x = 2.4 gives e = 2 and f1 = 0.4, while x = 4 gives e = 3 and f1 = 1.
    if (e == sampleSize_[i] - 1 && sampleSize_[i] > 1) e = sampleSize_[i] - 2;
    f1[i] = x - e;
    f0[i] = 1 - f1[i];
    idx += e * stride;
    stride *= sampleSize_[i];
  }
  idx *= n_;
  // Each thread interpolates in a buffer of its own.
  thread_local std::vector<double> buffer;
  const std::size_t corners = idxOffset_.size();
  if (buffer.size() < corners) buffer.resize(corners);
  for (int i = 0; i < n_; ++i) {
    for (std::size_t j = 0; j < corners; ++j) buffer[j] = samples_[idx + i + idxOffset_[j]];
    std::size_t live = corners;
    for (int j = 0; j < m_; ++j) {
      // Neighbours differ only in input j, so each pass blends pairs and halves the live entries:
      // 4 corners become 2, then 1. Working in place is possible because k >> 1 never reaches a
      // pair that is still to be read.
      for (std::size_t k = 0; k < live; k += 2) buffer[k >> 1] = f0[j] * buffer[k] + f1[j] * buffer[k + 1];
      live >>= 1;
    }
    // The blend is a fraction of the decode interval: 0.75 in -1 to 1 gives 0.5. The clamp follows
    // because Decode may reach beyond the range.
    double r = decode_[i][0] + buffer[0] * (decode_[i][1] - decode_[i][0]);
    out[i] = r < range_[i][0] ? range_[i][0] : r > range_[i][1] ? range_[i][1] : r;
  }
}
