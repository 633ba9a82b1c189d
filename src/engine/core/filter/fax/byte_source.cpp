/*
 * Hands out a span's bytes in order, cutting the last read short, then answering 0.
 */
#include "engine/core/filter/fax/byte_source.h"

#include <algorithm>

std::size_t SpanSource::read(std::span<std::uint8_t> out) {
  const std::size_t n = std::min(out.size(), bytes_.size() - pos_);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), n, out.begin());
  pos_ += n;
  return n;
}
