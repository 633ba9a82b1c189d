/*
 * Turns the sample rows of an image stream into what the rasterizer draws: paint flags for image
 * masks, and colour bytes with optional alpha for images. The conversion is chosen once at
 * construction, from a ready table for one-component images, through plain byte copies, to the
 * general colour map. Each call of next reads one line, converts it, takes out the matte and
 * derives alpha, with the row counter tying the line to the same row of the mask and matte
 * bitmaps. Rows therefore come strictly in order, and starting again takes a new object over a
 * restarted stream.
 */
#include "engine/render/device/raster_image_rows.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/color/cmyk_to_rgb.h"
#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/color/icc_based_color_space.h"
#include "engine/render/device/raster_blend_functions.h"

namespace {

// A CMYK pixel as one gray byte, each ink weighted as its luminosity.
std::uint8_t cmykGray(const std::uint8_t* p) {
  // Divides by 255 with rounding, without a division. Full magenta alone gives q(150 * 255) = 150
  // and so gray 105; inks can sum to 510, hence the cap at 255.
  auto q = [](int v) { return ((v + 128) + ((v + 128) >> 8)) >> 8; };
  return static_cast<std::uint8_t>(255 - std::min(255, q(77 * p[0]) + q(150 * p[1]) + q(28 * p[2]) + p[3]));
}

// Lets an ICC-based space take the direct conversions that its alternate space allows.
const GfxColorSpace& throughAlternate(const GfxColorSpace& space) {
  if (space.getMode() == GfxColorSpaceMode::ICCBased) return *static_cast<const GfxICCBasedColorSpace&>(space).getAlt();
  return space;
}

}  // namespace

// Feeds every possible sample value through the colour map as if it were one line of an image. At
// 4 bits that is 16 pixels, giving 16 gray bytes or 48 RGB bytes.
std::vector<std::uint8_t> rasterImageLookup(const GfxImageColorMap& colorMap, bool mono) {
  if (colorMap.getNumPixelComps() != 1 || colorMap.getBits() > 8) return {};
  const int n = 1 << colorMap.getBits();
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) samples[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  std::vector<std::uint8_t> table(static_cast<std::size_t>(n) * (mono ? 1 : 3));
  if (mono) {
    colorMap.getGrayLine(samples, table, n);
  } else {
    colorMap.getRGBLine(samples, table, n);
  }
  return table;
}

// invert_ holds the value to XOR with, not the flag: without invert it is 1, so a sample of 0
// paints.
RasterOutImageMaskData::RasterOutImageMaskData(Stream& stream, int width, int height, bool invert)
    : reader_(stream, width, 1, 1), width_(width), height_(height), invert_(invert ? 0 : 1) {}

bool RasterOutImageMaskData::next(void* self, std::uint8_t* row) {
  auto& d = *static_cast<RasterOutImageMaskData*>(self);
  if (d.row_ >= d.height_) return false;
  const std::uint8_t* line = d.reader_.getLine();
  // When the data ends early the row is cleared, so that it paints nothing.
  if (!line) {
    std::memset(row, 0, static_cast<std::size_t>(d.width_));
    return false;
  }
  ++d.row_;
  for (int x = 0; x < d.width_; ++x) row[x] = line[x] ^ d.invert_;
  return true;
}

// Stops at the mask's height or at the end of the data, whichever comes first.
void RasterOutImageMaskData::skipRest() {
  while (row_ < height_ && reader_.getLine()) ++row_;
}

// The colour map is kept by reference and must outlive this object. lookup_ has to stay declared
// before conversion_, whose choice depends on whether the table is empty.
RasterOutImageData::RasterOutImageData(Stream& stream, int width, int height, const GfxImageColorMap& colorMap,
                                       bool mono)
    : reader_(stream, width, colorMap.getNumPixelComps(), colorMap.getBits()),
      colorMap_(colorMap),
      width_(width),
      height_(height),
      nComps_(colorMap.getNumPixelComps()),
      mono_(mono),
      lookup_(rasterImageLookup(colorMap, mono)),
      conversion_(chooseConversion(colorMap, !lookup_.empty())) {}

RasterOutImageData::Conversion RasterOutImageData::chooseConversion(const GfxImageColorMap& colorMap, bool haveLookup) {
  if (haveLookup) return Conversion::lookup;
  // The direct conversions take samples as finished colour bytes, which holds only at 8 bits.
  if (colorMap.getBits() != 8) return Conversion::colorMap;
  const GfxColorSpaceMode mode = throughAlternate(*colorMap.getColorSpace()).getMode();
  const int n = colorMap.getNumPixelComps();
  // The Decode pairs must agree for all components; an image that inverts just some of them goes
  // through the colour map.
  auto allRanges = [&](double low, double high) {
    for (int i = 0; i < n; ++i) {
      if (colorMap.getDecodeLow(i) != low || colorMap.getDecodeHigh(i) != high) return false;
    }
    return true;
  };
  if (n == 3 && (mode == GfxColorSpaceMode::DeviceRGB || mode == GfxColorSpaceMode::CalRGB)) {
    if (allRanges(0, 1)) return Conversion::rgb;
    if (allRanges(1, 0)) return Conversion::rgbInverted;
  }
  if (n == 4 && mode == GfxColorSpaceMode::DeviceCMYK) {
    if (allRanges(0, 1)) return Conversion::cmyk;
    if (allRanges(1, 0)) return Conversion::cmykInverted;
  }
  return Conversion::colorMap;
}

void RasterOutImageData::setColorKey(std::span<const int> ranges) { colorKey_.assign(ranges.begin(), ranges.end()); }

// Only the pointer is kept, so the caller's bitmap must live until the last row is read; the same
// goes for the alpha given to setMatte.
void RasterOutImageData::setMask(const RasterBitmap* mask) { mask_ = mask; }

void RasterOutImageData::setMatte(const RasterBitmap* alpha, const RasterColor& matte) {
  matteAlpha_ = alpha;
  matte_ = matte;
}

void RasterOutImageData::unblendMatte(std::uint8_t* out) const {
  if (!matteAlpha_ || row_ >= matteAlpha_->height) return;
  const std::uint8_t* alpha = matteAlpha_->row(row_);
  const int comps = mono_ ? 1 : 3, w = std::min(width_, matteAlpha_->width);
  for (int x = 0; x < w; ++x) {
    const int m = alpha[x];
    // Alpha 0 would divide by 0, and such a pixel keeps its colour as it is.
    if (m == 0) continue;
    for (int k = 0; k < comps; ++k) {
      std::uint8_t& c = out[x * comps + k];
      const int matte = matte_[static_cast<std::size_t>(k)];
      // With matte 50, alpha 128 and c = 100 this gives 50 + 12750 / 128 = 149. The clamp catches
      // colours that no blend with this matte could have produced.
      c = static_cast<std::uint8_t>(std::clamp(matte + (c - matte) * 255 / m, 0, 255));
    }
  }
}

void RasterOutImageData::convert(const std::uint8_t* samples, std::uint8_t* out) {
  const auto n = static_cast<std::size_t>(width_);
  const std::uint8_t* in = samples;
  // Inverted samples go to scratch_ and leave the reader's line untouched, because alphaRow still
  // compares the original samples with the colour key.
  if (conversion_ == Conversion::rgbInverted || conversion_ == Conversion::cmykInverted) {
    scratch_.resize(n * static_cast<std::size_t>(nComps_));
    for (std::size_t i = 0; i < scratch_.size(); ++i) scratch_[i] = static_cast<std::uint8_t>(255 - samples[i]);
    in = scratch_.data();
  }
  switch (conversion_) {
    case Conversion::lookup:
      if (mono_) {
        for (std::size_t x = 0; x < n; ++x) out[x] = lookup_[in[x]];
      } else {
        for (std::size_t x = 0; x < n; ++x) std::memcpy(out + 3 * x, &lookup_[3 * std::size_t{in[x]}], 3);
      }
      return;
    case Conversion::colorMap:
      if (mono_) {
        colorMap_.getGrayLine({in, n * nComps_}, {out, n}, width_);
      } else {
        colorMap_.getRGBLine({in, n * nComps_}, {out, 3 * n}, width_);
      }
      return;
    case Conversion::rgb:
    case Conversion::rgbInverted:
      if (mono_) {
        for (std::size_t x = 0; x < n; ++x)
          out[x] = static_cast<std::uint8_t>(rasterLuminosity(in[3 * x], in[3 * x + 1], in[3 * x + 2]));
      } else {
        std::memcpy(out, in, 3 * n);
      }
      return;
    case Conversion::cmyk:
    case Conversion::cmykInverted:
      if (mono_) {
        for (std::size_t x = 0; x < n; ++x) out[x] = cmykGray(in + 4 * x);
      } else {
        convertCMYKRowToRGB({in, 4 * n}, {out, 3 * n}, width_);
      }
      return;
  }
}

void RasterOutImageData::alphaRow(const std::uint8_t* samples, std::uint8_t* out) const {
  if (mask_) {
    // A mask set here takes precedence over the colour key. Rows below a shorter mask repeat its
    // last row, while columns beyond a narrower one become transparent.
    const int y = row_ < mask_->height ? row_ : mask_->height - 1;
    const std::uint8_t* m = mask_->row(y);
    const int w = std::min(width_, mask_->width);
    if (mask_->mode == rasterModeMono1) {
      // Bits run from the high end of each byte: x = 10 tests 0x20 in byte 1.
      for (int x = 0; x < w; ++x) out[x] = (m[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else {
      std::memcpy(out, m, static_cast<std::size_t>(w));
    }
    if (w < width_) std::memset(out + w, 0, static_cast<std::size_t>(width_ - w));
    return;
  }
  const int pairs = std::min<int>(nComps_, static_cast<int>(colorKey_.size() / 2));
  for (int x = 0; x < width_; ++x) {
    const std::uint8_t* p = samples + static_cast<std::size_t>(x) * nComps_;
    // With fewer [min, max] pairs than components no pixel counts as inside, so the whole row
    // stays opaque.
    bool inside = pairs == nComps_;
    for (int k = 0; inside && k < nComps_; ++k) inside = p[k] >= colorKey_[2 * k] && p[k] <= colorKey_[2 * k + 1];
    out[x] = inside ? 0 : 255;
  }
}

// row_ advances last because unblendMatte and alphaRow use it to find their bitmap rows. At the
// end of the image or its data the call returns false and leaves both lines unwritten.
bool RasterOutImageData::next(void* self, std::uint8_t* colorLine, std::uint8_t* alphaLine) {
  auto& d = *static_cast<RasterOutImageData*>(self);
  const std::uint8_t* samples = d.row_ < d.height_ ? d.reader_.getLine() : nullptr;
  if (!samples) return false;
  d.convert(samples, colorLine);
  d.unblendMatte(colorLine);
  if (alphaLine) d.alphaRow(samples, alphaLine);
  ++d.row_;
  return true;
}

// Reads without converting, so only the stream position and the row count move.
void RasterOutImageData::skipRest() {
  while (row_ < height_ && reader_.getLine()) ++row_;
}
