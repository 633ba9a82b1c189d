/*
 * Mixes, inverts, scales and compares colours, and shifts them through a hue, lightness and
 * saturation model. An adjustment converts RGB to Hls, moves the three components within 0..1 and
 * converts back, with stat_HueToChannel giving one channel per call. The functions share no state,
 * so they can be called in any order.
 */
#include "toolkit/core/theme/colour/colour_math.h"

#include <algorithm>
#include <cmath>

namespace velto::toolkit {

namespace {

int mixChannel(int a, int b, int weight, int denominator) {
  // Adding half the denominator rounds to nearest: 255 and 0 at weight 50 of 100 give 12800 / 100
  // = 128, where plain division would give 127.
  return (weight * a + (denominator - weight) * b + denominator / 2) / denominator;
}

// Truncates instead of rounding, so 0.5 gives 127. This is one source of the round-trip drift.
int toChannel(double v) { return std::clamp(static_cast<int>(v * 255.0), 0, 255); }

double adjustComponent(double v, double change) {
  if (change > 0)
    v += change * (1.0 - v);
  else if (change < 0)
    v *= 1.0 + change;
  return std::clamp(v, 0.0, 1.0);
}

}  // namespace

QColor stat_MixColors(const QColor& c1, const QColor& c2, int weight) {
  // A weight of exactly 100 already counts per mille, so it takes a tenth of c1. All of c1 needs
  // 1000.
  const int d = weight < 100 ? 100 : 1000;
  return QColor(mixChannel(c1.red(), c2.red(), weight, d), mixChannel(c1.green(), c2.green(), weight, d),
                mixChannel(c1.blue(), c2.blue(), weight, d));
}

QColor stat_InvertColor(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

Hls stat_ConvertRgbToHls(const QColor& c) {
  const double r = c.red() / 255.0, g = c.green() / 255.0, b = c.blue() / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  Hls out;
  out.lightness = (mx + mn) / 2.0;
  // Greys leave here with hue and saturation 0, since d would be 0 and the divisions below need it
  // nonzero.
  if (mx == mn) return out;
  const double d = mx - mn;
  out.saturation = out.lightness < 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
  double h;
  if (r == mx)
    h = (g - b) / d;
  else if (g == mx)
    h = 2.0 + (b - r) / d;
  else
    h = 4.0 + (r - g) / d;
  h /= 6.0;
  // The hue is negative when red is the largest channel and blue exceeds green: (255, 0, 128)
  // gives about -0.08, which wraps to 0.92.
  if (h < 0) h += 1.0;
  out.hue = h;
  return out;
}

double stat_HueToChannel(double m1, double m2, double h) {
  // One turn of correction is enough, because callers pass a hue in 0..1 shifted by at most a
  // third.
  if (h < 0) h += 1.0;
  if (h > 1) h -= 1.0;
  if (6.0 * h < 1.0) return m1 + (m2 - m1) * 6.0 * h;
  if (2.0 * h < 1.0) return m2;
  if (3.0 * h < 2.0) return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6.0;
  return m1;
}

QColor stat_ConvertHlsToRgb(double h, double l, double s) {
  if (s == 0) {
    const int grey = toChannel(l);
    return QColor(grey, grey, grey);
  }
  // m2 is the largest channel and m1 the smallest; the hue only decides where each channel lies
  // between them. Lightness 0.5 with saturation 1 gives 1 and 0.
  const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
  const double m1 = 2.0 * l - m2;
  return QColor(toChannel(stat_HueToChannel(m1, m2, h + 1.0 / 3.0)), toChannel(stat_HueToChannel(m1, m2, h)),
                toChannel(stat_HueToChannel(m1, m2, h - 1.0 / 3.0)));
}

QColor stat_ConvertHlsToRgbDegrees(float hue, float l, float s) {
  auto channel = [](float m1, float m2, float h) {
    if (h < 0)
      h += 360.0f;
    else if (h > 360.0f)
      h -= 360.0f;
    if (h < 60.0f) return m1 + (m2 - m1) * h / 60.0f;
    if (h < 180.0f) return m2;
    if (h < 240.0f) return m1 + (m2 - m1) * (240.0f - h) / 60.0f;
    return m1;
  };
  if (s == 0) {
    const int grey = toChannel(l);
    return QColor(grey, grey, grey);
  }
  const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
  const float m1 = 2.0f * l - m2;
  return QColor(toChannel(channel(m1, m2, hue + 120.0f)), toChannel(channel(m1, m2, hue)),
                toChannel(channel(m1, m2, hue - 120.0f)));
}

QColor stat_AdjustColorHls(const QColor& c, double hueChange, double lightnessChange, double saturationChange) {
  Hls hls = stat_ConvertRgbToHls(c);
  // Hue is moved like the other two components and does not wrap: 0.5 with a change of 0.6 becomes
  // 0.5 + 0.6 * 0.5 = 0.8.
  hls.hue = adjustComponent(hls.hue, hueChange);
  hls.lightness = adjustComponent(hls.lightness, lightnessChange);
  hls.saturation = adjustComponent(hls.saturation, saturationChange);
  return stat_ConvertHlsToRgb(hls.hue, hls.lightness, hls.saturation);
}

QColor readableOn(const QColor& preferred, const QColor& background, const QColor& fallback) {
  // Relative luminance contrast (WCAG 2.1, 1.4.3); 3:1 is the floor for text that must stay readable.
  auto luminance = [](const QColor& c) {
    auto channel = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
  };
  const double a = luminance(preferred), b = luminance(background);
  // The 0.05 terms keep the divisor above zero; black on white gives 1.05 / 0.05 = 21. The
  // fallback is returned without a contrast test of its own.
  const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
  return ratio >= 3.0 ? preferred : fallback;
}

QColor scaleColor(const QColor& c, int r, int g, int b) {
  // Factors above 1000 brighten, but each product must stay within 255, as QColor is invalid with
  // a channel out of range.
  return QColor(c.red() * r / 1000, c.green() * g / 1000, c.blue() * b / 1000);
}

}  // namespace velto::toolkit
