#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/filter/jbig2/jbig2_cursor.h"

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
