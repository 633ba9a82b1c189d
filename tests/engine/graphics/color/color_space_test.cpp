/*
 * Checks colour conversion from the parsed colour space down to the bytes of an image row. Most
 * tests build a space from PDF text through TextObjects, which also serves indirect references,
 * then convert one colour or hand the space to a GfxImageColorMap that turns samples into output
 * bytes. Components are fixed-point numbers in which 0x10000 is 1.0, while image rows hold one
 * byte per sample. Malformed input is judged by the messages that an ErrorRecorder gathers, so the
 * recorder has to exist before the call it watches.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/graphics/color/cmyk_to_rgb.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/color/indexed_color_space.h"
#include "engine/graphics/state/gfx_caches.h"
#include "engine/graphics/support/gfx_objects.h"
#include "support/error_recorder.h"

namespace {

GfxColor colorOf(std::initializer_list<double> values) {
  GfxColor color;
  int i = 0;
  // Sets one component per value and no others, with no check against the size of c, so the list
  // must not be longer than that.
  for (double v : values) color.c[i++] = dblToColComp(v);
  return color;
}

std::array<int, 3> bytesOf(const GfxRGB& rgb) {
  return {colCompToByte(rgb.r), colCompToByte(rgb.g), colCompToByte(rgb.b)};
}

TEST(ColorSpace, CmykRedInkLooksRed) {
  auto cmyk = GfxColorSpace::create(GfxColorSpaceMode::DeviceCMYK, nullptr);
  GfxRGB rgb;
  cmyk->getRGB(colorOf({0, 1, 1, 0}), rgb);
  auto bytes = bytesOf(rgb);
  // Full magenta and yellow give the red of printing ink, about (237, 28, 36). The simple formula
  // of 1 minus ink would give (255, 0, 0) and fail here.
  EXPECT_NEAR(bytes[0], 237, 1);
  EXPECT_NEAR(bytes[1], 28, 1);
  EXPECT_NEAR(bytes[2], 36, 1);
}

TEST(ColorSpace, CmykRowsReuseOnlyEqualPixels) {
  // Four pixels with black at 254, 255, 254 and 0. Neighbours differ, so a conversion that reuses
  // the previous result must compare all four inks: the third pixel has to match the first, not
  // the second.
  const std::uint8_t in[] = {0, 0, 0, 254, 0, 0, 0, 255, 0, 0, 0, 254, 0, 0, 0, 0};
  std::uint8_t out[12];
  convertCMYKRowToRGB(in, out, 4);
  EXPECT_NEAR(out[0], 35, 1);
  // The bytes are added as ints and cannot be negative, so a sum of 0 means that all three are 0.
  EXPECT_EQ(out[3] + out[4] + out[5], 0);
  EXPECT_EQ(out[6], out[0]);
  EXPECT_EQ(out[9], 255);
}

TEST(ColorSpace, DeviceConversions) {
  auto rgb = GfxColorSpace::create(GfxColorSpaceMode::DeviceRGB, nullptr);
  GfxCMYK cmyk;
  rgb->getCMYK(colorOf({1, 0.5, 0}), cmyk);
  // Each ink is 1 minus its colour: 0, 0.5 and 1. The smallest of them goes to black, here 0, so
  // nothing is taken off the others.
  EXPECT_EQ(cmyk, (GfxCMYK{0, 0x8000, 0x10000, 0}));
  GfxGray gray;
  rgb->getGray(colorOf({1, 1, 1}), gray);
  EXPECT_EQ(gray, gfxColorComp1);
  auto pattern = GfxColorSpace::create(GfxColorSpaceMode::Pattern, nullptr);
  pattern->getCMYK(GfxColor{}, cmyk);
  EXPECT_EQ(cmyk, (GfxCMYK{0, 0, 0, 1}));
}

TEST(ColorSpace, DeviceSpacesAreSharedPerDocument) {
  GfxCaches caches;
  TextObjects objects;
  auto a = GfxColorSpace::parse(Object::name("DeviceRGB"), &objects, &caches);
  auto b = GfxColorSpace::parse(objects.parse("[/RGB]"), &objects, &caches);
  // Both spellings must lead to the very same object, which the shared caches hand out, and not
  // just to two equal ones.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->getKey(), (Ref{0, 2}));
}

TEST(ColorSpace, SeparationThroughACalculatorFunction) {
  GfxCaches caches;
  TextObjects objects;
  // Tint t gives RGB (1 - t, t, t / 2).
  objects.set(5, streamText("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1]", "{ dup 1 exch sub exch dup 2 div }"));
  Object arr = objects.parse("[/Separation /Spot /DeviceRGB 5 0 R]");
  auto space = GfxColorSpace::parse(arr, &objects, &caches);
  ASSERT_TRUE(space);
  // A spot ink sets all four low bits of the mask, while the ink named Cyan below sets just the
  // lowest.
  EXPECT_EQ(space->getOverprintMask(), 0x0f);
  GfxRGB rgb;
  space->getRGB(colorOf({0.5}), rgb);
  // For t = 0.5 the program leaves 0.5, 0.5 and 0.25 on the stack. Times 255 and rounded, these
  // are 128, 128 and 64.
  EXPECT_EQ(bytesOf(rgb), (std::array<int, 3>{128, 128, 64}));
  // The same function object serves a second space.
  auto again = GfxColorSpace::parse(objects.parse("[/Separation /Cyan /DeviceRGB 5 0 R]"), &objects, &caches);
  ASSERT_TRUE(again);
  // One fetch for two parsed spaces shows that the function was found in the caches by its
  // reference.
  EXPECT_EQ(objects.fetches(5), 1);
  EXPECT_EQ(again->getOverprintMask(), 1);
}

// A tint transform with fewer outputs than the alternate has components reads zeros, never past its buffers.
TEST(ColorSpace, MismatchedTintTransformsStayInBounds) {
  TextObjects objects;
  auto space = GfxColorSpace::parse(
      objects.parse("[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /N 1 >>]"), &objects, nullptr);
  ASSERT_TRUE(space);
  GfxCMYK cmyk;
  space->getCMYK(colorOf({1}), cmyk);
  // Without C0 and C1 the function runs from 0 to 1 and has a single output. Tint 1 therefore
  // fills cyan, and the three inks that have no output must be 0.
  EXPECT_EQ(cmyk, (GfxCMYK{gfxColorComp1, 0, 0, 0}));
}

TEST(ColorSpace, ParseErrors) {
  struct Case {
    const char* text;
    const char* message;
  };
  // An RGB palette entry takes 3 bytes, so the 2 bytes of <FF00> hold none, whatever the highest
  // index is. An index of 256 is refused because 255 is the largest allowed.
  const Case cases[] = {
      {"/Foo", "Bad color space 'Foo'"},
      {"[]", "Bad color space - expected name or array"},
      {"[/Indexed /DeviceRGB 1 <FF00>]", "Bad Indexed color space (lookup table)"},
      {"[/Indexed /DeviceRGB 0 <FF00>]", "Bad Indexed color space (lookup table)"},
      {"[/Indexed /DeviceRGB 256 <FF0000>]", "Bad Indexed color space (invalid indexHigh value)"},
      {"[/ICCBased << /N 2 /Length 0 >> stream\n\nendstream]", "Bad ICCBased color space - invalid N"},
      {"[/DeviceN [/A 1] /DeviceGray /Identity]", "Bad DeviceN color space (names)"},
  };
  TextObjects objects;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new recorder for each case keeps the messages of earlier cases out of the comparison.
    ErrorRecorder errors;
    auto space = GfxColorSpace::parse(objects.parse(c.text), &objects, nullptr);
    auto messages = errors.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), c.message);
  }
  ErrorRecorder errors;
  // One complete entry is there although index 1 asks for two. Such a palette is accepted and the
  // highest index lowered from 1 to 0.
  auto short1 = GfxColorSpace::parse(objects.parse("[/Indexed /DeviceRGB 1 <FF0000>]"), &objects, nullptr);
  ASSERT_TRUE(short1);
  EXPECT_EQ(static_cast<GfxIndexedColorSpace&>(*short1).getIndexHigh(), 0);
}

TEST(ColorSpace, NestingEndsAtALoop) {
  TextObjects objects;
  std::string text = "/DeviceRGB";
  // Ten levels of nesting without any real cycle: the parser reports a loop once a space lies too
  // deep.
  for (int i = 0; i < 10; ++i) text = "[/Indexed " + text + " 0 <000000>]";
  ErrorRecorder errors;
  EXPECT_FALSE(GfxColorSpace::parse(objects.parse(text), &objects, nullptr));
  auto messages = errors.messages();
  // Searches all messages, since the outer levels may add errors of their own after the one about
  // the loop.
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Loop detected in color space objects"), messages.end());
}

TEST(ColorSpace, IccAlternateMustMatchN) {
  TextObjects objects;
  auto space = GfxColorSpace::parse(
      objects.parse("[/ICCBased << /N 3 /Alternate /DeviceGray /Length 0 >> stream\n\nendstream]"), &objects, nullptr);
  ASSERT_TRUE(space);
  GfxRGB rgb;
  space->getRGB(colorOf({1, 0, 0}), rgb);
  // An alternate with one component cannot stand in for N = 3. Read as gray, the first component
  // would give white; red shows that all three were used.
  EXPECT_EQ(bytesOf(rgb), (std::array<int, 3>{255, 0, 0}));
}

TEST(ImageColorMap, IndexedImageRowsUseThePalette) {
  TextObjects objects;
  auto space = GfxColorSpace::parse(objects.parse("[/Indexed /DeviceRGB 2 <FF0000 00FF00 0000FF>]"), &objects, nullptr);
  ASSERT_TRUE(space);
  GfxImageColorMap map(2, Object::null(), space);
  ASSERT_TRUE(map.isOk());
  // With 2 bits per sample, values up to 3 can occur, but the palette ends at index 2. The last
  // sample must therefore be held to 2 and come out blue like the first.
  const std::uint8_t row[] = {2, 0, 1, 3};
  std::uint8_t rgb[12];
  map.getRGBLine(row, rgb, 4);
  const std::uint8_t expected[] = {0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  EXPECT_TRUE(std::equal(rgb, rgb + 12, expected));
  GfxRGB one;
  const std::uint8_t pixel[] = {1};
  map.getRGB(pixel, one);
  EXPECT_EQ(bytesOf(one), (std::array<int, 3>{0, 255, 0}));
}

TEST(ImageColorMap, DecodeArrays) {
  auto rgb = GfxColorSpace::create(GfxColorSpaceMode::DeviceRGB, nullptr);
  TextObjects objects;
  {
    ErrorRecorder errors;
    // Three components need six numbers, so the last two are reported and ignored. The pair 1 0
    // inverts red, which turns 255 into 0, while 0 1 leaves green at 255.
    GfxImageColorMap map(8, objects.parse("[1 0 0 1 0 1 0 1]"), rgb);
    ASSERT_TRUE(map.isOk());
    EXPECT_EQ(errors.messages(), std::vector<std::string>{"Too many elements in Decode array"});
    const std::uint8_t row[] = {255, 255, 0};
    std::uint8_t out[3];
    map.getRGBLine(row, out, 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 255);
  }
  // Too few numbers, or one that is not a number, make the map unusable, unlike a surplus.
  EXPECT_FALSE(GfxImageColorMap(8, objects.parse("[0 1]"), rgb).isOk());
  EXPECT_FALSE(GfxImageColorMap(8, objects.parse("[0 1 0 1 0 /x]"), rgb).isOk());

  auto cmyk = GfxColorSpace::create(GfxColorSpaceMode::DeviceCMYK, nullptr);
  GfxImageColorMap cmykMap(8, Object::null(), cmyk);
  const std::uint8_t inks[] = {0, 255, 255, 0};
  std::uint8_t out[3];
  cmykMap.getRGBLine(inks, out, 1);
  EXPECT_NEAR(out[0], 237, 1);
}

TEST(ImageColorMap, SeparationImagesPrecomputeTheirTints) {
  TextObjects objects;
  auto space = GfxColorSpace::parse(
      objects.parse("[/Separation /Spot /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>]"),
      &objects, nullptr);
  ASSERT_TRUE(space);
  GfxImageColorMap map(1, Object::null(), space);
  const std::uint8_t row[] = {0, 1};
  std::uint8_t gray[2];
  map.getGrayLine(row, gray, 2);
  // The function runs from 1 at tint 0 to 0 at tint 1, so sample 0 gives white and sample 1 black.
  EXPECT_EQ(gray[0], 255);
  EXPECT_EQ(gray[1], 0);
}

}  // namespace
