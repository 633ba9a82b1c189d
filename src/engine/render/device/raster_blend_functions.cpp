/*
 * Computes, on bytes, the colour a blend mode makes of a source and a backdrop. Modes 1 to 11 run
 * a small integer function over each component through one template, while modes 12 to 15
 * recombine the hue, saturation and luminosity of whole RGB colours. Those four rest on the
 * helpers at the end, and where both are needed saturation is set before luminosity, because
 * setting the saturation discards the brightness. No state is kept between calls.
 */
#include "engine/render/device/raster_blend_functions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

int comps(RasterColorMode mode) { return mode == rasterModeRGB8 || mode == rasterModeBGR8 ? 3 : 1; }

int multiply(int s, int d) { return div255(s * d); }

// Applies a per-component blend to every component of the mode.
template <int (*Blend)(int, int)>
void separable(const RasterColor& src, const RasterColor& dest, RasterColor& blend, RasterColorMode mode) {
  for (int i = 0; i < comps(mode); ++i) {
    const auto k = static_cast<std::size_t>(i);
    blend[k] = static_cast<std::uint8_t>(Blend(src[k], dest[k]));
  }
}

int screen(int s, int d) { return s + d - multiply(s, d); }

int overlay(int s, int d) {
  if (d < 128) return div255(2 * s * d);
  return 255 - 2 * div255((255 - s) * (255 - d));
}

int darken(int s, int d) { return std::min(s, d); }
int lighten(int s, int d) { return std::max(s, d); }

// A source of 255 would make the divisor 0, so it is answered first. For s = 128 and d = 100,
// 25500 / 127 gives 200; larger quotients are capped at 255.
int colorDodge(int s, int d) {
  if (s == 255) return 255;
  return std::min(255, d * 255 / (255 - s));
}

// Past the two early returns s exceeds 255 - d, which is at least 1, so the divisor cannot be 0.
// Adding s before dividing by 2 * s rounds to nearest: s = 200 and d = 155 give 255 - 51200 / 400
// = 127.
int colorBurn(int s, int d) {
  if (d == 255) return 255;
  if (255 - d >= s) return 0;
  return 255 - (s + 510 * (255 - d)) / (2 * s);
}

int hardLight(int s, int d) {
  if (s < 128) return 2 * s * d / 255;
  return 255 - 2 * (255 - s) * (255 - d) / 255;
}

int softLight(int s, int d) {
  if (s < 128) return d - (255 - 2 * s) * (255 - d) * d / 65025;
  // The target that a source of 255 reaches in full: a square root from 64 up, and below that the
  // cubic ((16d - 12)d + 4)d scaled to bytes, where 3060 and 1020 are 12 and 4 times 255. For d =
  // 64 the root gives 127.
  const int e = d >= 64 ? static_cast<int>(std::sqrt(255.0 * d)) : d * ((16 * d - 3060) * d / 255 + 1020) / 255;
  return (e - d) * (2 * s - 255) / 255 + d;
}

int difference(int s, int d) { return std::abs(s - d); }
int exclusion(int s, int d) { return s + d - 2 * s * d / 255; }

// The four non-separable modes act on RGB only; in one-component modes the backdrop shows through.
bool keepBackdrop(const RasterColor& dest, RasterColor& blend, RasterColorMode mode) {
  // A true result makes the caller return before it reads components 1 and 2, which these modes do
  // not have.
  if (comps(mode) == 3) return false;
  blend[0] = dest[0];
  return true;
}

void hue(const RasterColor& src, const RasterColor& dest, RasterColor& blend, RasterColorMode mode) {
  if (keepBackdrop(dest, blend, mode)) return;
  int r, g, b;
  rasterSetSat(src[0], src[1], src[2], rasterSaturation(dest[0], dest[1], dest[2]), r, g, b);
  rasterSetLum(r, g, b, rasterLuminosity(dest[0], dest[1], dest[2]), blend);
}

void saturation(const RasterColor& src, const RasterColor& dest, RasterColor& blend, RasterColorMode mode) {
  if (keepBackdrop(dest, blend, mode)) return;
  int r, g, b;
  rasterSetSat(dest[0], dest[1], dest[2], rasterSaturation(src[0], src[1], src[2]), r, g, b);
  rasterSetLum(r, g, b, rasterLuminosity(dest[0], dest[1], dest[2]), blend);
}

void color(const RasterColor& src, const RasterColor& dest, RasterColor& blend, RasterColorMode mode) {
  if (keepBackdrop(dest, blend, mode)) return;
  rasterSetLum(src[0], src[1], src[2], rasterLuminosity(dest[0], dest[1], dest[2]), blend);
}

void luminosity(const RasterColor& src, const RasterColor& dest, RasterColor& blend, RasterColorMode mode) {
  if (keepBackdrop(dest, blend, mode)) return;
  rasterSetLum(dest[0], dest[1], dest[2], rasterLuminosity(src[0], src[1], src[2]), blend);
}

// Indexed by the mode number, so the order of the entries is the numbering itself.
constexpr std::array<RasterBlendFunc, 16> kBlendFunctions = {
    nullptr,
    separable<multiply>,
    separable<screen>,
    separable<overlay>,
    separable<darken>,
    separable<lighten>,
    separable<colorDodge>,
    separable<colorBurn>,
    separable<hardLight>,
    separable<softLight>,
    separable<difference>,
    separable<exclusion>,
    hue,
    saturation,
    color,
    luminosity,
};

}  // namespace

RasterBlendFunc rasterBlendFunction(int mode) {
  if (mode < 0 || mode >= static_cast<int>(kBlendFunctions.size())) return nullptr;
  return kBlendFunctions[static_cast<std::size_t>(mode)];
}

// The weights add up to 255, and the added 255 makes the shift exact for grays: white gives (65025
// + 255) >> 8 = 255, and any gray byte v gives v.
int rasterLuminosity(int r, int g, int b) { return (77 * r + 150 * g + 28 * b + 255) >> 8; }

// Shifts all three components by the same amount, then pulls an out-of-range colour towards its
// own gray. Red (255, 0, 0) with lum 128 has luminosity 77, so it shifts by 51 to (306, 51, 51)
// and is pulled back to (255, 74, 74).
void rasterSetLum(int r, int g, int b, int lum, RasterColor& out) {
  const int delta = lum - rasterLuminosity(r, g, b);
  r += delta;
  g += delta;
  b += delta;
  const int l = rasterLuminosity(r, g, b);
  const int n = std::min({r, g, b});
  const int x = std::max({r, g, b});
  // The shift keeps the spread between components, at most 255 for byte input, so a colour cannot
  // leave the range at both ends and one branch is enough.
  if (n < 0) {
    r = l + (r - l) * l / (l - n);
    g = l + (g - l) * l / (l - n);
    b = l + (b - l) * l / (l - n);
  } else if (x > 255) {
    r = l + (r - l) * (255 - l) / (x - l);
    g = l + (g - l) * (255 - l) / (x - l);
    b = l + (b - l) * (255 - l) / (x - l);
  }
  out = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

int rasterSaturation(int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}); }

// Sorts the indices rather than the values, so each result goes back to the component it came
// from. With sat 75, (50, 100, 200) becomes (0, 25, 75).
void rasterSetSat(int r, int g, int b, int sat, int& outR, int& outG, int& outB) {
  int* const out[3] = {&outR, &outG, &outB};
  const int in[3] = {r, g, b};
  int lo = 0, mid = 1, hi = 2;
  if (in[lo] > in[mid]) std::swap(lo, mid);
  if (in[mid] > in[hi]) std::swap(mid, hi);
  if (in[lo] > in[mid]) std::swap(lo, mid);
  // Equal components have no hue to stretch and would divide by 0, so a gray becomes all zeros
  // whatever sat is.
  if (in[hi] > in[lo]) {
    *out[mid] = (in[mid] - in[lo]) * sat / (in[hi] - in[lo]);
    *out[hi] = sat;
  } else {
    *out[mid] = 0;
    *out[hi] = 0;
  }
  *out[lo] = 0;
}
