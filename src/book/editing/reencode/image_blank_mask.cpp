#include "book/editing/reencode/image_blank_mask.h"

#include <algorithm>

#include "engine/render/rasterizer/triangle/raster_triangle.h"

ImageBlankMask::ImageBlankMask(int width, int height, std::span<const TQuad> eraseHits, const DRect* visibleBox)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), rows_(static_cast<std::size_t>(height_)) {
  if (width_ == 0 || height_ == 0) return;
  if (visibleBox) addOutside(*visibleBox);
  for (const TQuad& hit : eraseHits) addHit(hit);
  for (std::vector<Span>& spans : rows_) {
    if (spans.size() < 2) continue;
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    std::vector<Span> merged{spans.front()};
    for (std::size_t i = 1; i < spans.size(); ++i) {
      if (spans[i].begin <= merged.back().end) {
        merged.back().end = std::max(merged.back().end, spans[i].end);
      } else {
        merged.push_back(spans[i]);
      }
    }
    spans = std::move(merged);
  }
}

void ImageBlankMask::addSpan(int y, int begin, int end) {
  if (y < 0 || y >= height_) return;
  begin = std::clamp(begin, 0, width_);
  end = std::clamp(end, 0, width_);
  if (begin >= end) return;
  rows_[static_cast<std::size_t>(y)].push_back({begin, end});
  empty_ = false;
}

// The part of the unit square outside the visible box, which a margin of a pixel widens on every side; a box that
// is the whole square leaves nothing outside.
void ImageBlankMask::addOutside(const DRect& visible) {
  if (visible.x2 - visible.x1 >= 1 && visible.y2 - visible.y1 >= 1) return;
  const int firstRow = std::max(static_cast<int>(height_ * (1 - visible.y2) + 0.5 - 1), 0);
  const int lastRow = std::min(static_cast<int>(height_ * (1 - visible.y1) + 0.5 + 1), height_);
  const int firstColumn = std::max(static_cast<int>(width_ * visible.x1 + 0.5 - 1), 0);
  const int lastColumn = std::min(static_cast<int>(width_ * visible.x2 + 0.5 + 1), width_);
  for (int y = 0; y < height_; ++y) {
    if (y < firstRow || y > lastRow) {
      addSpan(y, 0, width_);
      continue;
    }
    if (firstColumn > 1) addSpan(y, 0, firstColumn - 1);
    if (lastColumn > 1 && lastColumn + 1 < width_) addSpan(y, lastColumn - 1, width_);
  }
}

// Two triangles over the hit's corners, in pixels with row 0 at the top: their spans include both ends.
void ImageBlankMask::addHit(const TQuad& hit) {
  auto px = [&](const DPoint& p) { return static_cast<int>(width_ * p.x + 0.5); };
  auto py = [&](const DPoint& p) { return static_cast<int>(height_ * (1 - p.y) + 0.5); };
  const RasterTriangle triangles[2] = {
      RasterTriangle(px(hit.p0), py(hit.p0), px(hit.p1), py(hit.p1), px(hit.p2), py(hit.p2)),
      RasterTriangle(px(hit.p2), py(hit.p2), px(hit.p3), py(hit.p3), px(hit.p0), py(hit.p0))};
  for (const RasterTriangle& triangle : triangles) {
    const int top = std::max(triangle.y0, 0);
    const int bottom = std::min(triangle.y2, height_ - 1);
    for (int y = top; y <= bottom; ++y) {
      int left = 0, right = 0;
      if (triangle.getSpan(y, left, right)) addSpan(y, left, right + 1);
    }
  }
}

std::span<const ImageBlankMask::Span> ImageBlankMask::rowSpans(int y) const {
  if (y < 0 || y >= height_) return {};
  return rows_[static_cast<std::size_t>(y)];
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
    if (bit < wholeEnd) {
      std::fill(row.begin() + static_cast<std::ptrdiff_t>(bit / 8),
                row.begin() + static_cast<std::ptrdiff_t>(wholeEnd / 8), ones ? std::uint8_t{0xff} : std::uint8_t{0});
      bit = wholeEnd;
    }
    for (; bit < end; ++bit) setBit(bit);
  }
}
