#pragma once

#include <QList>
#include <QRgb>
#include <array>
#include <optional>

// The colour tables a renderer draws masks and glyphs with; glyph drawing recolours them on demand.
struct CanvasPalettes {
  CanvasPalettes();

  QList<QRgb> mask{0x00FFFFFF, 0xFF000000};         // entry 1 becomes the colour of a 1-bit image mask
  QList<QRgb> glyph{0x00FFFFFF, 0xFF000000};        // entry 1 becomes the fill colour of a 1-bit glyph
  QList<QRgb> coverage;                             // entry k: coverage k in the fill colour
  std::array<std::optional<QList<QRgb>>, 10> bold;  // coverage scaled by the bold tables, where an entry is on
};
