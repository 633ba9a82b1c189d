#include "engine/render/rasterizer/image/scaled_image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../raster_test_support.h"
#include "image_test_support.h"

namespace {

TEST(ScaledImage, BudgetReduction) {
  const auto saved = std::make_tuple(ImageScaleLimits::maxScaledWidth, ImageScaleLimits::maxScaledHeight,
                                     ImageScaleLimits::scaleBudgetMB);
  ImageScaleLimits::maxScaledWidth = ImageScaleLimits::maxScaledHeight = 8360;
  ImageScaleLimits::scaleBudgetMB = 200;
  int w = 20000, h = 20000;
  rasterReduceToBudget(w, h, 3);
  EXPECT_EQ(w, 8255);
  EXPECT_EQ(h, 8255);
  int w2 = 9000, h2 = 100;
  rasterReduceToBudget(w2, h2, 3);
  EXPECT_EQ(w2, 9000);
  std::tie(ImageScaleLimits::maxScaledWidth, ImageScaleLimits::maxScaledHeight, ImageScaleLimits::scaleBudgetMB) =
      saved;
}

TEST(ScaledImage, SecondRenderingDecodesNothingAndLargerZoomRefills) {
  const auto dir = std::filesystem::temp_directory_path() / "scaled_image_test_cache";
  std::filesystem::create_directories(dir);
  auto* cache = new RasterImageCache(GString(dir.string()), 0);
  auto f = [](int x, int y) { return (x / 50) * 100 + (y / 50) * 50; };
  TestImage img = greyImage(100, 100, f);
  for (int pass = 0; pass < 2; ++pass) {
    RasterCanvas canvas(20, 20);
    RasterImageCacheEntry* e = cache->lookup({1, 0}, 100, 100, 8);
    ASSERT_NE(e, nullptr);
    e->lockRows();
    img.rewind();
    ASSERT_EQ(rasterDrawScaledImage(*canvas.raster, {10, 0, 0, 10, 5, 5}, e, &TestImage::source, &img, rasterModeMono8,
                                    false, 100, 100),
              0);
    e->unlock();
    EXPECT_EQ(e->width, 11);  // the box grows outward to whole pixels
    e->decRefCnt();
    EXPECT_EQ(canvas.grey(6, 6), 0);
    EXPECT_EQ(canvas.grey(13, 6), 100);
    EXPECT_EQ(canvas.grey(6, 13), 50);
    EXPECT_EQ(canvas.grey(2, 2), 255);
  }
  EXPECT_EQ(img.rowsServed, 100);  // decoded once for both renderings

  RasterCanvas big(60, 60);
  RasterImageCacheEntry* e = cache->lookup({1, 0}, 100, 100, 8);
  e->lockRows();
  EXPECT_EQ(
      rasterDrawScaledImage(*big.raster, {50, 0, 0, 50, 0, 0}, e, nullptr, nullptr, rasterModeMono8, false, 100, 100),
      rasterErrCacheStream);
  img.rewind();
  EXPECT_EQ(rasterDrawScaledImage(*big.raster, {50, 0, 0, 50, 0, 0}, e, &TestImage::source, &img, rasterModeMono8,
                                  false, 100, 100),
            0);
  EXPECT_EQ(e->width, 51);
  e->unlock();
  e->decRefCnt();
  EXPECT_EQ(big.grey(40, 40), 150);
  cache->decRefCnt();
  std::filesystem::remove_all(dir);
}

TEST(ScaledImage, RefusesModesAndSingularShears) {
  RasterCanvas canvas(20, 20, rasterModeRGB8);
  TestImage img = greyImage(40, 40, [](int, int) { return 0; });
  EXPECT_EQ(rasterDrawScaledImage(*canvas.raster, {10, 0, 0, 10, 0, 0}, nullptr, &TestImage::source, &img,
                                  rasterModeMono8, false, 40, 40),
            rasterErrModeMismatch);
  RasterCanvas grey(20, 20);
  EXPECT_EQ(rasterDrawScaledImage(*grey.raster, {0.1, 0, 0.05, 0.05, 0, 0}, nullptr, &TestImage::source, &img,
                                  rasterModeMono8, false, 40, 40),
            rasterErrSingularMatrix);
  // A fully clipped-out box answers 0 without decoding.
  EXPECT_EQ(rasterDrawScaledImage(*grey.raster, {10, 0, 0, 10, 100, 100}, nullptr, &TestImage::source, &img,
                                  rasterModeMono8, false, 40, 40),
            0);
  EXPECT_EQ(img.rowsServed, 0);
}

TEST(ScaledImage, RotatedImageLandsTurned) {
  RasterCanvas canvas(40, 40);
  TestImage img = greyImage(40, 40, [](int x, int y) { return x < 20 ? (y < 20 ? 0 : 160) : (y < 20 ? 80 : 240); });
  ASSERT_EQ(rasterDrawScaledImage(*canvas.raster, {0, 20, -20, 0, 30, 10}, nullptr, &TestImage::source, &img,
                                  rasterModeMono8, false, 40, 40),
            0);
  EXPECT_EQ(canvas.grey(12, 12), 160);
  EXPECT_EQ(canvas.grey(27, 12), 0);
  EXPECT_EQ(canvas.grey(12, 27), 240);
  EXPECT_EQ(canvas.grey(27, 27), 80);
}

}  // namespace
