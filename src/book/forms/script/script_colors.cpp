#include "book/forms/script/script_colors.h"

#include <algorithm>

namespace {

// The RGB of each corner of the CMYK cube; corner index = c*8 + m*4 + y*2 + k.
constexpr ScriptRgb kCorners[16] = {
    {1, 1, 1},
    {0.1373, 0.1216, 0.1255},
    {1, 0.9490, 0},
    {0.1098, 0.1020, 0},
    {0.9255, 0, 0.5490},
    {0.1412, 0, 0},
    {0.9294, 0.1098, 0.1412},
    {0.1333, 0, 0},
    {0, 0.6784, 0.9373},
    {0, 0.0588, 0.1412},
    {0, 0.6510, 0.3137},
    {0, 0.0745, 0},
    {0.1804, 0.1922, 0.5725},
    {0, 0, 0.0078},
    {0.2118, 0.2119, 0.2235},
    {0, 0, 0},
};

}  // namespace

ScriptRgb CmykToRgb(const ScriptCmyk& cmyk) {
  ScriptRgb rgb{0, 0, 0};
  for (int corner = 0; corner < 16; ++corner) {
    double weight = 1;
    for (int component = 0; component < 4; ++component) {
      const bool full = (corner >> (3 - component)) & 1;
      weight *= full ? cmyk[component] : 1 - cmyk[component];
    }
    for (int i = 0; i < 3; ++i) rgb[i] += weight * kCorners[corner][i];
  }
  return rgb;
}

ScriptCmyk RgbToCmyk(const ScriptRgb& rgb) {
  const double k = std::min({1 - rgb[0], 1 - rgb[1], 1 - rgb[2]});
  return {1 - rgb[0] - k, 1 - rgb[1] - k, 1 - rgb[2] - k, k};
}

// Green and blue are added first: in that order white comes out as exactly 1.
double RgbToGray(const ScriptRgb& rgb) { return std::clamp(0.3 * rgb[0] + (0.59 * rgb[1] + 0.11 * rgb[2]), 0.0, 1.0); }
