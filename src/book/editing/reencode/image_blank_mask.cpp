/*
 * Turns erase quads and an optional visible box into blank column ranges per image row, and
 * overwrites those pixels in rows the caller passes in. The constructor reduces the box to row and
 * column limits and each quad to clipped triangles, then scans them once to settle whether
 * anything is blank. Both blanking methods take their columns from rowSpans, so packed and
 * unpacked rows lose the same pixels. After construction only the scratch buffer changes, yet it
 * does so in const calls, so concurrent callers cannot share one mask.
 */
#include "book/editing/reencode/image_blank_mask.h"

#include <algorithm>

ImageBlankMask::ImageBlankMask(int width, int height, std::span<const TQuad> eraseHits, const DRect* visibleBox)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  if (width_ == 0 || height_ == 0) return;
  if (visibleBox) setOutside(*visibleBox);
  auto px = [&](const DPoint& p) { return width_ * p.x + 0.5; };
  auto py = [&](const DPoint& p) { return height_ * (1 - p.y) + 0.5; };
  // An area may reach far beyond a small image: cut to a window a little larger than the image, its pixels stay as
  // they were and its corners become integers safely.
  const double wx1 = -2, wy1 = -2, wx2 = width_ + 2.0, wy2 = height_ + 2.0;
  for (const TQuad& hit : eraseHits) {
    // The quad is cut along p0-p2; pixels that both halves cover are merged later in rowSpans.
    appendClippedTriangles(triangles_, px(hit.p0), py(hit.p0), px(hit.p1), py(hit.p1), px(hit.p2), py(hit.p2), wx1, wy1,
                           wx2, wy2);
    appendClippedTriangles(triangles_, px(hit.p2), py(hit.p2), px(hit.p3), py(hit.p3), px(hit.p0), py(hit.p0), wx1, wy1,
                           wx2, wy2);
  }
  // Must come last, as it reads the limits and triangles set above; an image without pixels
  // returned earlier with empty_ still true.
  empty_ = !anyBlank();
}

// The part of the unit square outside the visible box; a box that is the whole square leaves nothing outside.
void ImageBlankMask::setOutside(const DRect& visible) {
  if (visible.x2 - visible.x1 >= 1 && visible.y2 - visible.y1 >= 1) return;
  outside_ = true;
  // Rows count down while y counts up, so y2 gives the first row. With height 100 and y from 0.25
  // to 0.75, rows 24 to 76 are kept.
  firstRow_ = std::max(static_cast<int>(height_ * (1 - visible.y2) + 0.5 - 1), 0);
  lastRow_ = std::min(static_cast<int>(height_ * (1 - visible.y1) + 0.5 + 1), height_);
  const int firstColumn = std::max(static_cast<int>(width_ * visible.x1 + 0.5 - 1), 0);
  const int lastColumn = std::min(static_cast<int>(width_ * visible.x2 + 0.5 + 1), width_);
  // With width 100 and x from 0.25 to 0.75, firstColumn is 24 and lastColumn 76, so columns 0 to
  // 22 and 75 to 99 are blank. A rightBegin_ of width_ means none on the right.
  leftEnd_ = firstColumn > 1 ? firstColumn - 1 : 0;
  rightBegin_ = lastColumn > 1 && lastColumn + 1 < width_ ? lastColumn - 1 : width_;
}

bool ImageBlankMask::anyBlank() const {
  if (outside_ && (firstRow_ > 0 || lastRow_ < height_ - 1 || leftEnd_ > 0 || rightBegin_ < width_)) return true;
  for (const RasterTriangle& triangle : triangles_) {
    const int bottom = std::min(triangle.y2, height_ - 1);
    for (int y = std::max(triangle.y0, 0); y <= bottom; ++y) {
      int left = 0, right = 0;
      // The clip window is larger than the image, so a span such as -2 to -1 touches no pixel and
      // must not count.
      if (triangle.getSpan(y, left, right) && right >= 0 && left < width_ && left <= right) return true;
    }
  }
  return false;
}

std::span<const ImageBlankMask::Span> ImageBlankMask::rowSpans(int y) const {
  scratch_.clear();
  if (y < 0 || y >= height_) return {};
  auto add = [&](int begin, int end) {
    begin = std::clamp(begin, 0, width_);
    end = std::clamp(end, 0, width_);
    if (begin < end) scratch_.push_back({begin, end});
  };
  if (outside_) {
    if (y < firstRow_ || y > lastRow_) {
      add(0, width_);
    } else {
      add(0, leftEnd_);
      add(rightBegin_, width_);
    }
  }
  for (const RasterTriangle& triangle : triangles_) {
    int left = 0, right = 0;
    if (triangle.getSpan(y, left, right)) add(left, right + 1);
  }
  if (scratch_.size() < 2) return scratch_;
  std::sort(scratch_.begin(), scratch_.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  std::size_t kept = 0;
  for (std::size_t i = 1; i < scratch_.size(); ++i) {
    // Touching ranges join too: [0, 3) and [3, 5) become [0, 5). The max keeps the longer end when
    // one range lies inside another.
    if (scratch_[i].begin <= scratch_[kept].end) {
      scratch_[kept].end = std::max(scratch_[kept].end, scratch_[i].end);
    } else {
      scratch_[++kept] = scratch_[i];
    }
  }
  scratch_.resize(kept + 1);
  return scratch_;
}

void ImageBlankMask::blankUnpackedRow(int y, std::span<std::uint8_t> row,
                                      std::span<const std::uint8_t> blankPixel) const {
  const std::size_t comps = blankPixel.size();
  if (comps == 0) return;
  const std::size_t pixels = row.size() / comps;
  for (const Span& span : rowSpans(y)) {
    const std::size_t end = std::min(static_cast<std::size_t>(span.end), pixels);
    for (std::size_t x = static_cast<std::size_t>(span.begin); x < end; ++x) {
      std::copy(blankPixel.begin(), blankPixel.end(), row.begin() + static_cast<std::ptrdiff_t>(x * comps));
    }
  }
}

void ImageBlankMask::blankPackedRow(int y, std::span<std::uint8_t> row, int comps, int bits, bool ones) const {
  const std::size_t pixelBits = static_cast<std::size_t>(std::max(comps, 1)) * static_cast<std::size_t>(bits);
  const std::size_t rowBits = row.size() * 8;
  auto setBit = [&](std::size_t bit) {
    const auto mask = static_cast<std::uint8_t>(0x80u >> (bit % 8));
    row[bit / 8] =
        ones ? static_cast<std::uint8_t>(row[bit / 8] | mask) : static_cast<std::uint8_t>(row[bit / 8] & ~mask);
  };
  for (const Span& span : rowSpans(y)) {
    std::size_t bit = std::min(span.begin * pixelBits, rowBits);
    const std::size_t end = std::min(span.end * pixelBits, rowBits);
    // Partial bytes at the ends change only the span's bits; the whole bytes between change at once.
    for (; bit < end && bit % 8 != 0; ++bit) setBit(bit);
    const std::size_t wholeEnd = end / 8 * 8;
    // Without this test, a span within one byte, say bits 9 to 11, would step back from bit 12 to
    // 8 and change bit 8 as well.
    if (bit < wholeEnd) {
      std::fill(row.begin() + static_cast<std::ptrdiff_t>(bit / 8),
                row.begin() + static_cast<std::ptrdiff_t>(wholeEnd / 8), ones ? std::uint8_t{0xff} : std::uint8_t{0});
      bit = wholeEnd;
    }
    for (; bit < end; ++bit) setBit(bit);
  }
}
