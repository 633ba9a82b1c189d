#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/stream/mem_stream.h"

// What every decoder target does with an input: decode it through a memory stream, once by character and once by
// blocks of a size taken from the input, and close the stream. Each pass stops after 4 MiB, so that an image that
// claims a huge size does not slow the fuzzer down.

inline std::unique_ptr<MemStream> inputStream(std::span<const std::uint8_t> bytes) {
  return std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes.size()), Object::null());
}

inline void drain(Stream& str, std::size_t blockSize) {
  str.reset();
  constexpr std::size_t kPassBytes = 1 << 22;
  for (std::size_t i = 0; i < kPassBytes && str.getChar() != EOF; ++i) {
  }
  str.close();
  str.reset();
  std::vector<std::uint8_t> buf(blockSize == 0 ? 1 : blockSize);
  for (std::size_t done = 0; done < kPassBytes;) {
    const int n = str.getBlock(buf);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  str.close();
}
