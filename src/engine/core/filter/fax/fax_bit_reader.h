#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/filter/fax/byte_source.h"

// Reads the bits of coded bi-level data most significant first, looking ahead up to 24 bits. Past the end of the
// data a look answers the bits still held, padded with zeros; with none held it answers kEnd. A reader that fills
// with ones never ends: past the data it sees 1 bits.
class FaxBitReader {
 public:
  static constexpr int kEnd = -1;

  // chunk: bytes taken from the source at once; 1 for a source that must not be read beyond what is used.
  FaxBitReader(ByteSource& source, std::size_t chunk, bool fillWithOnes = false);

  void restart();
  int look(int n);
  void eat(int n) { held_ = n < held_ ? held_ - n : 0; }
  // Drops the unread bits of the byte being read, so that the next bit starts a byte.
  void alignToByte() { held_ -= held_ % 8; }
  // Bytes taken from the source whose bits are not all still held: the bytes used so far.
  std::size_t bytesUsed() const { return fetched_ - static_cast<std::size_t>(held_ / 8); }

 private:
  bool pullByte();

  ByteSource& source_;
  std::size_t chunk_;
  bool fillWithOnes_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t bufferPos_ = 0;
  std::size_t bufferEnd_ = 0;
  bool ended_ = false;
  std::uint64_t bits_ = 0;
  int held_ = 0;
  std::size_t fetched_ = 0;
};
