#include "engine/core/filter/jbig2/mq_decoder.h"

namespace {

// ITU-T T.88, table E.1: probability estimate, next state after the more and the less probable symbol, and whether
// the less probable symbol swaps the sense of the more probable one.
struct QeState {
  std::uint16_t qe;
  std::uint8_t nextMps;
  std::uint8_t nextLps;
  std::uint8_t swap;
};

constexpr QeState kStates[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},  {0x0521, 5, 29, 0},
    {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},  {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0},
    {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0}, {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1},
    {0x5401, 16, 14, 0}, {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0}, {0x1C01, 25, 22, 0},
    {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0}, {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0},
    {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0}, {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0},
    {0x02A1, 36, 33, 0}, {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0}, {0x0005, 45, 42, 0},
    {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

}  // namespace

// The decoder keeps the code register as its complement (T.88, E.3), so bytes enter inverted.
void MqDecoder::start(Jbig2Cursor& cursor) {
  cursor_ = &cursor;
  c_ = static_cast<std::uint32_t>(cursor.peek(0, 0xFF) ^ 0xFF) << 16;
  byteIn();
  c_ <<= 7;
  ct_ -= 7;
  a_ = 0x8000;
}

// Takes the next byte; a 0xFF followed by a byte above 0x8F is a marker that ends the data and is not consumed.
void MqDecoder::byteIn() {
  const std::uint8_t b = cursor_->peek(0, 0xFF);
  if (b == 0xFF) {
    const std::uint8_t b1 = cursor_->peek(1, 0xFF);
    if (b1 > 0x8F) {
      if (cursor_->remaining() < 2) cursor_->countOverrun(1);
      ct_ = 8;
    } else {
      cursor_->take(0xFF);
      c_ += 0xFE00 - (static_cast<std::uint32_t>(b1) << 9);
      ct_ = 7;
    }
  } else {
    cursor_->take(0xFF);
    c_ += 0xFF00 - (static_cast<std::uint32_t>(cursor_->peek(0, 0xFF)) << 8);
    ct_ = 8;
  }
}

int MqDecoder::decodeBit(MqContexts& contexts, std::uint32_t context) {
  std::uint8_t& cx = contexts[context];
  const QeState& state = kStates[cx >> 1];
  int mps = cx & 1;
  int decision;
  a_ -= state.qe;
  if ((c_ >> 16) < a_) {
    if (a_ & 0x8000) return mps;
    // The more probable path, with the conditional exchange.
    if (a_ < state.qe) {
      decision = 1 - mps;
      if (state.swap) mps = 1 - mps;
      cx = static_cast<std::uint8_t>(state.nextLps << 1 | mps);
    } else {
      decision = mps;
      cx = static_cast<std::uint8_t>(state.nextMps << 1 | mps);
    }
  } else {
    c_ -= a_ << 16;
    if (a_ < state.qe) {
      a_ = state.qe;
      decision = mps;
      cx = static_cast<std::uint8_t>(state.nextMps << 1 | mps);
    } else {
      a_ = state.qe;
      decision = 1 - mps;
      if (state.swap) mps = 1 - mps;
      cx = static_cast<std::uint8_t>(state.nextLps << 1 | mps);
    }
  }
  do {
    if (ct_ == 0) byteIn();
    a_ <<= 1;
    c_ <<= 1;
    --ct_;
  } while (!(a_ & 0x8000));
  return decision;
}

std::optional<std::int32_t> MqDecoder::decodeInt(MqContexts& contexts) {
  std::uint32_t prev = 1;
  const auto bit = [&] {
    const int d = decodeBit(contexts, prev);
    prev = prev < 256 ? (prev << 1 | static_cast<std::uint32_t>(d))
                      : (((prev << 1 | static_cast<std::uint32_t>(d)) & 511) | 256);
    return d;
  };
  const int sign = bit();
  int bits;
  std::int64_t offset;
  if (!bit()) {
    bits = 2, offset = 0;
  } else if (!bit()) {
    bits = 4, offset = 4;
  } else if (!bit()) {
    bits = 6, offset = 20;
  } else if (!bit()) {
    bits = 8, offset = 84;
  } else if (!bit()) {
    bits = 12, offset = 340;
  } else {
    bits = 32, offset = 4436;
  }
  std::uint64_t value = 0;
  for (int i = 0; i < bits; ++i) value = value << 1 | static_cast<std::uint64_t>(bit());
  const std::int64_t magnitude = offset + static_cast<std::int64_t>(value);
  if (sign && magnitude == 0) return std::nullopt;
  const std::int64_t result = sign ? -magnitude : magnitude;
  if (result > INT32_MAX || result < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(result);
}

std::uint32_t MqDecoder::decodeIaid(int codeLength, MqContexts& contexts) {
  std::uint32_t prev = 1;
  for (int i = 0; i < codeLength; ++i) prev = prev << 1 | static_cast<std::uint32_t>(decodeBit(contexts, prev));
  return prev - (std::uint32_t{1} << codeLength);
}
