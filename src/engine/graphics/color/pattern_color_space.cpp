/*
 * Reads the Pattern space with its optional underlying space, and answers colour conversions with
 * fixed values, since a pattern has no components to convert; the underlying space is kept for
 * callers to fetch and is not consulted here.
 */
#include "engine/graphics/color/pattern_color_space.h"

#include "engine/core/base/error.h"

std::shared_ptr<GfxColorSpace> GfxPatternColorSpace::parse(const Array& arr, RefResolver* xref, GfxCaches* caches,
                                                           int depth) {
  if (arr.getLength() != 1 && arr.getLength() != 2) {
    error(errSyntaxError, -1, "Bad Pattern color space");
    return nullptr;
  }
  // Stays null for the one-element form, so users of getUnder must expect null.
  std::shared_ptr<GfxColorSpace> under;
  if (arr.getLength() == 2) {
    under = GfxColorSpace::parse(arr.getNF(1), xref, caches, depth + 1);
    // An underlying space that is given but unreadable fails the whole space rather than passing
    // as absent.
    if (!under) {
      error(errSyntaxError, -1, "Bad Pattern color space (underlying color space)");
      return nullptr;
    }
  }
  return std::make_shared<GfxPatternColorSpace>(std::move(under));
}

std::shared_ptr<GfxColorSpace> GfxPatternColorSpace::copy() const {
  return std::make_shared<GfxPatternColorSpace>(*this);
}

void GfxPatternColorSpace::getGray(const GfxColor& color, GfxGray& gray) const {
  (void)color;
  gray = 0;
}

void GfxPatternColorSpace::getRGB(const GfxColor& color, GfxRGB& rgb) const {
  (void)color;
  rgb = {0, 0, 0};
}

// k is one colour unit, not full black: kept as the engine has always answered.
void GfxPatternColorSpace::getCMYK(const GfxColor& color, GfxCMYK& cmyk) const {
  (void)color;
  cmyk = {0, 0, 0, 1};
}
