/*
 * Builds the table of coverage as alpha over black and, as the global settings ask, its bold
 * variants.
 */
#include "engine/canvas/renderer/canvas_palettes.h"

#include <algorithm>

#include "engine/canvas/renderer/canvas_renderer_settings.h"

CanvasPalettes::CanvasPalettes() {
  coverage.resize(256);
  for (int i = 0; i < 256; ++i) coverage[i] = static_cast<QRgb>(i) << 24;
  const CanvasRendererSettings& settings = CanvasRendererSettings::global();
  for (std::size_t i = 0; i < bold.size(); ++i) {
    const int percent = settings.boldPercent[i];
    if (settings.boldThreshold[i] < 1 || percent < 1) continue;
    QList<QRgb> table(256);
    // At 150 percent coverage 100 becomes 150, and everything from 170 up is held at 255.
    for (int k = 0; k < 256; ++k) table[k] = static_cast<QRgb>(std::min(k * percent / 100, 255)) << 24;
    bold[i] = std::move(table);
  }
}
