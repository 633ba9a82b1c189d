/*
 * Holds a grid of colour indices that is either borrowed or owned: cells_ points at a caller's
 * constant array after Assign, or into owned_ after a copy or a turn. Readers go through cells_
 * alone, so each change to owned_ must be followed by pointing cells_ at it again.
 */
#include "toolkit/core/theme/glyph/glyph.h"

#include <new>

namespace velto::toolkit {

namespace {
constexpr std::int64_t kMaxCells = std::int64_t{1} << 30;
}

CExtPaintManagerGlyph::CExtPaintManagerGlyph(int width, int height, int colorCount, const std::uint32_t* cells) {
  Assign(width, height, colorCount, cells);
}

void CExtPaintManagerGlyph::Reset() {
  owned_.clear();
  owned_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
  colorCount_ = 1;
  cells_ = nullptr;
}

// Keeps only the pointer, so the array must hold width times height cells and outlive its use
// here.
void CExtPaintManagerGlyph::Assign(int width, int height, int colorCount, const std::uint32_t* cells) {
  Reset();
  width_ = width;
  height_ = height;
  colorCount_ = colorCount;
  cells_ = cells;
}

bool CExtPaintManagerGlyph::CopyFrom(const CExtPaintManagerGlyph& other) {
  // Must come before Reset, which would wipe the source when a glyph is copied onto itself.
  if (&other == this) return true;
  Reset();
  if (other.cells_ != nullptr) {
    // Multiplied in 64 bits so that large dimensions cannot overflow before the limit is checked.
    const std::int64_t count = std::int64_t{other.width_} * other.height_;
    if (count < 0 || count >= kMaxCells) return false;
    try {
      owned_.assign(other.cells_, other.cells_ + count);
    } catch (const std::bad_alloc&) {
      Reset();
      return false;
    }
    cells_ = owned_.data();
  }
  width_ = other.width_;
  height_ = other.height_;
  colorCount_ = other.colorCount_;
  return true;
}

bool CExtPaintManagerGlyph::CopyRotated(const CExtPaintManagerGlyph& other, int angle) {
  Reset();
  if (!CopyFrom(other)) return false;
  Rotate(angle);
  return true;
}

void CExtPaintManagerGlyph::Rotate(int angle) {
  if (angle == 0 || cells_ == nullptr) return;
  if (owned_.data() != cells_) {
    // Constant cells are never written: rotate a private copy.
    owned_.assign(cells_, cells_ + std::int64_t{width_} * height_);
    cells_ = owned_.data();
  }
  const int w = width_, h = height_;
  // Turned into a second buffer, since writing in place would overwrite cells not yet read. In a 3
  // by 2 glyph turned by 90, the top right cell (column 2, row 0) lands at index 1 + 2 * 2 = 5,
  // the bottom right of the 2 by 3 result.
  std::vector<std::uint32_t> turned(owned_.size());
  switch (angle) {
    case 90:
      for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) turned[(h - 1 - i) + j * h] = owned_[j + i * w];
      std::swap(width_, height_);
      break;
    case 180:
      for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) turned[(w - 1 - j) + (h - 1 - i) * w] = owned_[j + i * w];
      break;
    case 270:
      for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) turned[i + (w - 1 - j) * h] = owned_[j + i * w];
      std::swap(width_, height_);
      break;
    default:
      return;
  }
  owned_ = std::move(turned);
  cells_ = owned_.data();
}

}  // namespace velto::toolkit
