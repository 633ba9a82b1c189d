#pragma once

#include <QImage>
#include <QRgb>

// The frame strips of the palette's buttons (normal, hover, pressed, disabled, spare), drawn here: a swatch of a
// colour, and the eraser of Clear. Pure green is the strips' see-through colour.
namespace paint_palette_strips {

inline constexpr int kFrameSize = 22;

QImage ColorStrip(QRgb colour);
QImage EraserStrip();

}  // namespace paint_palette_strips
