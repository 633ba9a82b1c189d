#pragma once

#include <QSize>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velto::toolkit {

// The cells of one small glyph: a width by height grid of colour indexes, 0 being transparent, read row by row from
// the top. The themes draw glyphs from these cells in any colours.
class GlyphCells {
 public:
  GlyphCells() = default;
  // From rows separated by '/', '.' for index 0 and digits for the others.
  GlyphCells(std::string_view rows, int colors);

  int width() const { return width_; }
  int height() const { return height_; }
  int colors() const { return colors_; }
  int at(int x, int y) const { return cells_[static_cast<std::size_t>(y * width_ + x)]; }
  // The same glyph turned clockwise by `degrees` (90, 180 or 270).
  GlyphCells Rotated(int degrees) const;

  bool operator==(const GlyphCells&) const = default;

 private:
  int width_ = 0, height_ = 0, colors_ = 0;
  std::vector<std::uint8_t> cells_;
};

// The glyphs that every theme shares: twelve of their own, named A to L, and the table of 53 that painters pick by
// position.
struct PredefinedGlyphs {
  std::array<GlyphCells, 12> theme;  // A to L
  std::array<GlyphCells, 53> table;
};

const PredefinedGlyphs& predefinedGlyphs();

}  // namespace velto::toolkit
