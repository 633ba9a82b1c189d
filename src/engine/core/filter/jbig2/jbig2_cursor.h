#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The read position in the data of one segment. The decoders that share it may look past the end: they then see
// filler bytes, which count as overrun, so that the segment loop can tell that a segment used more than it had.
class Jbig2Cursor {
 public:
  explicit Jbig2Cursor(std::span<const std::uint8_t> data) : data_(data) {}

  std::span<const std::uint8_t> data() const { return data_; }
  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return data_.size() - pos_; }
  std::span<const std::uint8_t> rest() const { return data_.subspan(pos_); }
  // Bytes read, filler included.
  std::uint64_t used() const { return pos_ + overrun_; }
  std::uint64_t overrun() const { return overrun_; }

  void seek(std::size_t pos) { pos_ = pos < data_.size() ? pos : data_.size(); }
  void skip(std::size_t n) { seek(n < remaining() ? pos_ + n : data_.size()); }

  // The next byte, or fill counted as overrun past the end.
  std::uint8_t take(std::uint8_t fill) {
    if (pos_ < data_.size()) return data_[pos_++];
    ++overrun_;
    return fill;
  }
  std::uint8_t peek(std::size_t ahead, std::uint8_t fill) const {
    return pos_ + ahead < data_.size() ? data_[pos_ + ahead] : fill;
  }
  void countOverrun(std::uint64_t n) { overrun_ += n; }

  std::optional<std::uint32_t> readUnsigned(int bytes) {
    if (remaining() < static_cast<std::size_t>(bytes)) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | data_[pos_++];
    return value;
  }
  std::optional<std::uint8_t> readByte() {
    const auto v = readUnsigned(1);
    return v ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*v)) : std::nullopt;
  }
  std::optional<std::int8_t> readSignedByte() {
    const auto v = readUnsigned(1);
    return v ? std::optional<std::int8_t>(static_cast<std::int8_t>(*v)) : std::nullopt;
  }
  std::optional<std::int32_t> readSigned32() {
    const auto v = readUnsigned(4);
    return v ? std::optional<std::int32_t>(static_cast<std::int32_t>(*v)) : std::nullopt;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  std::uint64_t overrun_ = 0;
};
