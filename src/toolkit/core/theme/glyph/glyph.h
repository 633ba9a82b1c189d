#pragma once

#include <QColor>
#include <cstdint>
#include <span>
#include <vector>

// A tiny picture made of colour indices, drawn pixel by pixel in whatever colours the painter hands it, so that one
// glyph serves every theme and state. Index 0 is transparent.
namespace velto::toolkit {

class CExtPaintManagerGlyph {
 public:
  CExtPaintManagerGlyph() = default;
  // Refers to constant cells without owning them (the predefined glyphs).
  CExtPaintManagerGlyph(int width, int height, int colorCount, const std::uint32_t* cells);

  void Reset();
  void Assign(int width, int height, int colorCount, const std::uint32_t* cells);
  // False, leaving the glyph reset, when the copy cannot be allocated.
  bool CopyFrom(const CExtPaintManagerGlyph& other);
  bool CopyRotated(const CExtPaintManagerGlyph& other, int angle);
  // A quarter turn clockwise for 90, counter-clockwise for 270; other angles but 180 leave the cells as they are.
  void Rotate(int angle);

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetColorCount() const { return colorCount_; }
  std::uint32_t GetCell(int column, int row) const { return cells_[column + row * width_]; }
  bool IsEmpty() const { return cells_ == nullptr; }

 private:
  int width_ = 0;
  int height_ = 0;
  int colorCount_ = 1;
  const std::uint32_t* cells_ = nullptr;
  std::vector<std::uint32_t> owned_;
};

// Colour tables handed to the glyph painters: entry n colours the cells of index n; entry 0 is never read.
using GlyphColors = std::span<const QColor>;

}  // namespace velto::toolkit
