#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "book/annots/geometry/quad.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/encode/dct_encoder.h"
#include "engine/core/object/dict.h"
#include "engine/core/object/object.h"
#include "engine/core/stream/image_stream.h"
#include "engine/core/stream/stream.h"

// Small images for the tests of blanking: their samples, packed and JPEG-coded, and what a stream holds.
namespace imagesamples {

inline constexpr int kSide = 10;

inline TQuad unitRect(double x1, double y1, double x2, double y2) {
  const DPoint points[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  TQuad quad;
  quad.Init(points);
  return quad;
}

// An erase area over the right half of an image.
inline const TQuad kRightHalf = unitRect(0.5, -0.5, 1.5, 1.5);

inline std::string bytesOf(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// kSide x kSide samples of comps components, sample (x, y, c) = f(x, y, c).
template <typename F>
std::vector<std::uint8_t> samples(int comps, F f) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      for (int c = 0; c < comps; ++c) out.push_back(static_cast<std::uint8_t>(f(x, y, c)));
    }
  }
  return out;
}

// Packs rows of values of bits bits, each row starting on a byte.
inline std::vector<std::uint8_t> pack(const std::vector<std::uint8_t>& values, int perRow, int bits) {
  std::vector<std::uint8_t> out;
  for (std::size_t row = 0; row < values.size() / static_cast<std::size_t>(perRow); ++row) {
    std::uint32_t acc = 0;
    int pending = 0;
    for (int i = 0; i < perRow; ++i) {
      acc = (acc << bits) | values[row * static_cast<std::size_t>(perRow) + static_cast<std::size_t>(i)];
      for (pending += bits; pending >= 8; pending -= 8) out.push_back(static_cast<std::uint8_t>(acc >> (pending - 8)));
      acc &= (1u << pending) - 1;
    }
    if (pending > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - pending)));
  }
  return out;
}

inline std::string jpeg(const std::vector<std::uint8_t>& pixels, int comps) {
  XBuffer buffer;
  buffer.init(0);
  CDCTEncoder encoder(comps, std::make_unique<CXBufferWriter>(buffer), kSide, kSide);
  encoder.begin();
  encoder.put(pixels);
  encoder.finish();
  return std::string(buffer.text());
}

// The samples of an image stream unpacked, one byte each, as its dictionary describes them; kSide pixels a row.
inline std::vector<std::uint8_t> decoded(const Object& image, int comps) {
  const Dict& dict = *image.streamGetDict();
  const Object bits = dict.lookup("BitsPerComponent");
  Stream& stream = *image.getStream();
  stream.reset();
  ImageStream reader(stream, kSide, comps, bits.isInt() ? bits.getInt() : 1);
  std::vector<std::uint8_t> out;
  for (int y = 0; y < kSide; ++y) {
    const std::uint8_t* line = reader.getLine();
    if (!line) break;
    out.insert(out.end(), line, line + kSide * comps);
  }
  stream.close();
  return out;
}

// Whether every sample of the left half is near its original and every one of the right half is blank.
inline void expectRightHalfBlank(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& original,
                                 int comps, int blank, int tolerance, const std::string& what) {
  ASSERT_EQ(got.size(), original.size()) << what;
  int leftOff = 0, rightOff = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const int x = static_cast<int>(i / static_cast<std::size_t>(comps)) % kSide;
    if (x < kSide / 2 && std::abs(got[i] - original[i]) > tolerance) ++leftOff;
    if (x >= kSide / 2 && std::abs(got[i] - blank) > tolerance) ++rightOff;
  }
  EXPECT_EQ(leftOff, 0) << what << ": samples of the left half changed";
  EXPECT_EQ(rightOff, 0) << what << ": samples of the right half not blank";
}

// Every sample of a one-component image is its original's, or blank where covered(x, y) holds (row 0 at the top).
template <typename Covered>
void expectBlankWhere(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& original, int blank,
                      Covered covered) {
  ASSERT_EQ(got.size(), original.size());
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * kSide + x);
      EXPECT_EQ(got[i], covered(x, y) ? blank : original[i]) << x << "," << y;
    }
  }
}

}  // namespace imagesamples
