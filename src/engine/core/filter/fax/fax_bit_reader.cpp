/*
 * Keeps the unread bits in the low held_ bits of a 64-bit accumulator, refilled a byte at a time
 * from a chunk buffer; look peeks without consuming, and eat only lowers held_.
 */
#include "engine/core/filter/fax/fax_bit_reader.h"

#include <algorithm>
#include <span>

FaxBitReader::FaxBitReader(ByteSource& source, std::size_t chunk, bool fillWithOnes)
    : source_(source), chunk_(std::clamp<std::size_t>(chunk, 1, 4096)), fillWithOnes_(fillWithOnes) {}

void FaxBitReader::restart() {
  bufferPos_ = bufferEnd_ = 0;
  ended_ = false;
  bits_ = 0;
  held_ = 0;
  fetched_ = 0;
}

bool FaxBitReader::pullByte() {
  if (bufferPos_ == bufferEnd_) {
    if (ended_) return false;
    bufferPos_ = 0;
    bufferEnd_ = source_.read(std::span(buffer_.data(), chunk_));
    if (bufferEnd_ == 0) {
      ended_ = true;
      return false;
    }
  }
  // Used bits move up and off the top; the masks in look hide them until then.
  bits_ = (bits_ << 8) | buffer_[bufferPos_++];
  held_ += 8;
  ++fetched_;
  return true;
}

int FaxBitReader::look(int n) {
  while (held_ < n) {
    if (!pullByte()) {
      if (held_ == 0 && !fillWithOnes_) return kEnd;
      // With the bits 101 held and n = 5 the answer is 10100, or 10111 when filling with ones.
      const std::uint64_t fill = fillWithOnes_ ? (std::uint64_t{1} << (n - held_)) - 1 : 0;
      const std::uint64_t value = ((bits_ << (n - held_)) | fill) & ((std::uint64_t{1} << n) - 1);
      return static_cast<int>(value);
    }
  }
  return static_cast<int>((bits_ >> (held_ - n)) & ((std::uint64_t{1} << n) - 1));
}
