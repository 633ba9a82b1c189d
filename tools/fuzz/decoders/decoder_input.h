#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/stream/mem_stream.h"

// What every decoder target does with an input: decode it through a memory stream, once by character and once by
// blocks of a size taken from the input, and close the stream.

inline std::unique_ptr<MemStream> inputStream(std::span<const std::uint8_t> bytes) {
  return std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes.size()), Object::null());
}

inline void drain(Stream& str, std::size_t blockSize) {
  str.reset();
  for (int i = 0; i < (1 << 24) && str.getChar() != EOF; ++i) {
  }
  str.close();
  str.reset();
  std::vector<std::uint8_t> buf(blockSize == 0 ? 1 : blockSize);
  for (int i = 0; i < (1 << 16) && str.getBlock(buf) > 0; ++i) {
  }
  str.close();
}
