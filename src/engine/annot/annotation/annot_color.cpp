/*
 * Converts a PDF colour array to RGB, choosing gray, RGB or CMYK by the number of items.
 */
#include <array>
#include <cstdint>

#include "engine/annot/annotation/annot.h"
#include "engine/core/geometry/number_limits.h"
#include "engine/graphics/color/cmyk_to_rgb.h"

int annotColorToRGB(const Object& color, double& r, double& g, double& b) {
  if (!color.isArray()) return 0;
  const int n = color.arrayGetLength();
  if (n == 1) {
    // The count is returned even when the item is not a number, so a result of 1 does not prove
    // that the outputs were written.
    if (const Object gray = color.arrayGet(0); gray.isNum()) r = g = b = HeldColourComponent(gray.getNum());
    return 1;
  }
  if (n == 3) {
    double* out[3] = {&r, &g, &b};
    for (int i = 0; i < 3; ++i) {
      if (const Object c = color.arrayGet(i); c.isNum()) *out[i] = HeldColourComponent(c.getNum());
    }
    return 3;
  }
  if (n == 4) {
    // Converted as the page's own CMYK pixels are, so an annotation matches the content it marks.
    std::array<std::uint8_t, 4> cmyk{};
    for (int i = 0; i < 4; ++i) {
      const Object c = color.arrayGet(i);
      const double v = c.isNum() ? c.getNum() : 0;
      // The cast truncates: 0.5 * 255 = 127.5 is stored as 127. It needs a component already held
      // within 0 to 1, since a larger product would not fit the byte.
      cmyk[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(HeldColourComponent(v) * 255);
    }
    std::array<std::uint8_t, 3> rgb{};
    // The row converter is used for a row of a single pixel.
    convertCMYKRowToRGB(cmyk, rgb, 1);
    r = rgb[0] / 255.0;
    g = rgb[1] / 255.0;
    b = rgb[2] / 255.0;
    return 4;
  }
  return 0;
}
