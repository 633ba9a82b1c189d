#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// A stencil as one byte per pixel (0 to 255), rows top to bottom.
struct CanvasMaskBytes {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bytes;

  std::uint8_t at(int x, int y) const {
    return bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  // From a 1-bit image (a set sample, by its colour table, paints: 255) or an 8-bit one (the byte itself).
  static CanvasMaskBytes fromImage(const QImage& image);
};

// Each of n positions to its place among m: round(i·m / n) clamped to 0..m−1, the last on m − 1.
std::vector<int> canvasResampleIndex(int n, int m);

// A mask of sw × sh read a row at a time (readRow(y, row)) reduced to ow × oh, as canvasDownsampleMask does.
CanvasMaskBytes canvasDownsampleRows(int sw, int sh, int ow, int oh,
                                     const std::function<void(int, std::span<std::uint8_t>)>& readRow);
// The device size a mask drawn through the matrix takes, one more than its snapped extent each way.
bool canvasMaskDestinationSize(const std::array<double, 6>& matrix, int& destW, int& destH);

// The mask reduced to ow × oh by area weighting (or plain box sums for very strong reductions).
CanvasMaskBytes canvasDownsampleMask(const CanvasMaskBytes& mask, int ow, int oh);

// Paints colour into target through the mask mapped by the image matrix, over box (surface pixels), where clip (the
// size of box, alpha non-zero where visible) allows; where coverage is partial a transparent target keeps part of its
// transparency. False when the matrix is degenerate.
bool canvasFillMaskDirect(QImage& target, const QImage& clip, const CanvasMaskBytes& mask,
                          const std::array<double, 6>& matrix, QRgb color, QRect box);
