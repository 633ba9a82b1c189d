#pragma once

#include <QColor>

// Colour arithmetic shared by the themes and the toolkit's windows. Channels are 8-bit; lightness, hue and
// saturation are reals in 0..1 (hue 1 is a full turn).
namespace velto::toolkit {

struct Hls {
  double hue = 0;
  double lightness = 0;
  double saturation = 0;
};

// Per channel (w * c1 + (d - w) * c2 + d / 2) / d, where d is 100 for weights below 100 (per cent) and 1000
// otherwise (per mille).
QColor stat_MixColors(const QColor& c1, const QColor& c2, int weight);
QColor stat_InvertColor(const QColor& c);

Hls stat_ConvertRgbToHls(const QColor& c);
double stat_HueToChannel(double m1, double m2, double hue);
QColor stat_ConvertHlsToRgb(double hue, double lightness, double saturation);
// The same model with the hue in degrees, computed in single precision.
QColor stat_ConvertHlsToRgbDegrees(float hueDegrees, float lightness, float saturation);

// Moves each component towards 1 by k * (1 - v) for a positive change k, towards 0 by v * (1 + k) for a negative
// one; the round trip through HLS may shift a channel by one even when every change is 0.
QColor stat_AdjustColorHls(const QColor& c, double hueChange, double lightnessChange, double saturationChange);

// The preferred text colour, unless it is too close in brightness to the background to be read; then the fallback.
// The fixed light greys of the themes sit under colours meant for a dark selection, so this keeps such text legible.
QColor readableOn(const QColor& preferred, const QColor& background, const QColor& fallback);

// Each channel multiplied by r, g and b per mille (integer division).
QColor scaleColor(const QColor& c, int r, int g, int b);

}  // namespace velto::toolkit
