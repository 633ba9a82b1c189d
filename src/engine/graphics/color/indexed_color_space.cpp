/*
 * Turns a palette index into a colour of the base space, then lets the base convert that to gray,
 * RGB or CMYK. parse loads the table from a stream or a string and shortens the palette to the
 * whole entries it finds, so indexHigh_ and lookup_ agree in the space it returns. mapColorToBase
 * relies on this: it clamps the index to indexHigh_ and then reads the table without a further
 * check.
 */
#include "engine/graphics/color/indexed_color_space.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/error.h"
#include "engine/core/stream/stream.h"

GfxIndexedColorSpace::GfxIndexedColorSpace(std::shared_ptr<GfxColorSpace> base, int indexHigh,
                                           std::vector<std::uint8_t> lookup)
    : base_(std::move(base)), indexHigh_(indexHigh), lookup_(std::move(lookup)) {
  // The parameter has been moved from by now, so the mask is read through base_, which must not be
  // null.
  overprintMask_ = base_->getOverprintMask();
}

std::shared_ptr<GfxColorSpace> GfxIndexedColorSpace::parse(const Array& arr, RefResolver* xref, GfxCaches* caches,
                                                           int depth) {
  if (arr.getLength() != 4) {
    error(errSyntaxError, -1, "Bad Indexed color space");
    return nullptr;
  }
  auto base = GfxColorSpace::parse(arr.getNF(1), xref, caches, depth + 1);
  if (!base) {
    error(errSyntaxError, -1, "Bad Indexed color space (base color space)");
    return nullptr;
  }
  Object hival = arr.get(2);
  if (!hival.isInt()) {
    error(errSyntaxError, -1, "Bad Indexed color space (hival)");
    return nullptr;
  }
  int indexHigh = hival.getInt();
  if (indexHigh < 0 || indexHigh > 255) {
    error(errSyntaxError, -1, "Bad Indexed color space (invalid indexHigh value)");
    return nullptr;
  }
  const std::size_t n = static_cast<std::size_t>(base->getNComps());
  std::vector<std::uint8_t> lookup;
  Object table = arr.get(3);
  if (table.isStream()) {
    Stream* stream = table.getStream();
    stream->reset();
    lookup.resize((indexHigh + 1) * n);
    for (int i = 0; i <= indexHigh; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        int c = stream->getChar();
        if (c == EOF) {
          error(errSyntaxError, -1, "Bad Indexed color space (lookup table stream too short)");
          // Drops the entry that was cut off. With 3 components and hival 3 the table needs 12
          // bytes; if only 8 come, the end is met at i = 2, j = 2, and indexHigh becomes 1. The
          // check after the inner loop then ends the outer one.
          indexHigh = i - 1;
          break;
        }
        lookup[i * n + j] = static_cast<std::uint8_t>(c);
      }
      if (indexHigh < i) break;
    }
    stream->close();
  } else if (table.isString()) {
    const GString& s = table.getString();
    if (s.size() < (indexHigh + 1) * n) {
      error(errSyntaxError, -1, "Bad Indexed color space (lookup table string too short)");
      // Counts whole entries: 8 bytes at 3 per entry give 8 / 3 - 1 = 1, and 2 bytes give -1,
      // which is rejected below.
      indexHigh = n ? static_cast<int>(s.size() / n) - 1 : indexHigh;
    }
    lookup.assign(s.data(), s.data() + (indexHigh + 1) * n);
  } else {
    error(errSyntaxError, -1, "Bad Indexed color space (lookup table)");
    return nullptr;
  }
  // A table without one whole entry has no colours to give.
  if (indexHigh < 0) {
    error(errSyntaxError, -1, "Bad Indexed color space (lookup table)");
    return nullptr;
  }
  lookup.resize((indexHigh + 1) * n);
  return std::make_shared<GfxIndexedColorSpace>(std::move(base), indexHigh, std::move(lookup));
}

std::shared_ptr<GfxColorSpace> GfxIndexedColorSpace::copy() const {
  return std::make_shared<GfxIndexedColorSpace>(*this);
}

void GfxIndexedColorSpace::mapColorToBase(const GfxColor& color, GfxColor& baseColor) const {
  const int n = base_->getNComps();
  double low[gfxColorMaxComps], range[gfxColorMaxComps];
  base_->getDefaultRanges(low, range, indexHigh_);
  double x = colCompToDbl(color.c[0]) + 0.5;
  // The 0.5 added above makes the truncation round to the nearest entry, 1.6 to 2. NaN, which is
  // unequal to itself, goes to entry 0 because converting it to int is undefined.
  int index = x < 0 || !(x == x) ? 0 : x > indexHigh_ ? indexHigh_ : static_cast<int>(x);
  for (int i = 0; i < n; ++i) {
    // Stretches the byte over the base component's default range: with low -100 and range 200,
    // byte 0 gives -100 and byte 255 gives 100.
    baseColor.c[i] = dblToColComp(lookup_[index * n + i] / 255.0 * range[i] + low[i]);
  }
}

void GfxIndexedColorSpace::getGray(const GfxColor& color, GfxGray& gray) const {
  GfxColor baseColor;
  mapColorToBase(color, baseColor);
  base_->getGray(baseColor, gray);
}

void GfxIndexedColorSpace::getRGB(const GfxColor& color, GfxRGB& rgb) const {
  GfxColor baseColor;
  mapColorToBase(color, baseColor);
  base_->getRGB(baseColor, rgb);
}

void GfxIndexedColorSpace::getCMYK(const GfxColor& color, GfxCMYK& cmyk) const {
  GfxColor baseColor;
  mapColorToBase(color, baseColor);
  base_->getCMYK(baseColor, cmyk);
}

void GfxIndexedColorSpace::getDefaultRanges(double* decodeLow, double* decodeRange, int maxImgPixel) const {
  // The range equals the largest sample value, so a sample decodes to itself and serves as the
  // index: 4-bit samples span 0 to 15.
  decodeLow[0] = 0;
  decodeRange[0] = maxImgPixel;
}
