#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "book/annots/geometry/quad.h"
#include "engine/core/geometry/rect.h"
#include "engine/render/rasterizer/triangle/raster_triangle.h"

// The pixels of an image that are to be blanked: those under erase areas given in the image's unit square ((0, 0)
// its lower-left corner), and, when a visible part is given, those outside it.
// The visible part keeps a margin of a row above and below it and of up to two columns on its left. Built once per
// image, then asked row by row; rows are numbered from the top.
class ImageBlankMask {
 public:
  // Columns [begin, end) of a row.
  struct Span {
    int begin = 0, end = 0;
  };

  // visibleBox: the part of the unit square that some drawing showed, or null to blank under the areas only.
  ImageBlankMask(int width, int height, std::span<const TQuad> eraseHits, const DRect* visibleBox);

  int width() const { return width_; }
  int height() const { return height_; }
  // Nothing is blanked anywhere.
  bool empty() const { return empty_; }
  // The blank columns of row y, sorted and disjoint; none outside the image. Valid until the next call: rows are
  // worked out as they are asked for, so that a tall image costs no memory per row.
  std::span<const Span> rowSpans(int y) const;

  // Gives the blank pixels of row y, unpacked one byte a sample, the samples of blankPixel (one a component).
  void blankUnpackedRow(int y, std::span<std::uint8_t> row, std::span<const std::uint8_t> blankPixel) const;
  // Clears (or, with ones, sets) exactly the bits of the blank pixels of row y, packed as stored: comps samples of
  // bits bits a pixel, the first sample in the high bits of the first byte.
  void blankPackedRow(int y, std::span<std::uint8_t> row, int comps, int bits, bool ones = false) const;

 private:
  void setOutside(const DRect& visible);
  bool anyBlank() const;

  int width_, height_;
  // Outside the visible part: rows outside [firstRow_, lastRow_] are blank, and in the others the columns before
  // leftEnd_ and from rightBegin_ on.
  bool outside_ = false;
  int firstRow_ = 0, lastRow_ = 0, leftEnd_ = 0, rightBegin_ = 0;
  // Two a hit (more where a hit reaches far outside), in pixels with row 0 at the top; their spans include both ends.
  std::vector<RasterTriangle> triangles_;
  bool empty_ = true;
  mutable std::vector<Span> scratch_;
};
