/*
 * Stores bi-level images as rows of packed bytes and fills, draws, grows and cuts them a byte at a
 * time. combine and slice both read their source through bitsAt, which yields eight pixels from
 * any start, so positions need no byte alignment. make and grow hold the size within kMaxBytes.
 * Bits after a row's last pixel stay 0: the operations here that could set them mask or clear
 * them.
 */
#include "engine/core/filter/jbig2/jbig2_bitmap.h"

#include <algorithm>
#include <cstring>

namespace {

// The 8 pixels of a row that start at pixel `bit` (which may be negative); pixels outside [0, width) are 0.
std::uint8_t bitsAt(const std::uint8_t* row, std::int64_t bit, int width) {
  const std::int64_t bytes = (width + 7) / 8;
  const std::int64_t index = bit >> 3;  // rounds toward minus infinity
  const int shift = static_cast<int>(bit & 7);
  const unsigned hi = index >= 0 && index < bytes ? row[index] : 0;
  const unsigned lo = index + 1 >= 0 && index + 1 < bytes ? row[index + 1] : 0;
  // The two bytes form a window that is shifted left, and the cast drops what leaves at the top.
  // With bit 5, the last three pixels of hi precede the first five of lo. With bit -3, index is -1
  // and shift 5, so three zeros precede the row's first five pixels.
  std::uint8_t value = static_cast<std::uint8_t>(((hi << 8 | lo) << shift) >> 8);
  // For width 10 and bit 5, five pixels remain and the mask is 0xF8.
  if (bit + 8 > width) value &= static_cast<std::uint8_t>(width - bit <= 0 ? 0 : 0xFF << (8 - (width - bit)));
  return value;
}

std::uint8_t apply(std::uint8_t dst, std::uint8_t src, Jbig2Combine op) {
  switch (op) {
    case Jbig2Combine::orOp:
      return dst | src;
    case Jbig2Combine::andOp:
      return dst & src;
    case Jbig2Combine::xorOp:
      return dst ^ src;
    case Jbig2Combine::xnorOp:
      return static_cast<std::uint8_t>(~(dst ^ src));
    case Jbig2Combine::replace:
      return src;
  }
  return dst;
}

}  // namespace

Jbig2Bitmap::Jbig2Bitmap(int w, int h)
    : width_(w), height_(h), stride_(static_cast<std::size_t>((w + 7) / 8)), data_(stride_ * h) {}

std::optional<Jbig2Bitmap> Jbig2Bitmap::make(std::int64_t w, std::int64_t h) {
  // The bound on w lets the constructor compute w + 7 as an int without overflow.
  if (w < 1 || h < 0 || w > 0x7FFFFFF8 || h > 0x7FFFFFF8) return std::nullopt;
  if ((w + 7) / 8 * h > kMaxBytes) return std::nullopt;
  return Jbig2Bitmap(static_cast<int>(w), static_cast<int>(h));
}

void Jbig2Bitmap::fill(bool black) {
  std::fill(data_.begin(), data_.end(), black ? 0xFF : 0x00);
  if (black) clearPadding(0);
}

// Keeps the bits after each row's last pixel 0, so that equal images have equal bytes.
void Jbig2Bitmap::clearPadding(int fromRow) {
  if (width_ % 8 == 0) return;
  const auto mask = static_cast<std::uint8_t>(0xFF << (8 - width_ % 8));
  for (int y = fromRow; y < height_; ++y) row(y)[stride_ - 1] &= mask;
}

bool Jbig2Bitmap::grow(std::int64_t newHeight, bool black) {
  if (newHeight <= height_ || newHeight > 0x7FFFFFF8 || static_cast<std::int64_t>(stride_) * newHeight > kMaxBytes) {
    return false;
  }
  const int oldHeight = height_;
  // The stride is unchanged, so old rows keep their place and just the new ones need clean
  // padding.
  data_.resize(stride_ * static_cast<std::size_t>(newHeight), black ? 0xFF : 0x00);
  height_ = static_cast<int>(newHeight);
  if (black) clearPadding(oldHeight);
  return true;
}

void Jbig2Bitmap::combine(const Jbig2Bitmap& source, std::int64_t x, std::int64_t y, Jbig2Combine op) {
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t bottom = std::min<std::int64_t>(y + source.height_, height_);
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t right = std::min<std::int64_t>(x + source.width_, width_);
  if (top >= bottom || left >= right) return;
  const std::int64_t firstByte = left >> 3;
  const std::int64_t lastByte = (right - 1) >> 3;
  for (std::int64_t dy = top; dy < bottom; ++dy) {
    std::uint8_t* dst = row(static_cast<int>(dy));
    const std::uint8_t* src = source.row(static_cast<int>(dy - y));
    for (std::int64_t b = firstByte; b <= lastByte; ++b) {
      std::uint8_t mask = 0xFF;
      // With left 3 and right 10 the masks are 0x1F for byte 0 and 0xC0 for byte 1; a byte that is
      // both first and last gets both. Without them, andOp or replace would clear pixels beside
      // the source.
      if (b == firstByte) mask &= static_cast<std::uint8_t>(0xFF >> (left & 7));
      if (b == lastByte) mask &= static_cast<std::uint8_t>(0xFF << (7 - ((right - 1) & 7)));
      const std::uint8_t value = apply(dst[b], bitsAt(src, b * 8 - x, source.width_), op);
      dst[b] = static_cast<std::uint8_t>((dst[b] & ~mask) | (value & mask));
    }
  }
}

std::optional<Jbig2Bitmap> Jbig2Bitmap::slice(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) const {
  std::optional<Jbig2Bitmap> part = make(w, h);
  if (!part) return part;
  for (int py = 0; py < part->height_; ++py) {
    const std::int64_t sy = y + py;
    if (sy < 0 || sy >= height_) continue;
    std::uint8_t* dst = part->row(py);
    for (std::size_t b = 0; b < part->stride_; ++b)
      dst[b] = bitsAt(row(static_cast<int>(sy)), x + 8 * static_cast<std::int64_t>(b), width_);
    // bitsAt trims at this bitmap's width, not at w, so pixels right of the slice could otherwise
    // land in its padding.
    if (w % 8) dst[part->stride_ - 1] &= static_cast<std::uint8_t>(0xFF << (8 - w % 8));
  }
  return part;
}
