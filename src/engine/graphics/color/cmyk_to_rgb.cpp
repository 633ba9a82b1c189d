/*
 * Turns rows of 8-bit CMYK into RGB by weighting the 16 corner colours of the CMYK cube by how
 * near the pixel lies to each. The row function calls the blend only when a pixel differs from the
 * one before it.
 */
#include "engine/graphics/color/cmyk_to_rgb.h"

#include <array>
#include <cstring>

namespace {

// The look of the CMYK cube's corners as RGB, in 1/256 units, indexed by (c << 3) | (m << 2) | (y << 1) | k.
constexpr std::array<std::array<std::uint32_t, 3>, 16> cornerColors = {{
    {256, 256, 256},
    {35, 31, 32},
    {256, 243, 0},
    {28, 26, 0},
    {237, 0, 141},
    {36, 0, 0},
    {238, 28, 36},
    {34, 0, 0},
    {0, 174, 240},
    {0, 15, 36},
    {0, 167, 80},
    {0, 19, 0},
    {46, 49, 147},
    {0, 0, 2},
    {54, 54, 57},
    {0, 0, 0},
}};

void blend(const std::uint8_t* in, std::uint8_t* out) {
  // Full K gives pure black whatever the other inks are; the blend would give 34, 30, 31 for K
  // alone.
  if (in[3] == 255) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  if ((in[0] | in[1] | in[2] | in[3]) == 0) {
    out[0] = out[1] = out[2] = 255;
    return;
  }
  // Adding the top bit stretches 0..255 to 0..256, so that 255 becomes a full weight of 256 and
  // the opposite weight becomes 0.
  const std::uint32_t c = in[0] + (in[0] >> 7);
  const std::uint32_t m = in[1] + (in[1] >> 7);
  // Yellow is halved to 0..128 so that the product of four weights peaks at 2^31 and fits 32
  // unsigned bits; at 256 it would reach 2^32 and wrap to 0.
  const std::uint32_t y = (in[2] + (in[2] >> 7)) >> 1;
  const std::uint32_t k = in[3] + (in[3] >> 7);
  const std::uint32_t cw[2] = {256 - c, c};
  const std::uint32_t mw[2] = {256 - m, m};
  const std::uint32_t yw[2] = {128 - y, y};
  const std::uint32_t kw[2] = {256 - k, k};
  std::uint32_t sum[3] = {0, 0, 0};
  for (int corner = 0; corner < 16; ++corner) {
    std::uint32_t w = cw[corner >> 3] * mw[(corner >> 2) & 1];
    w *= yw[(corner >> 1) & 1];
    w = (w * kw[corner & 1]) >> 8;
    if (!w) continue;
    for (int ch = 0; ch < 3; ++ch) sum[ch] += w * cornerColors[corner][ch];
  }
  // Full white sums to 2^31; taking off 1/256 leaves 255 * 2^23, which shifts down to 255 instead
  // of 256.
  for (int ch = 0; ch < 3; ++ch) out[ch] = static_cast<std::uint8_t>((sum[ch] - (sum[ch] >> 8)) >> 23);
}

}  // namespace

void convertCMYKRowToRGB(std::span<const std::uint8_t> cmyk, std::span<std::uint8_t> rgb, int n) {
  // The starting pair is itself a valid result, no ink giving white, so leading blank pixels need
  // no blend.
  std::uint8_t lastIn[4] = {0, 0, 0, 0};
  std::uint8_t lastOut[3] = {255, 255, 255};
  for (int i = 0; i < n; ++i) {
    const std::uint8_t* in = cmyk.data() + 4 * static_cast<std::size_t>(i);
    std::uint8_t* out = rgb.data() + 3 * static_cast<std::size_t>(i);
    if (std::memcmp(in, lastIn, 4) != 0) {
      blend(in, lastOut);
      std::memcpy(lastIn, in, 4);
    }
    std::memcpy(out, lastOut, 3);
  }
}
