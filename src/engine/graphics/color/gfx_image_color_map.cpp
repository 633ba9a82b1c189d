/*
 * Turns raw image samples into colours using tables worked out once from the bit depth, the Decode
 * array and the colour space. The constructor maps each possible sample to a colour component; for
 * Indexed and Separation images it goes further and stores the colour in the base or alternate
 * space, so the palette and tint function are not consulted per pixel. Images with one component
 * also get finished gray, RGB and CMYK tables. Row calls use those when present, and otherwise
 * decode the row and let the colour space convert it.
 */
#include "engine/graphics/color/gfx_image_color_map.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/error.h"
#include "engine/graphics/color/indexed_color_space.h"
#include "engine/graphics/color/separation_color_spaces.h"

// Samples arrive as one byte each, so depths above 8 use 255 as their maximum and must be reduced
// to 8 bits beforehand; 4 bits gives 15. On bad input ok_ becomes false and the constructor
// returns before building tables, so there is nothing to convert with.
GfxImageColorMap::GfxImageColorMap(int bits, const Object& decode, std::shared_ptr<GfxColorSpace> colorSpace)
    : bits_(bits), maxPixel_(bits <= 8 ? (1 << bits) - 1 : 255), colorSpace_(std::move(colorSpace)) {
  if (bits < 1 || bits > 16 || !colorSpace_) {
    ok_ = false;
    return;
  }
  const int spaceComps = colorSpace_->getNComps();
  if (decode.isNull() || decode.isNone()) {
    nComps_ = spaceComps;
    // Without a Decode array the space chooses the ranges, and it gets maxPixel_ because they may
    // depend on the bit depth.
    colorSpace_->getDefaultRanges(decodeLow_.data(), decodeRange_.data(), maxPixel_);
  } else if (decode.isArray()) {
    // Two numbers per component; an odd one at the end is dropped by the division. Too few pairs
    // is an error, while surplus pairs are only warned about and ignored.
    nComps_ = decode.arrayGetLength() / 2;
    if (nComps_ < spaceComps) {
      ok_ = false;
      return;
    }
    if (nComps_ > spaceComps) {
      error(errSyntaxWarning, -1, "Too many elements in Decode array");
      nComps_ = spaceComps;
    }
    for (int i = 0; i < nComps_; ++i) {
      Object lo = decode.arrayGet(2 * i), hi = decode.arrayGet(2 * i + 1);
      if (!lo.isNum() || !hi.isNum()) {
        ok_ = false;
        return;
      }
      decodeLow_[i] = lo.getNum();
      // Stored as a signed span, so an inverted Decode of [1 0] becomes low 1 and range -1 and
      // needs no special case.
      decodeRange_[i] = hi.getNum() - lo.getNum();
    }
  } else {
    ok_ = false;
    return;
  }

  const int size = maxPixel_ + 1;
  // One block of size entries per component, so component i of sample j is at i * size + j.
  lookup_.resize(static_cast<std::size_t>(nComps_) * size);
  for (int i = 0; i < nComps_; ++i) {
    for (int j = 0; j < size; ++j) {
      // A 4-bit sample of 5 with range 0 to 1 gives 5 / 15, stored as 21845. For a 1-bit image
      // with Decode [1 0], sample 0 gives 65536 and sample 1 gives 0.
      lookup_[i * size + j] = dblToColComp(j * decodeRange_[i] / maxPixel_ + decodeLow_[i]);
    }
  }

  if (colorSpace_->getMode() == GfxColorSpaceMode::Indexed) {
    const auto& indexed = static_cast<const GfxIndexedColorSpace&>(*colorSpace_);
    // A plain pointer is enough, because colorSpace_ holds the Indexed space, which in turn holds
    // its base.
    colorSpace2_ = indexed.getBase().get();
    nComps2_ = colorSpace2_->getNComps();
    double low[gfxColorMaxComps], range[gfxColorMaxComps];
    colorSpace2_->getDefaultRanges(low, range, indexed.getIndexHigh());
    lookup2_.resize(static_cast<std::size_t>(nComps2_) * size);
    const auto& table = indexed.getLookup();
    for (int j = 0; j < size; ++j) {
      // The added half makes the later cast round the decoded index to the nearest integer.
      double v = decodeLow_[0] + j * decodeRange_[0] / maxPixel_ + 0.5;
      // Written as a negated test so that not-a-number also becomes 0. The clamp keeps x between 0
      // and getIndexHigh(), so a large sample takes the last palette entry.
      int x = !(v >= 0) ? 0 : v > indexed.getIndexHigh() ? indexed.getIndexHigh() : static_cast<int>(v);
      for (int k = 0; k < nComps2_; ++k) {
        // Palette bytes spread over the base component's range: with low -100 and range 200, byte
        // 0 gives -100 and byte 255 gives 100.
        lookup2_[k * size + j] = dblToColComp(table[x * nComps2_ + k] / 255.0 * range[k] + low[k]);
      }
    }
  } else if (colorSpace_->getMode() == GfxColorSpaceMode::Separation) {
    const auto& sep = static_cast<const GfxSeparationColorSpace&>(*colorSpace_);
    colorSpace2_ = sep.getAlt().get();
    nComps2_ = colorSpace2_->getNComps();
    lookup2_.resize(static_cast<std::size_t>(nComps2_) * size);
    for (int j = 0; j < size; ++j) {
      GfxColor alt;
      // The tint function runs once per possible sample, 256 times for 8 bits, however large the
      // image is.
      sep.mapTint(j * decodeRange_[0] / maxPixel_ + decodeLow_[0], alt);
      for (int k = 0; k < nComps2_; ++k) lookup2_[k * size + j] = alt.c[k];
    }
  }
  // Has to come last, since it reads the tables filled above.
  if (nComps_ == 1) buildDirectTables();
}

// With one sample per pixel, every possible pixel is converted once here, so rows convert by lookup alone.
void GfxImageColorMap::buildDirectTables() {
  const int size = maxPixel_ + 1;
  const int comps = convertingComps();
  std::vector<GfxColorComp> all(static_cast<std::size_t>(size) * comps);
  for (int j = 0; j < size; ++j) {
    // Reorders the tables from one block per component to packed pixels, the layout the row
    // conversions expect.
    for (int k = 0; k < comps; ++k) all[j * comps + k] = colorSpace2_ ? lookup2_[k * size + j] : lookup_[k * size + j];
  }
  grayTable_.resize(size);
  rgbTable_.resize(3 * static_cast<std::size_t>(size));
  cmykTable_.resize(4 * static_cast<std::size_t>(size));
  // The table is filled by converting a row in which pixel j has sample value j, so a lookup gives
  // the same bytes as converting the sample.
  convertingSpace().getGrayLine(all, grayTable_, size);
  convertingSpace().getRGBLine(all, rgbTable_, size);
  convertingSpace().getCMYKLine(all, cmykTable_, size);
}

// Gives components in the space that does the converting, which for Indexed and Separation is the
// base or alternate.
void GfxImageColorMap::lookupComponents(std::span<const std::uint8_t> pixel, GfxColor& color) const {
  const int size = maxPixel_ + 1;
  if (colorSpace2_) {
    // Samples above the maximum are clamped; otherwise the index would run into the next
    // component's block or past the table.
    int s = std::min<int>(pixel[0], maxPixel_);
    for (int k = 0; k < nComps2_; ++k) color.c[k] = lookup2_[k * size + s];
  } else {
    for (int i = 0; i < nComps_; ++i) color.c[i] = lookup_[i * size + std::min<int>(pixel[i], maxPixel_)];
  }
}

// Stays in the image's own space, unlike lookupComponents: an Indexed pixel gives its index and a
// Separation pixel its tint.
void GfxImageColorMap::getColor(std::span<const std::uint8_t> pixel, GfxColor& color) const {
  const int size = maxPixel_ + 1;
  for (int i = 0; i < nComps_; ++i) color.c[i] = lookup_[i * size + std::min<int>(pixel[i], maxPixel_)];
}

// Single pixels bypass the byte tables, so the result is not limited to 8 bits.
void GfxImageColorMap::getGray(std::span<const std::uint8_t> pixel, GfxGray& gray) const {
  GfxColor color;
  lookupComponents(pixel, color);
  convertingSpace().getGray(color, gray);
}

void GfxImageColorMap::getRGB(std::span<const std::uint8_t> pixel, GfxRGB& rgb) const {
  GfxColor color;
  lookupComponents(pixel, color);
  convertingSpace().getRGB(color, rgb);
}

void GfxImageColorMap::getCMYK(std::span<const std::uint8_t> pixel, GfxCMYK& cmyk) const {
  GfxColor color;
  lookupComponents(pixel, color);
  convertingSpace().getCMYK(color, cmyk);
}

// Resizes comps to n pixels of convertingComps() components, packed for the converting space's row
// functions. The input must hold n * nComps_ bytes.
void GfxImageColorMap::decodeRow(std::span<const std::uint8_t> in, int n, std::vector<GfxColorComp>& comps) const {
  const int size = maxPixel_ + 1;
  const int out = convertingComps();
  comps.resize(static_cast<std::size_t>(n) * out);
  GfxColorComp* dst = comps.data();
  const std::uint8_t* src = in.data();
  if (colorSpace2_) {
    for (int p = 0; p < n; ++p, src += nComps_) {
      int s = std::min<int>(*src, maxPixel_);
      // One sample is read but several components may be written: a palette image with an RGB base
      // grows from one byte to three components per pixel.
      for (int k = 0; k < out; ++k) *dst++ = lookup2_[k * size + s];
    }
  } else {
    for (int p = 0; p < n; ++p, src += nComps_) {
      for (int i = 0; i < nComps_; ++i) *dst++ = lookup_[i * size + std::min<int>(src[i], maxPixel_)];
    }
  }
}

void GfxImageColorMap::getGrayLine(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, int n) const {
  // The table is filled only for one-component images, so in[p] is the whole pixel here.
  if (!grayTable_.empty()) {
    for (int p = 0; p < n; ++p) out[p] = grayTable_[std::min<int>(in[p], maxPixel_)];
    return;
  }
  std::vector<GfxColorComp> comps;
  decodeRow(in, n, comps);
  convertingSpace().getGrayLine(comps, out, n);
}

void GfxImageColorMap::getRGBLine(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, int n) const {
  if (!rgbTable_.empty()) {
    for (int p = 0; p < n; ++p) {
      // Entries are three bytes apart, so sample 2 reads bytes 6 to 8.
      const std::uint8_t* rgb = &rgbTable_[3 * std::min<int>(in[p], maxPixel_)];
      out[3 * p] = rgb[0];
      out[3 * p + 1] = rgb[1];
      out[3 * p + 2] = rgb[2];
    }
    return;
  }
  std::vector<GfxColorComp> comps;
  decodeRow(in, n, comps);
  convertingSpace().getRGBLine(comps, out, n);
}

void GfxImageColorMap::getCMYKLine(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, int n) const {
  if (!cmykTable_.empty()) {
    for (int p = 0; p < n; ++p) {
      const std::uint8_t* cmyk = &cmykTable_[4 * std::min<int>(in[p], maxPixel_)];
      std::copy_n(cmyk, 4, &out[4 * p]);
    }
    return;
  }
  // Images with several components have too many sample combinations to tabulate, so the row is
  // decoded and converted as a whole.
  std::vector<GfxColorComp> comps;
  decodeRow(in, n, comps);
  convertingSpace().getCMYKLine(comps, out, n);
}
