#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// How a bitmap is drawn onto another (ITU-T T.88, 6.1.4 and the region combination operators).
enum class Jbig2Combine : std::uint8_t { orOp = 0, andOp = 1, xorOp = 2, xnorOp = 3, replace = 4 };

// A bi-level image of the decoder: rows packed 8 pixels a byte, most significant first, 1 black.
class Jbig2Bitmap {
 public:
  // Bitmaps larger than this are refused, so that sizes from a damaged file fail one region only.
  static constexpr std::int64_t kMaxBytes = std::int64_t{1} << 28;

  // A w x h bitmap of 0 pixels; nothing when w is below 1, h below 0 or the bitmap would be too large.
  static std::optional<Jbig2Bitmap> make(std::int64_t w, std::int64_t h);

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t stride() const { return stride_; }
  std::uint8_t* row(int y) { return data_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* row(int y) const { return data_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::vector<std::uint8_t>& bytes() const { return data_; }

  // 0 outside the bitmap.
  int pixel(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return (row(static_cast<int>(y))[x >> 3] >> (7 - (x & 7))) & 1;
  }
  void setPixel(int x, int y) { row(y)[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7)); }

  void fill(bool black);
  // Adds rows at the bottom, filled as given; false when not taller or too large.
  bool grow(std::int64_t newHeight, bool black);
  // Draws source with its top-left corner at (x, y); what falls outside is clipped.
  void combine(const Jbig2Bitmap& source, std::int64_t x, std::int64_t y, Jbig2Combine op);
  // The w x h part at (x, y); pixels outside this bitmap read as 0. Nothing when the size is refused.
  std::optional<Jbig2Bitmap> slice(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) const;

 private:
  Jbig2Bitmap(int w, int h);
  void clearPadding(int fromRow);

  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> data_;
};
