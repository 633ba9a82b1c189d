/*
 * Checks JPEG 2000 decoding and header reading on images made during the test. Most tests describe
 * an image by a function of component and position, encode it as a bare codestream or a JP2 file,
 * decode it and compare samples with the same function. Others build boxes by hand, to control
 * colour, palette and length fields directly. Samples are expected interleaved, row by row, so
 * pixel (x, y) begins at (y * width + x) * components.
 */
#include "engine/core/filter/jpx/jpx_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openjpeg.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/filter/jpx/jpx_image_params.h"
#include "engine/core/filter/jpx/jpx_messages.h"
#include "support/jpx_test_images.h"

namespace {

// A repeatable value below 2^precision that varies with component, column and row, so swapped axes
// or components show up. At 8 bits, component 0 at (1, 0) gives 7 * 977 % 256 = 183.
int pattern(int c, int x, int y, int precision) { return ((x * 7 + y * 13 + c * 5) * 977) % (1 << precision); }

struct DepthCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only characters
  // GoogleTest accepts there.
  const char* name;
  int components;
  int precision;
  OPJ_COLOR_SPACE space;
  OPJ_CODEC_FORMAT format;
};

class JpxDepths : public testing::TestWithParam<DepthCase> {};

// Every depth comes out as 8-bit samples: shallower ones scaled to 0-255, deeper ones by their high bits.
TEST_P(JpxDepths, GiveScaledSamples) {
  const DepthCase& c = GetParam();
  const JpxTestImage source{21, 9, c.components, c.precision, c.space, false, 1, [&](int comp, int x, int y) {
                              return pattern(comp, x, y, c.precision);
                            }};
  const std::optional<JpxImage> image = decodeJpx(encodeJpx(source, c.format), {});
  // Stops here on an empty result, since the lines below dereference it.
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 21);
  EXPECT_EQ(image->height, 9);
  ASSERT_EQ(image->components, c.components);
  const int top = (1 << c.precision) - 1;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 21; ++x) {
      for (int comp = 0; comp < c.components; ++comp) {
        const int v = pattern(comp, x, y, c.precision);
        // At 4 bits, 9 becomes 9 * 255 / 15 = 153; at 16 bits, 0xABCD becomes 0xAB. 8-bit values
        // pass unchanged. The match is exact, so encoding must lose nothing.
        const int expected = c.precision > 8 ? v >> (c.precision - 8) : v * 255 / top;
        ASSERT_EQ(image->samples[static_cast<std::size_t>((y * 21 + x) * c.components + comp)], expected)
            << x << "," << y << " component " << comp;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Images, JpxDepths,
                         testing::Values(DepthCase{"OneBitCodestream", 1, 1, OPJ_CLRSPC_GRAY, OPJ_CODEC_J2K},
                                         DepthCase{"OneBitFile", 1, 1, OPJ_CLRSPC_GRAY, OPJ_CODEC_JP2},
                                         DepthCase{"FourBitFile", 1, 4, OPJ_CLRSPC_GRAY, OPJ_CODEC_JP2},
                                         DepthCase{"EightBitCodestream", 1, 8, OPJ_CLRSPC_GRAY, OPJ_CODEC_J2K},
                                         DepthCase{"EightBitRgbFile", 3, 8, OPJ_CLRSPC_SRGB, OPJ_CODEC_JP2},
                                         DepthCase{"SixteenBitFile", 1, 16, OPJ_CLRSPC_GRAY, OPJ_CODEC_JP2},
                                         DepthCase{"SixteenBitRgbCodestream", 3, 16, OPJ_CLRSPC_SRGB, OPJ_CODEC_J2K}),
                         [](const testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

TEST(JpxDecoder, AlphaIsLeftOutOrCutToTheColourSpace) {
  // Colour components start 40 apart and alpha is a constant 200, so a sample tells which
  // component it came from.
  const JpxTestImage rgba{
      5, 4, 4, 8, OPJ_CLRSPC_SRGB, true, 1, [](int c, int x, int y) { return c == 3 ? 200 : 40 * c + x + y; }};
  const Bytes file = encodeJpx(rgba, OPJ_CODEC_JP2);
  const std::optional<JpxImage> image = decodeJpx(file, {});
  ASSERT_TRUE(image);
  ASSERT_EQ(image->components, 3);
  EXPECT_EQ(image->samples[0], 0);
  EXPECT_EQ(image->samples[1], 40);
  EXPECT_EQ(image->samples[2], 80);
  // Pixel (1, 1) is number 1 * 5 + 1 = 6 in a row-wise image 5 wide; + 2 picks its third
  // component.
  EXPECT_EQ(image->samples[3 * 6 + 2], 80 + 1 + 1);  // pixel (1, 1)

  // A colour space of one component takes only the first.
  const std::optional<JpxImage> gray = decodeJpx(file, {.components = 1});
  ASSERT_TRUE(gray);
  EXPECT_EQ(gray->components, 1);
  // 5 * 4 pixels with one sample each: the other components are removed, not merely uncounted.
  EXPECT_EQ(gray->samples.size(), 20u);
}

TEST(JpxDecoder, IndexedSamplesKeepTheirValues) {
  // The values 0 to 11 fit in 4 bits. Ordinary scaling would multiply them by 17 and turn index 11
  // into 187.
  const JpxTestImage source{6, 2, 1, 4, OPJ_CLRSPC_GRAY, false, 1, [](int, int x, int y) { return x + 6 * y; }};
  const std::optional<JpxImage> image = decodeJpx(encodeJpx(source, OPJ_CODEC_J2K), {.indexed = true});
  ASSERT_TRUE(image);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(image->samples[static_cast<std::size_t>(i)], i);
}

TEST(JpxDecoder, SubsampledYccBecomesFullSizeRgb) {
  // Grey in YCbCr (chroma at the midpoint, at half resolution) is grey in RGB, at the full size.
  const JpxTestImage source{
      8, 6, 3, 8, OPJ_CLRSPC_SYCC, false, 2, [](int c, int x, int y) { return c == 0 ? 10 * x + y : 128; }};
  const std::optional<JpxImage> image = decodeJpx(encodeJpx(source, OPJ_CODEC_JP2), {});
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 8);
  ASSERT_EQ(image->components, 3);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      for (int c = 0; c < 3; ++c) ASSERT_EQ(image->samples[static_cast<std::size_t>((y * 8 + x) * 3 + c)], 10 * x + y);
    }
  }
}

TEST(JpxDecoder, DamagedDataGivesNothing) {
  const JpxTestImage source{8, 8, 1, 8, OPJ_CLRSPC_GRAY, false, 1, [](int, int x, int) { return x; }};
  Bytes file = encodeJpx(source, OPJ_CODEC_JP2);
  // A file cut short, bytes that are no image and empty input must all end in an empty result.
  EXPECT_FALSE(decodeJpx(Bytes(file.begin(), file.begin() + 60), {}));
  EXPECT_FALSE(decodeJpx(Bytes{1, 2, 3, 4, 5}, {}));
  EXPECT_FALSE(decodeJpx({}, {}));
}

TEST(JpxMessages, CollectErrorsAndWarnings) {
  // The target string travels as a pointer in the second argument. Each message is appended with
  // its label and its own line ending, so the second one stays without a newline.
  GString collected;
  collectJpxError("Expected JP Marker\n", &collected);
  collectJpxWarning("odd", &collected);
  EXPECT_EQ(collected.view(), "[ERROR] Expected JP Marker\n[WARNING] odd");
}

TEST(JpxHeader, ReadsBitsAndColourWithoutDecoding) {
  const JpxTestImage rgb{4, 4, 3, 8, OPJ_CLRSPC_SRGB, false, 1, [](int, int, int) { return 1; }};
  // Any report fails the test. FAIL leaves only the lambda, so the checks after it still run.
  const auto none = [](const std::string&) { FAIL(); };
  const JpxHeaderInfo file = readJpxHeader(encodeJpx(rgb, OPJ_CODEC_JP2), none);
  EXPECT_EQ(file.bitsPerComponent, 8);
  EXPECT_EQ(file.colorMode, JpxColorMode::rgb);

  // A bare codestream has no colour box, so the expected CMYK rests on its four components.
  const JpxTestImage cmyk{4, 4, 4, 12, OPJ_CLRSPC_CMYK, false, 1, [](int, int, int) { return 1; }};
  const JpxHeaderInfo codestream = readJpxHeader(encodeJpx(cmyk, OPJ_CODEC_J2K), none);
  EXPECT_EQ(codestream.bitsPerComponent, 12);
  EXPECT_EQ(codestream.colorMode, JpxColorMode::cmyk);
}

// Boxes written by hand: a signature box, then a header box holding two colour boxes.
Bytes box(std::uint32_t type, const Bytes& content) {
  // The length counts the 8 header bytes too: 7 bytes of content give 15.
  const std::uint32_t length = static_cast<std::uint32_t>(content.size() + 8);
  Bytes out{static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8),  static_cast<std::uint8_t>(length),
            static_cast<std::uint8_t>(type >> 24),   static_cast<std::uint8_t>(type >> 16),
            static_cast<std::uint8_t>(type >> 8),    static_cast<std::uint8_t>(type)};
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

TEST(JpxHeader, HigherPrecedenceColourWinsAndHugeBoxesStop) {
  // Content is method, precedence, approximation and a 4-byte colour space number. Grey has
  // precedence 0 and CMYK 5; grey comes first, so a reader that stops at the first colour box
  // fails.
  const Bytes grey = box(0x636F6C72, {1, 0, 0, 0, 0, 0, 17});
  const Bytes cmyk = box(0x636F6C72, {1, 5, 0, 0, 0, 0, 12});
  Bytes colours = grey;
  colours.insert(colours.end(), cmyk.begin(), cmyk.end());
  const Bytes file = box(0x6A703268, colours);
  EXPECT_EQ(readJpxHeader(file, [](const std::string&) {}).colorMode, JpxColorMode::cmyk);

  // A length field of 1 announces a 64-bit length after the type, here exactly 2^32.
  Bytes huge{0, 0, 0, 1, 'j', 'p', '2', 'h', 0, 0, 0, 1, 0, 0, 0, 0};
  // A valid header follows the huge box. Finding no colour below shows that reading stopped
  // instead of going on to it.
  huge.insert(huge.end(), file.begin(), file.end());
  std::vector<std::string> reports;
  const JpxHeaderInfo info = readJpxHeader(huge, [&](const std::string& m) { reports.push_back(m); });
  EXPECT_EQ(info.colorMode, JpxColorMode::none);
  EXPECT_FALSE(info.bitsPerComponent);
  EXPECT_THAT(reports, testing::ElementsAre("JPX stream contains a box larger than 2^32 bytes"));
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A JP2 file whose single component indexes a palette of four RGB colours (pclr and cmap boxes); colour is its
// colour box.
Bytes paletteFile(const Bytes& codestream, const Bytes& colour) {
  const Bytes signature = box(0x6A502020, {0x0D, 0x0A, 0x87, 0x0A});
  const Bytes type = box(0x66747970, {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '});
  // Height 2 and width 6 are fixed here, so the codestream passed in must be 6 by 2 with one
  // component. Depth is stored less one: 7 means 8 bits.
  const Bytes header = box(0x69686472, {0, 0, 0, 2, 0, 0, 0, 6, 0, 1, 7, 7, 0, 0});
  // Four entries in a 2-byte count, three columns, then the depth of each column, again less one.
  Bytes palette{0, 4, 3, 7, 7, 7};
  for (const Bytes& rgb : std::vector<Bytes>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}}) {
    palette.insert(palette.end(), rgb.begin(), rgb.end());
  }
  // Three groups of 4 bytes, one for each output channel: component 0, mapped through the palette,
  // with column 0, 1 or 2.
  const Bytes mapping = box(0x636D6170, {0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 2});
  // The image header has to be the first box inside jp2h.
  const Bytes jp2h = box(0x6A703268, joined({header, colour, box(0x70636C72, palette), mapping}));
  return joined({signature, type, jp2h, box(0x6A703263, codestream)});
}

// The file's palette applies once: without a colour space the colours come out; under an Indexed space the indexes
// do, for the document's palette to map.
TEST(JpxDecoder, OwnPaletteIsAppliedOnceAndNeverUnderAnIndexedSpace) {
  const JpxTestImage indexes{6, 2, 1, 8, OPJ_CLRSPC_GRAY, false, 1, [](int, int x, int y) { return (x + y) % 4; }};
  // The indexes go in as a bare codestream because paletteFile writes the boxes around it.
  const Bytes file = paletteFile(encodeJpx(indexes, OPJ_CODEC_J2K), box(0x636F6C72, {1, 0, 0, 0, 0, 0, 16}));

  const std::optional<JpxImage> colours = decodeJpx(file, {});
  ASSERT_TRUE(colours);
  ASSERT_EQ(colours->components, 3);
  const Bytes expected[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 6; ++x) {
      const std::size_t at = static_cast<std::size_t>((y * 6 + x) * 3);
      // Pixel (1, 0) has index 1 and must come out as 0, 255, 0.
      EXPECT_EQ(Bytes(colours->samples.begin() + at, colours->samples.begin() + at + 3), expected[(x + y) % 4]);
    }
  }

  const std::optional<JpxImage> indexed = decodeJpx(file, {.components = 1, .indexed = true});
  ASSERT_TRUE(indexed);
  ASSERT_EQ(indexed->components, 1);
  // i is split back into column i % 6 and row i / 6: sample 7 is pixel (1, 1), index 2. Neither
  // scaling nor the file's palette may touch it.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(indexed->samples[static_cast<std::size_t>(i)], (i % 6 + i / 6) % 4) << i;

  // With a colour box that names no model (an ICC profile), the palette's entries tell it.
  const Bytes profiled = paletteFile(encodeJpx(indexes, OPJ_CODEC_J2K), box(0x636F6C72, {2, 0, 0, 1, 2, 3, 4}));
  EXPECT_EQ(readJpxHeader(profiled, [](const std::string&) {}).colorMode, JpxColorMode::rgb);
}

}  // namespace
