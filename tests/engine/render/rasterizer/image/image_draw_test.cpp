#include "engine/render/rasterizer/image/image_draw.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "../raster_test_support.h"
#include "image_test_support.h"

namespace {

// The most memory the process has held at once so far.
long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A 2 x 2 image: 0 at the top left, 80 top right, 160 bottom left, 240 bottom right.
TestImage quad() {
  return greyImage(2, 2, [](int x, int y) { return 80 * x + 160 * y; });
}

struct Placement {
  const char* name;
  RasterMatrix mat;
  // The value expected near each corner of the device square 10..30: top left, top right, bottom left, bottom right.
  int tl, tr, bl, br;
};

TEST(ImageDraw, GreyImageLandsUprightFlippedTurnedAndMirrored) {
  const Placement cases[] = {
      {"upright", {20, 0, 0, 20, 10, 10}, 0, 80, 160, 240},
      {"flipped", {20, 0, 0, -20, 10, 30}, 160, 240, 0, 80},
      {"turned", {0, 20, -20, 0, 30, 10}, 160, 0, 240, 80},
      {"mirrored", {-20, 0, 0, 20, 30, 10}, 80, 0, 240, 160},
  };
  for (const Placement& c : cases) {
    RasterCanvas canvas(40, 40);
    TestImage img = quad();
    ASSERT_EQ(rasterDrawImage(*canvas.raster, &TestImage::source, &img, rasterModeMono8, false, 2, 2, c.mat), 0);
    EXPECT_EQ(canvas.grey(12, 12), c.tl) << c.name;
    EXPECT_EQ(canvas.grey(27, 12), c.tr) << c.name;
    EXPECT_EQ(canvas.grey(12, 27), c.bl) << c.name;
    EXPECT_EQ(canvas.grey(27, 27), c.br) << c.name;
    EXPECT_EQ(canvas.grey(5, 5), 255) << c.name;
    EXPECT_EQ(canvas.grey(35, 35), 255) << c.name;
  }
}

TEST(ImageDraw, FlippedImageFillsItsWholePixelBox) {
  // a = 3, d = -2 at integer e, f: columns e .. e + 3, rows f - 2 .. f (grown outward to whole pixels).
  RasterCanvas canvas(10, 10);
  TestImage img = greyImage(1, 2, [](int, int y) { return y == 0 ? 0 : 100; });
  ASSERT_EQ(
      rasterDrawImage(*canvas.raster, &TestImage::source, &img, rasterModeMono8, false, 1, 2, {3, 0, 0, -2, 2, 5}), 0);
  for (int y = 3; y <= 5; ++y)
    for (int x = 2; x <= 5; ++x) EXPECT_NE(canvas.grey(x, y), 255) << x << "," << y;
  EXPECT_EQ(canvas.inkTotal(), 12);
  EXPECT_EQ(canvas.grey(2, 5), 0);  // row 0 of the image at the bottom
  EXPECT_EQ(canvas.grey(2, 3), 100);
}

TEST(ImageDraw, ShearedImageCoversItsParallelogram) {
  RasterCanvas canvas(60, 40);
  TestImage img = greyImage(4, 4, [](int, int) { return 50; });
  ASSERT_EQ(
      rasterDrawImage(*canvas.raster, &TestImage::source, &img, rasterModeMono8, false, 4, 4, {20, 0, 20, 20, 5, 10}),
      0);
  EXPECT_EQ(canvas.grey(10, 12), 50);   // near the top-left corner
  EXPECT_EQ(canvas.grey(40, 28), 50);   // near the far corner, pushed right by the shear
  EXPECT_EQ(canvas.grey(40, 12), 255);  // outside
  EXPECT_EQ(canvas.grey(8, 28), 255);
}

TEST(ImageDraw, RgbImageWithAlphaAndFillOpacity) {
  RasterCanvas canvas(20, 20, rasterModeRGB8);
  TestImage img;
  img.width = 2;
  img.height = 1;
  img.comps = 3;
  img.pixels = {255, 0, 0, 0, 0, 255};
  img.alpha = {255, 0};
  ASSERT_EQ(rasterDrawImage(*canvas.raster, &TestImage::source, &img, rasterModeRGB8, true, 2, 1, {10, 0, 0, 10, 0, 0}),
            0);
  EXPECT_EQ(canvas.rgb(2, 2), (RasterColor{255, 0, 0}));
  EXPECT_EQ(canvas.rgb(7, 2), (RasterColor{255, 255, 255}));  // masked out

  RasterCanvas half(4, 4, rasterModeRGB8);
  half.raster->getState().fillAlpha = 0.5;
  TestImage black;
  black.width = black.height = 1;
  black.comps = 3;
  black.pixels = {0, 0, 0};
  ASSERT_EQ(rasterDrawImage(*half.raster, &TestImage::source, &black, rasterModeRGB8, false, 1, 1, {2, 0, 0, 2, 0, 0}),
            0);
  EXPECT_EQ(half.rgb(0, 0)[0], 127);
}

TEST(ImageDraw, RefusesMismatchedModesAndSingularMatrices) {
  RasterCanvas canvas(8, 8);
  TestImage img = quad();
  EXPECT_EQ(rasterDrawImage(*canvas.raster, &TestImage::source, &img, rasterModeRGB8, false, 2, 2, {4, 0, 0, 4, 0, 0}),
            rasterErrModeMismatch);
  EXPECT_EQ(
      rasterDrawImage(*canvas.raster, &TestImage::source, &img, rasterModeMono8, false, 2, 2, {1e-4, 0, 0, 1e-4, 0, 0}),
      rasterErrSingularMatrix);
  EXPECT_EQ(
      rasterDrawImage(*canvas.raster, &TestImage::source, &img, rasterModeMono8, false, 2, 2, {NAN, 0, 0, 4, 0, 0}),
      rasterErrSingularMatrix);
  EXPECT_EQ(img.rowsServed, 0);
  EXPECT_FALSE(rasterIsImageVisible(*canvas.raster, {1e-4, 0, 0, 1e-4, 0, 0}));
  EXPECT_FALSE(rasterIsImageVisible(*canvas.raster, {4, 0, 0, 4, 100, 100}));
  EXPECT_TRUE(rasterIsImageVisible(*canvas.raster, {4, 0, 0, 4, 6, 6}));
}

TEST(ImageDraw, ClippedImagePaintsOnlyInsideTheClip) {
  for (bool byPath : {false, true}) {
    RasterCanvas canvas(20, 20);
    if (byPath) {
      canvas.raster->clipToPath(rectPath(5, 5, 10, 15), false);
    } else {
      canvas.raster->getState().clip->clipToRect(5, 5, 10, 15);
    }
    TestImage img = greyImage(3, 3, [](int, int) { return 0; });
    ASSERT_EQ(
        rasterDrawImage(*canvas.raster, &TestImage::source, &img, rasterModeMono8, false, 3, 3, {20, 0, 0, 20, 0, 0}),
        0);
    EXPECT_EQ(canvas.inkTotal(), 50) << byPath;
    EXPECT_EQ(canvas.grey(4, 10), 255);
    EXPECT_EQ(canvas.grey(7, 10), 0);
  }
}

// At 6400 % a page-sized 2 x 2 image covers about 50000 x 60000 device pixels; one 600 x 400 tile of it must cost
// only the tile's pixels.
TEST(ImageDraw, TileOfAHugeImageStaysSmall) {
  RasterCanvas canvas(600, 400);
  TestImage img = quad();
  const double scale = 64 * 800;
  // The tile sits at device (30000, 20000) of the page, i.e. the page is shifted by that much.
  ASSERT_EQ(rasterDrawImage(*canvas.raster, &TestImage::source, &img, rasterModeMono8, false, 2, 2,
                            {scale, 0, 0, scale, 300 - scale / 2, 200 - scale / 2}),
            0);
  EXPECT_EQ(canvas.grey(0, 0), 0);
  EXPECT_EQ(canvas.grey(599, 0), 80);
  EXPECT_EQ(canvas.grey(0, 399), 160);
  EXPECT_EQ(canvas.grey(599, 399), 240);
  // Saturating coordinates: nothing is drawn, nothing overflows.
  TestImage far = quad();
  EXPECT_EQ(rasterDrawImage(*canvas.raster, &TestImage::source, &far, rasterModeMono8, false, 2, 2,
                            {1e10, 0, 0, 1e10, -5e9, -5e9}),
            0);
  TestImage turned = quad();
  EXPECT_EQ(rasterDrawImage(*canvas.raster, &TestImage::source, &turned, rasterModeMono8, false, 2, 2,
                            {0, scale, -scale, 0, 25900, -25700}),
            0);
}

TEST(ImageDraw, ImageClaimingHugeHeightStopsAtItsLastRow) {
  // Two real rows of a claimed 2^31 - 1 squeezed into 20 device rows: the source is not asked past its end, and the
  // missing rows repeat the last one.
  RasterCanvas canvas(20, 20);
  TestImage img = greyImage(2, 2, [](int, int y) { return y == 0 ? 0 : 200; });
  ASSERT_EQ(rasterDrawImage(*canvas.raster, &TestImage::source, &img, rasterModeMono8, false, 2, 2147483647,
                            {20, 0, 0, 20, 0, 0}),
            0);
  EXPECT_EQ(img.rowsServed, 2);
  EXPECT_EQ(canvas.grey(5, 0), 199);  // 0 + 200 * (n - 1), over n rows, truncated
  EXPECT_EQ(canvas.grey(5, 19), 200);
}

TEST(ImageDraw, ASkewThatStretchesFewRowsOverABillionIsDrawnFromThoseRows) {
  // The image's column runs a billion pixels sideways over 20 rows: the sliver that crosses the canvas is drawn
  // from the image's own four rows, with nothing made a billion rows tall.
  RasterCanvas canvas(40, 40);
  TestImage img = greyImage(4, 4, [](int, int) { return 50; });
  const long peakBefore = peakResidentKiB();
  ASSERT_EQ(rasterDrawImage(*canvas.raster, &TestImage::source, &img, rasterModeMono8, false, 4, 4,
                            {20, 0, -1e9, 20, 5e8 + 10, 10}),
            0);
  EXPECT_LT(peakResidentKiB() - peakBefore, 64 * 1024);
  EXPECT_LE(img.rowsServed, 4);
  int inked = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const int grey = canvas.grey(x, y);
      if (grey == 255) continue;
      EXPECT_EQ(grey, 50) << x << "," << y;
      ++inked;
    }
  EXPECT_GT(inked, 0);
  EXPECT_LE(inked, 3 * 40);
}

TEST(ImageDraw, SubRectOfTheCopy) {
  int x0, x1, y0, y1;
  EXPECT_TRUE(rasterGetImageSubRect({100, 0, 0, 100, 0, 0}, 10, 20, 10, 20, 100, 100, 50, 50, x0, x1, y0, y1));
  EXPECT_EQ(x0, 2);
  EXPECT_EQ(x1, 13);
  EXPECT_GE(y0, 0);
  EXPECT_LE(y1, 50);
  EXPECT_TRUE(
      rasterGetImageSubRect({100, 0, 0, 100, 0, 0}, -1000, 1000, -1000, 1000, 100, 100, 50, 50, x0, x1, y0, y1));
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(x1, 50);
}

TEST(ImageCompositing, CompositeBlendsAndSkipsInvisibleAlpha) {
  RasterCanvas canvas(4, 4);
  auto src = RasterBitmap::create(2, 2, 1, rasterModeMono8, true);
  std::memset(src->data, 0, 4);
  std::memset(src->alpha, 255, 4);
  src->alpha[1] = 0;
  ASSERT_EQ(rasterComposite(*canvas.raster, *src, 1, 1, 2, 2, false), 0);
  EXPECT_EQ(canvas.grey(1, 1), 0);
  EXPECT_EQ(canvas.grey(2, 1), 255);
  EXPECT_EQ(canvas.grey(0, 0), 255);
  canvas.raster->fillBitmap({255, 255, 255});
  canvas.raster->getState().fillAlpha = 1.0 / 600;
  ASSERT_EQ(rasterComposite(*canvas.raster, *src, 1, 1, 2, 2, false), 0);
  EXPECT_EQ(canvas.inkTotal(), 0);
  auto rgb = RasterBitmap::create(2, 2, 1, rasterModeRGB8, false);
  EXPECT_EQ(rasterComposite(*canvas.raster, *rgb, 0, 0, 2, 2, false), rasterErrModeMismatch);
}

TEST(ImageCompositing, BackgroundAndTransparentBlit) {
  auto mono = RasterBitmap::create(8, 1, 1, rasterModeMono1, true);
  mono->data[0] = 0xF0;
  const std::uint8_t alphas[8] = {0, 0, 255, 255, 0, 0, 255, 255};
  std::memcpy(mono->alpha, alphas, 8);
  rasterCompositeBackground(*mono, {128, 0, 0});
  EXPECT_EQ(mono->data[0], 0xFC);  // alpha 0 takes the background (set), alpha 255 keeps its bit
  auto dark = RasterBitmap::create(8, 1, 1, rasterModeMono1, true);
  dark->data[0] = 0xF0;
  std::memcpy(dark->alpha, alphas, 8);
  rasterCompositeBackground(*dark, {127, 0, 0});
  EXPECT_EQ(dark->data[0], 0x30);
  EXPECT_EQ(dark->alpha[0], 255);

  auto grey = RasterBitmap::create(2, 1, 1, rasterModeMono8, true);
  grey->data[0] = 0;
  grey->data[1] = 0;
  grey->alpha[0] = 128;
  grey->alpha[1] = 255;
  rasterCompositeBackground(*grey, {255, 0, 0});
  EXPECT_EQ(grey->data[0], 127);
  EXPECT_EQ(grey->data[1], 0);

  auto src = RasterBitmap::create(4, 4, 1, rasterModeMono8, false);
  for (int i = 0; i < 16; ++i) src->data[i] = static_cast<std::uint8_t>(i);
  auto dst = RasterBitmap::create(3, 3, 1, rasterModeMono8, true);
  std::memset(dst->alpha, 255, 9);
  ASSERT_EQ(rasterBlitTransparent(*dst, *src, 1, 2, 2, 2), 0);
  EXPECT_EQ(dst->row(0)[0], 9);
  EXPECT_EQ(dst->row(1)[1], 14);
  EXPECT_EQ(dst->alpha[0], 0);
  EXPECT_EQ(dst->alpha[2], 255);
  auto rgb = RasterBitmap::create(2, 2, 1, rasterModeRGB8, false);
  EXPECT_EQ(rasterBlitTransparent(*dst, *rgb, 0, 0, 1, 1), rasterErrModeMismatch);
}

}  // namespace

namespace {

// A soft-masked image whose colours were premultiplied toward a white matte: black at mask 128 was stored as 127.
// The matte comes out once, so the result is black at half coverage over white, not a lighter grey.
TEST(ImageDraw, MatteIsRemovedOnceFromSoftMaskedImages) {
  RasterCanvas canvas(8, 8, rasterModeRGB8);
  auto mask = RasterBitmap::create(8, 8, 1, rasterModeMono8, false);
  std::memset(mask->data, 128, mask->dataSize());
  canvas.raster->setSoftMask(std::move(mask));
  const RasterColor white = {255, 255, 255};
  canvas.raster->setMatteColor(&white);
  TestImage img;
  img.width = img.height = 1;
  img.comps = 3;
  img.pixels = {127, 127, 127};
  ASSERT_EQ(rasterDrawImage(*canvas.raster, &TestImage::source, &img, rasterModeRGB8, false, 1, 1, {8, 0, 0, 8, 0, 0}),
            0);
  EXPECT_NEAR(canvas.rgb(3, 3)[0], 127, 1);
}

}  // namespace
