#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <span>

// The kinds of surface a holder carries.
enum class CanvasHolderKind : int {
  mask = 1,  // one byte per pixel, read directly as a mask value 0 to 255
  argb = 2,  // 32-bit ARGB without premultiplication: blue, green, red, alpha in memory
};

// One bitmap with its size: the surface of a renderer, a transparency group, a pattern cell or a soft mask.
struct CanvasImageHolder {
  CanvasImageHolder(int width, int height, CanvasHolderKind kind);

  // Null when the bitmap could not be made (a size of 0 or too much memory).
  bool isValid() const { return !bitmap.isNull(); }

  // For an ARGB holder: per pixel 255 - (R + G + B) / 3, rows top to bottom, into width x height bytes.
  void inverseGray(std::span<std::uint8_t> out) const;

  int width = 0;
  int height = 0;
  CanvasHolderKind kind;
  QImage bitmap;  // Format_ARGB32 or Format_Grayscale8
};
