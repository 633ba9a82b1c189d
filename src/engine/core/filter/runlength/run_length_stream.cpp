/*
 * Expands runs into a reused buffer and publishes it as the stream window, until the end marker or
 * the end of the source sets eof_, which holds until reset.
 */
#include "engine/core/filter/runlength/run_length_stream.h"

#include <cstring>

void RunLengthStream::reset() {
  FilterStream::reset();
  eof_ = false;
}

bool RunLengthStream::fillBuffer() {
  if (!buffer_) buffer_ = std::make_unique<std::uint8_t[]>(kBufferSize);
  std::uint8_t* out = buffer_.get();
  std::size_t n = 0;
  // A run fills at most 128 bytes, so one is started only while that much room is left.
  while (n + 128 <= kBufferSize && !eof_) {
    const int length = source().getChar();
    if (length == 0x80 || length == EOF) {
      eof_ = true;
    } else if (length < 0x80) {
      // A source that ends inside a run gives 0xff for each missing byte.
      const auto count = static_cast<std::size_t>(length) + 1;
      const auto got = static_cast<std::size_t>(source().getBlock(std::span(out + n, count)));
      std::memset(out + n + got, 0xff, count - got);
      n += count;
    } else {
      // Length 129 gives 128 copies, 255 gives 2.
      const int count = 257 - length;
      std::memset(out + n, static_cast<std::uint8_t>(source().getChar()), static_cast<std::size_t>(count));
      n += static_cast<std::size_t>(count);
    }
  }
  setWindow(out, out + n);
  return n > 0;
}
