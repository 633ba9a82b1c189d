/*
 * Serves characters from a ring that reset fills from the source; until then it holds EOF.
 */
#include "engine/core/filter/buf/buf_stream.h"

#include <algorithm>

// At least one slot, since readChar takes head_ modulo the size.
BufStream::BufStream(std::unique_ptr<Stream> source, int bufSize)
    : FilterStream(std::move(source)), ahead_(static_cast<std::size_t>(std::max(bufSize, 1)), EOF) {}

std::unique_ptr<Stream> BufStream::copy() const {
  return std::make_unique<BufStream>(copySource(), static_cast<int>(ahead_.size()));
}

void BufStream::reset() {
  FilterStream::reset();
  head_ = 0;
  for (int& c : ahead_) c = source().getChar();
}

int BufStream::readChar() {
  const int c = ahead_[head_];
  // The freed slot takes the newest character: with three slots and "ABCD", reading A leaves B, C,
  // D.
  ahead_[head_] = source().getChar();
  head_ = (head_ + 1) % ahead_.size();
  return c;
}

std::size_t BufStream::readBlock(std::span<std::uint8_t> out) {
  std::size_t n = 0;
  for (int c; n < out.size() && (c = readChar()) != EOF;) out[n++] = static_cast<std::uint8_t>(c);
  return n;
}
