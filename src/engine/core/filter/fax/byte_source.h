#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Where a decoder's input comes from: a block at a time, so that the decoding core runs over a filter chain or
// over bytes in memory alike.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills the start of out and answers how many bytes it filled; 0 means the data has ended.
  virtual std::size_t read(std::span<std::uint8_t> out) = 0;
};

// The bytes of a span, read once from its start.
class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t read(std::span<std::uint8_t> out) override;
  // Bytes handed out so far.
  std::size_t consumed() const { return pos_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};
