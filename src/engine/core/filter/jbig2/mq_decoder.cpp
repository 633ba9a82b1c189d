/*
 * Turns arithmetic-coded bytes into integers and symbol IDs. start loads the code register and
 * must run before any decoding; byteIn refills it, and both number procedures are loops over
 * decodeBit whose context is the bits read so far behind a leading 1.
 */
#include "engine/core/filter/jbig2/mq_decoder.h"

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
      // Nothing is consumed at a marker, so past the end the overrun is counted here; without it
      // exhausted() would stay false on the 0xFF padding.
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

// Reads a sign, a prefix that picks the range, then the value bits. Bits 1, 10, 0101 give sign 1,
// offset 4 and value 5, so -9. A negative zero is the out-of-band value.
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
  // Removes the leading 1: bits 101 leave prev at 13, and 13 - 8 is ID 5.
  return prev - (std::uint32_t{1} << codeLength);
}
