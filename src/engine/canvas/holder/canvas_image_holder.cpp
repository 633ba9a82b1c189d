#include "engine/canvas/holder/canvas_image_holder.h"

CanvasImageHolder::CanvasImageHolder(int w, int h, CanvasHolderKind k) : width(w), height(h), kind(k) {
  if (w <= 0 || h <= 0) return;
  switch (kind) {
    case CanvasHolderKind::mask:
      bitmap = QImage(w, h, QImage::Format_Grayscale8);
      break;
    case CanvasHolderKind::argb:
      bitmap = QImage(w, h, QImage::Format_ARGB32);
      break;
  }
  // A new surface is transparent (or an empty mask) until something is drawn: its memory is never shown as it came.
  if (!bitmap.isNull()) bitmap.fill(0);
}

void CanvasImageHolder::inverseGray(std::span<std::uint8_t> out) const {
  if (kind != CanvasHolderKind::argb || bitmap.isNull()) return;
  if (out.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return;
  std::size_t k = 0;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb p = row[x];
      out[k++] = static_cast<std::uint8_t>(255 - (qRed(p) + qGreen(p) + qBlue(p)) / 3);
    }
  }
}
