#pragma once

#include <QRgb>

// What the paint palette changes in the page window: the painting tool that is current, and through it the paint
// layer. The page window's painting tool implements it.
class PaintPaletteTool {
 public:
  virtual ~PaintPaletteTool() = default;
  // An opaque ARGB colour.
  virtual void SetPenColor(QRgb argb) = 0;
  // In points.
  virtual void SetPenWidth(float width) = 0;
  // The pictures of the pages shown now go, from the store and from their files.
  virtual void EraseVisiblePages() = 0;
};

// The window the palette serves, told when the user closes the palette: it goes back to the hand tool.
class PaintPaletteOwner {
 public:
  virtual ~PaintPaletteOwner() = default;
  virtual void PaletteClosed() = 0;
};
