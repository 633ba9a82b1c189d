/*
 * Parses function-based, axial and radial shadings, samples their colours, and checks defaults,
 * messages and caching. With a GfxCaches, GfxShading::parse reuses a shading reached by reference;
 * a null pointer there is accepted too. The static casts rely on the ShadingType in the text: 1, 2
 * and 3 stand for GfxFunctionShading, GfxAxialShading and GfxRadialShading.
 */
#include "engine/graphics/shading/gfx_shading.h"

#include <gtest/gtest.h>

#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/state/gfx_caches.h"
#include "engine/graphics/support/gfx_objects.h"
#include "support/error_recorder.h"

namespace {

TEST(GfxShading, AxialColoursComeFromItsFunction) {
  TextObjects objects;
  // The program turns t into t, 0, t: dup gives t t, then 0 is pushed, and exch swaps the top two.
  // At 0.25 red and blue are thus 0x4000 in 16.16 fixed point.
  objects.set(3, streamText("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1]", "{ dup 0 exch }"));
  GfxCaches caches;
  auto shading =
      GfxShading::parse(objects.parse("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function 3 0 R >>"),
                        &objects, &caches);
  ASSERT_TRUE(shading);
  auto& axial = static_cast<GfxAxialShading&>(*shading);
  // The dictionary has no Domain or Extend, so these are the defaults.
  EXPECT_EQ(axial.getDomain0(), 0);
  EXPECT_EQ(axial.getDomain1(), 1);
  EXPECT_FALSE(axial.getExtend0());
  GfxColor color;
  axial.getColor(0.25, color);
  EXPECT_EQ(color.c[0], 0x4000);
  EXPECT_EQ(color.c[1], 0);
  EXPECT_EQ(color.c[2], 0x4000);
}

TEST(GfxShading, FunctionArraysFillConsecutiveSlots) {
  TextObjects objects;
  auto shading = GfxShading::parse(
      objects.parse("<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 2 0 1] /Matrix [2 0 0 (x) 5 6] /Function ["
                    "<< /FunctionType 2 /Domain [0 2] /N 1 >> << /FunctionType 2 /Domain [0 2] /N 1 /C0 [1] /C1 [0] >>"
                    " << /FunctionType 2 /Domain [0 2] /N 1 /C0 [0.5] /C1 [0.5] >>] >>"),
      &objects, nullptr);
  ASSERT_TRUE(shading);
  auto& fn = static_cast<GfxFunctionShading&>(*shading);
  double x0, y0, x1, y1;
  fn.getDomain(x0, y0, x1, y1);
  EXPECT_EQ(x1, 2);
  EXPECT_EQ(y1, 1);
  EXPECT_EQ(fn.getMatrix(), (std::array<double, 6>{2, 0, 0, 0, 5, 6}));
  GfxColor color;
  // At x = 1 the three functions give 1, 0 and 0.5, each in the slot of its place in the array.
  // The first has no C0 or C1 and runs from 0 to 1 by default.
  fn.getColor(1, 0, color);
  EXPECT_EQ(color.c[0], gfxColorComp1);
  EXPECT_EQ(color.c[1], 0);
  EXPECT_EQ(color.c[2], 0x8000);
}

TEST(GfxShading, EntriesAndErrors) {
  TextObjects objects;
  {
    ErrorRecorder errors;
    auto shading = GfxShading::parse(objects.parse("<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 1 0 0 2]"
                                                   " /Extend [true /x] /Background [1 0] /BBox [1 2 /x 4] /Function"
                                                   " << /FunctionType 2 /Domain [0 1] /N 1 >> >>"),
                                     &objects, nullptr);
    ASSERT_TRUE(shading);
    // Two background values do not match the one component of DeviceGray. The entry is dropped
    // with a message, but the shading survives.
    EXPECT_FALSE(shading->getHasBackground());
    EXPECT_TRUE(static_cast<GfxRadialShading&>(*shading).getExtend0());
    EXPECT_FALSE(static_cast<GfxRadialShading&>(*shading).getExtend1());
    // An entry of the wrong kind counts as 0.
    EXPECT_TRUE(shading->getHasBBox());
    EXPECT_EQ(shading->getBBox(), (std::array<double, 4>{1, 2, 0, 4}));
    EXPECT_EQ(errors.messages(), std::vector<std::string>{"Bad Background in shading dictionary"});
  }
  ErrorRecorder errors;
  // An axial shading needs four coordinates, and with three it is refused altogether, unlike one
  // with a bad Background.
  EXPECT_FALSE(GfxShading::parse(objects.parse("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1] >>"),
                                 &objects, nullptr));
  EXPECT_FALSE(GfxShading::parse(objects.parse("<< /ShadingType 9 >>"), &objects, nullptr));
  EXPECT_EQ(errors.messages(),
            (std::vector<std::string>{"Missing or invalid Coords in shading dictionary", "Unknown shading type 9"}));
}

TEST(GfxShading, AnIndirectShadingIsParsedOnce) {
  TextObjects objects;
  objects.set(4, "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function /Identity >>");
  GfxCaches caches;
  auto a = GfxShading::parse(Object::ref(4, 0), &objects, &caches);
  auto b = GfxShading::parse(Object::ref(4, 0), &objects, &caches);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  // A single fetch shows that the second call found the shading by its reference, before resolving
  // it again.
  EXPECT_EQ(objects.fetches(4), 1);
}

}  // namespace
