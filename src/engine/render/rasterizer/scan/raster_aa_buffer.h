#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// The antialiasing buffer: four rows of 4 × width sub-sample bits, one pixel row's 4 × 4 grid, leftmost sub-sample
// in the high bit. It remembers which bytes were written since it was last cleared, so a clear touches only those.
class RasterAABuffer {
 public:
  static constexpr int rows = 4;

  explicit RasterAABuffer(int pixelWidth)
      : bitWidth_(4 * pixelWidth), rowBytes_((bitWidth_ + 7) >> 3), bits_(static_cast<std::size_t>(rowBytes_) * rows) {}

  int bitWidth() const { return bitWidth_; }
  int rowBytes() const { return rowBytes_; }
  std::uint8_t* row(int i) { return bits_.data() + static_cast<std::size_t>(i) * rowBytes_; }
  const std::uint8_t* row(int i) const { return bits_.data() + static_cast<std::size_t>(i) * rowBytes_; }

  // Sets the bits a .. b − 1 of row i; the caller limits a and b to 0 .. bitWidth.
  void setBits(int i, int a, int b) {
    if (a >= b) return;
    touch(a, b);
    writeBits(row(i), a, b, true);
  }
  // Clears the bits a .. b − 1 of row i, limited to the buffer.
  void clearBits(int i, int a, int b) {
    a = std::max(a, 0);
    b = std::min(b, bitWidth_);
    if (a >= b) return;
    writeBits(row(i), a, b, false);
  }
  // Sets every bit of all four rows from a to b − 1.
  void setAll(int a, int b) {
    a = std::max(a, 0);
    b = std::min(b, bitWidth_);
    for (int i = 0; i < rows; ++i) setBits(i, a, b);
  }
  // Zeroes what was written since the last clear.
  void clearTouched() {
    if (touchedLo_ < touchedHi_) {
      for (int i = 0; i < rows; ++i)
        std::memset(row(i) + touchedLo_, 0, static_cast<std::size_t>(touchedHi_ - touchedLo_));
    }
    touchedLo_ = rowBytes_;
    touchedHi_ = 0;
  }

 private:
  void touch(int a, int b) {
    touchedLo_ = std::min(touchedLo_, a >> 3);
    touchedHi_ = std::max(touchedHi_, (b + 7) >> 3);
  }
  static void writeBits(std::uint8_t* p, int a, int b, bool set) {
    const int byteA = a >> 3;
    const int byteB = (b - 1) >> 3;
    const std::uint8_t headMask = static_cast<std::uint8_t>(0xff >> (a & 7));
    const std::uint8_t tailMask = static_cast<std::uint8_t>(0xff << (7 - ((b - 1) & 7)));
    auto apply = [&](int k, std::uint8_t mask) { p[k] = set ? (p[k] | mask) : (p[k] & ~mask); };
    if (byteA == byteB) {
      apply(byteA, headMask & tailMask);
      return;
    }
    apply(byteA, headMask);
    if (byteB > byteA + 1) std::memset(p + byteA + 1, set ? 0xff : 0, static_cast<std::size_t>(byteB - byteA - 1));
    apply(byteB, tailMask);
  }

  int bitWidth_;
  int rowBytes_;
  std::vector<std::uint8_t> bits_;
  int touchedLo_ = std::numeric_limits<int>::max();
  int touchedHi_ = 0;
};
