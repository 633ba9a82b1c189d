#include <gtest/gtest.h>

#include "engine/graphics/gfx/gfx_fixture.h"
#include "engine/render/device/raster_output_dev.h"

namespace {

RasterColor pixelAt(const RasterOutputDev& dev, int x, int y) {
  RasterColor c = {1, 2, 3};
  dev.getBitmap()->getPixel(x, y, c);
  return c;
}

// Pattern fills and shadings of real page content reach the device's own tiling and shading.
TEST(RasterPageContent, TilingPatternsAndShadingsOfAPageAreDrawn) {
  gfxtest::GfxDoc doc(
      "/Pattern << /P0 10 0 R >> /Shading << /Sh0 11 0 R >>",
      "/Pattern cs /P0 scn 0 0 100 100 re f q 200 0 100 100 re W n /Sh0 sh Q",
      {"stream:/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
       "/Resources << >>|1 0 0 rg 0 0 5 5 re f",
       "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [200 0 300 0] /Function << /FunctionType 2 /Domain [0 1] "
       "/C0 [0] /C1 [1] /N 1 >> >>"});
  ASSERT_TRUE(doc.doc().isOk());
  RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
  dev.startDoc(doc.doc().getXRef());
  doc.display(dev);
  ASSERT_EQ(dev.getBitmap()->getHeight(), 792);
  auto at = [&](int x, int y) { return pixelAt(dev, x, 791 - y); };  // user (x, y) with y up
  EXPECT_EQ(at(2, 2), (RasterColor{255, 0, 0}));
  EXPECT_EQ(at(52, 92), (RasterColor{255, 0, 0}));
  EXPECT_EQ(at(7, 2), (RasterColor{255, 255, 255}));
  EXPECT_EQ(at(2, 7), (RasterColor{255, 255, 255}));
  EXPECT_EQ(at(150, 50), (RasterColor{255, 255, 255}));
  EXPECT_NEAR(at(250, 50)[0], 127, 12);
  EXPECT_LT(at(205, 50)[0], 30);
  EXPECT_GT(at(295, 50)[0], 225);
}

}  // namespace
