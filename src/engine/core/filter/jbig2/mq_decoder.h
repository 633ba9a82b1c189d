#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/filter/jbig2/jbig2_cursor.h"

namespace mq_detail {
// ITU-T T.88, table E.1: probability estimate, next state after the more and the less probable symbol, and whether
// the less probable symbol swaps the sense of the more probable one.
struct MqQeState {
  std::uint16_t qe;
  std::uint8_t nextMps;
  std::uint8_t nextLps;
  std::uint8_t swap;
};

inline constexpr MqQeState kMqStates[47] = {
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

// Per context value (state index << 1 | more probable symbol): the state's estimate, and the context values after
// a more probable and after a less probable symbol, the swap of the sense applied.
struct MqTransition {
  std::uint16_t qe;
  std::uint8_t afterMps;
  std::uint8_t afterLps;
};

constexpr std::array<MqTransition, 94> makeMqTransitions() {
  std::array<MqTransition, 94> table{};
  for (int cx = 0; cx < 94; ++cx) {
    const MqQeState& state = kMqStates[cx >> 1];
    const int mps = cx & 1;
    const int lpsSense = state.swap ? 1 - mps : mps;
    table[static_cast<std::size_t>(cx)] = {state.qe, static_cast<std::uint8_t>(state.nextMps << 1 | mps),
                                           static_cast<std::uint8_t>(state.nextLps << 1 | lpsSense)};
  }
  return table;
}

inline constexpr std::array<MqTransition, 94> kMqTransitions = makeMqTransitions();

}  // namespace mq_detail

// The adaptive contexts of arithmetic decoding: per context, (state index << 1) | more probable symbol.
using MqContexts = std::vector<std::uint8_t>;

// The arithmetic decoder of bi-level coding (ITU-T T.88, annex E), with the integer and symbol-ID procedures of
// annex A. Reads from the cursor; past the data it sees 0xFF bytes.
class MqDecoder {
 public:
  // Reads past the data beyond this many bytes mean the data is damaged: callers stop decoding.
  static constexpr std::uint64_t kMaxOverrun = 32;

  void start(Jbig2Cursor& cursor);
  int decodeBit(MqContexts& contexts, std::uint32_t context);
  // The integer procedure (annex A.2) over 512 contexts; nothing for the out-of-band value.
  std::optional<std::int32_t> decodeInt(MqContexts& contexts);
  // The symbol-ID procedure (annex A.3) over 2^(codeLength + 1) contexts.
  std::uint32_t decodeIaid(int codeLength, MqContexts& contexts);
  bool exhausted() const { return cursor_ && cursor_->overrun() > kMaxOverrun; }

 private:
  void byteIn();

  Jbig2Cursor* cursor_ = nullptr;
  std::uint32_t c_ = 0;
  std::uint32_t a_ = 0;
  int ct_ = 0;
};

// Inline: generic regions call it once per pixel.
inline int MqDecoder::decodeBit(MqContexts& contexts, std::uint32_t context) {
  std::uint8_t& cx = contexts[context];
  const mq_detail::MqTransition& t = mq_detail::kMqTransitions[cx];
  const int mps = cx & 1;
  int decision;
  a_ -= t.qe;
  if ((c_ >> 16) < a_) {
    if (a_ & 0x8000) return mps;
    // The more probable path, with the conditional exchange.
    if (a_ < t.qe) {
      decision = 1 - mps;
      cx = t.afterLps;
    } else {
      decision = mps;
      cx = t.afterMps;
    }
  } else {
    c_ -= a_ << 16;
    if (a_ < t.qe) {
      decision = mps;
      cx = t.afterMps;
    } else {
      decision = 1 - mps;
      cx = t.afterLps;
    }
    a_ = t.qe;
  }
  // Renormalises: in one shift while the bits held last, else a bit at a time with bytes taken in between.
  const int shift = std::countl_zero(static_cast<std::uint16_t>(a_));
  if (shift <= ct_) {
    a_ <<= shift;
    c_ <<= shift;
    ct_ -= shift;
    return decision;
  }
  do {
    if (ct_ == 0) byteIn();
    a_ <<= 1;
    c_ <<= 1;
    --ct_;
  } while (!(a_ & 0x8000));
  return decision;
}
