/*
 * Follows a source colour through the compositing pipe into the bitmap, under alpha, transfer
 * table, blend function, soft mask, matte and halftone screen. Most tests set the rasterizer's
 * state, fill a rectangle and read pixels back; two call pipeInit once the state is set and drive
 * the pipe over one row themselves.
 */
#include <gtest/gtest.h>

#include "engine/render/rasterizer/pipe/raster_pipe.h"
#include "raster_test_support.h"

TEST(RasterPipe, HalfOpaqueBlackOnWhiteGivesGrey127) {
  for (RasterColorMode mode : {rasterModeRGB8, rasterModeBGR8, rasterModeMono8}) {
    RasterCanvas c(10, 10, mode, false, true);
    // 0.5 becomes alpha 128, which leaves 255 − 128 = 127 of the white paper.
    c.raster->getState().fillAlpha = 0.5;
    c.raster->fill(rectPath(0, 0, 10, 10), false);
    EXPECT_EQ(c.rgb(5, 5)[0], 127) << mode;
    EXPECT_EQ(c.bitmap->alpha[55], 255) << mode;
  }
}

TEST(RasterPipe, OpaqueFillWithoutAlphaPlaneAppliesTransfer) {
  RasterCanvas c(4, 1, rasterModeMono8);
  Rasterizer& r = *c.raster;
  r.getState().fillColor = {100, 0, 0};
  // Only this entry is changed, so a 7 in the bitmap proves that an opaque fill also looks its
  // colour up in the table.
  r.getState().grayTransfer[100] = 7;
  RasterPipe pipe;
  r.pipeInit(pipe, &r.getState().fillColor, 255, false, false);
  EXPECT_TRUE(pipe.noTransparency);
  EXPECT_EQ(pipe.resultColorCtrl, 0);
  pipe.run(0, 3, 0);
  EXPECT_EQ(c.grey(2, 0), 7);
}

namespace {
void multiply(const RasterColor& src, const RasterColor& dest, RasterColor& blend, RasterColorMode) {
  for (int i = 0; i < 3; ++i) blend[i] = static_cast<std::uint8_t>(div255(src[i] * dest[i]));
}
}  // namespace

TEST(RasterPipe, BlendModes) {
  RasterCanvas c(10, 10, rasterModeRGB8, false, false, {200, 100, 50});
  Rasterizer& r = *c.raster;
  r.getState().blendFunc = multiply;
  r.getState().blendMode = RasterBlendMode::multiply;
  r.getState().fillColor = {255, 255, 255};
  r.fill(rectPath(0, 0, 10, 10), false);
  EXPECT_EQ(c.rgb(5, 5), (RasterColor{200, 100, 50}));
  r.getState().fillColor = {128, 128, 128};
  r.getState().fillAlpha = 0.999;  // no short cut: the blend itself runs
  r.fill(rectPath(0, 0, 10, 10), false);
  // 128 × 200 / 255 = 100, then 50 and 25 in the same way; 0.999 rounds to alpha 255, so the blend
  // result lands at full strength.
  EXPECT_EQ(c.rgb(5, 5), (RasterColor{100, 50, 25}));
}

TEST(RasterPipe, SoftMaskScalesSourceAndSkipsZeroMask) {
  RasterCanvas c(4, 1, rasterModeRGB8, false, true);
  Rasterizer& r = *c.raster;
  auto mask = RasterBitmap::create(4, 1, 1, rasterModeMono8, false);
  const std::uint8_t values[] = {0, 255, 128, 255};
  // The mask is written before the move, which hands the bitmap over.
  std::copy(values, values + 4, mask->data);
  r.setSoftMask(std::move(mask));
  r.getState().fillAlpha = 0.999;
  r.fill(rectPath(0, 0, 4, 1), false);
  EXPECT_EQ(c.rgb(0, 0)[0], 255);
  EXPECT_LE(c.rgb(1, 0)[0], 1);
  EXPECT_EQ(c.rgb(2, 0)[0], 127);
}

TEST(RasterPipe, MatteIsRemovedNotAddedAgain) {
  // An image pre-blended toward white with mask 128 shows its own colour once the matte is taken out.
  RasterCanvas c(2, 1, rasterModeRGB8, false, true, {0, 0, 0});
  Rasterizer& r = *c.raster;
  auto mask = RasterBitmap::create(2, 1, 1, rasterModeMono8, false);
  mask->data[0] = 128;
  mask->data[1] = 255;
  r.setSoftMask(std::move(mask));
  const RasterColor white = {255, 255, 255};
  r.setMatteColor(&white);
  RasterPipe pipe;
  // Colour 128 over white at mask 128: (128 × 128 + 255 × 127) / 255 = 191.
  const RasterColor premultiplied = {191, 191, 191};  // a colour already blended toward the matte
  r.pipeInit(pipe, &premultiplied, 255, true, false);
  const std::uint8_t shape[] = {255, 255};
  pipe.run(0, 1, 0, shape);
  // 255 + (191 − 255) × 255 / 128 = 128 (rounded toward zero), composited at alpha 128 over black.
  EXPECT_EQ(c.rgb(0, 0)[0], div255(128 * 128));
  // At mask 255 there is no matte share to take out, so 191 stays.
  EXPECT_EQ(c.rgb(1, 0)[0], 191);
  r.setMatteColor(nullptr);
  EXPECT_FALSE(r.getState().hasMatte);
}

TEST(RasterPipe, FillBitmapWritesEachModesOrder) {
  RasterCanvas rgb(3, 2, rasterModeRGB8, false, true);
  rgb.raster->fillBitmap({10, 20, 30});
  EXPECT_EQ(rgb.bitmap->data[3], 10);
  EXPECT_EQ(rgb.bitmap->data[5], 30);
  // The canvas had set this plane to 255; fillBitmap clears it again.
  EXPECT_EQ(rgb.bitmap->alpha[4], 0);
  RasterCanvas bgr(3, 2, rasterModeBGR8);
  bgr.raster->fillBitmap({10, 20, 30});
  EXPECT_EQ(bgr.bitmap->data[0], 30);
  EXPECT_EQ(bgr.rgb(2, 1), (RasterColor{10, 20, 30}));
  RasterCanvas mono(12, 1, rasterModeMono1);
  mono.raster->fillBitmap({128, 0, 0});
  // Grey 128 sets the whole byte, the four bits past the twelfth pixel included; there is no
  // halftoning here.
  EXPECT_EQ(mono.bitmap->data[1], 0xff);
}

TEST(RasterPipe, MonoOneBitOutputIsHalftoned) {
  RasterCanvas c(4, 4, rasterModeMono1, false, false, {0, 0, 0});
  c.raster->getState().fillColor = {128, 128, 128};
  c.raster->fill(rectPath(0, 0, 4, 4), false);
  // The 2 × 2 screen 85, 170 / 255, 1: grey 128 sets the pixels at 85 and 1.
  EXPECT_EQ(c.grey(0, 0), 255);
  EXPECT_EQ(c.grey(1, 0), 0);
  EXPECT_EQ(c.grey(0, 1), 0);
  EXPECT_EQ(c.grey(1, 1), 255);
  // The 2 × 2 screen repeats, so (2, 2) matches (0, 0).
  EXPECT_EQ(c.grey(2, 2), 255);
}
